// The edit modes and toggles as the tool bars' buttons and the keys run them: the mode bits, the
// toggles that survive a mode change, the steps each mode takes on entry, and the paint tools.

#include "commands/edit_modes.h"

#include <gtest/gtest.h>

#include <string>

#include "app/tool_bars.h"
#include "commands/selection_state.h"
#include "core/debug_log.h"
#include "core/edit_mode.h"
#include "core/field_by_name.h"
#include "core/modified.h"
#include "core/paint_modes.h"
#include "core/scene.h"
#include "edits/mesh_edits.h"
#include "model/art.h"
#include "model/load_fixups.h"
#include "model/quiltex.h"
#include "nodes/geometry_data.h"
#include "nodes/indexed_geometry.h"
#include "nodes/option_tools.h"
#include "nodes/paint_tools.h"
#include "nodes/settings.h"
#include "nodes/shape.h"
#include "nodes/visual_aid.h"
#include "nurbs/nurbs_patch.h"
#include "render/gizmo_scene.h"
#include "render/renderer.h"
#include "tests/ui/scene_tree_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/control_panel.h"
#include "ui/message_window.h"
#include "ui/mouse_routing.h"
#include "ui/tool_bar.h"
#include "view/control_point_selection.h"

namespace {

// These bits must lie outside kEditModeMask: the button test expects the masked part of the mode
// to equal one mode bit while all three of these are still set.
constexpr int kToggles = kMirrorObjectModeBit | kBackfaceSelectModeBit | kZBufferCageModeBit;

// Each test starts from one small open scene with both tool bars built and shown, runs commands
// directly or by a routed click, and then reads the globals and node fields they changed. Those
// globals outlive a test, so one that a new test changes needs its own reset in TearDown.
class EditModes : public SceneTreeTest {
 protected:
  void SetUp() override {
    SceneTreeTest::SetUp();
    // Saved before the scene is opened, so that TearDown puts back the values from before anything
    // this fixture does.
    changedSinceSnapshot_ = g_changedSinceSnapshot;
    changeCount_ = g_changeCount;
    resetUserInterface();
    if (!settingsNode) settingsNode = new Settings;
    // The join j starts with its input TRUE and t leaves it unset, so the tests can watch a value
    // being passed to both. Group g holds neither a model nor a part, for the commands that need
    // one.
    openUpdated(
        "DEF m Quiltex { skeleton [ DEF a Part { part [ DEF b Part { } ] } ]\n"
        "  build [ DEF j JoinVertex { in TRUE } DEF t TransferBCyl { } ] }\n"
        "DEF g Group { }\n");
    buildToolBars();
    placeToolBars(480);
    showWindowOnTop(mainToolBar.get());
    showWindowOnTop(g_modeToolBar.get());
  }
  // The bars, the panel and the held nodes are let go before the base class tears the scene down.
  // Most globals go back to fixed values; only the two change markers return to what SetUp saved,
  // after the other resets.
  void TearDown() override {
    closeMessageWindow();
    resetUserInterface();
    releaseToolBars();
    nodeControlPanel = Ptr<ControlPanel>();
    editedArt = editedBuild = Ptr<Node>();
    selectedObjects.releaseStorage();
    selectedCagePoints.resize(0);
    g_joinEdits = true;
    g_animationsEnabled = true;
    g_shownAid = nullptr;
    g_dragWithDescendants = false;
    accumulateSelection = false;
    keepTriangleSelection = false;
    clearPaletteFaceFlags();
    lastAnimIndex = 0;
    g_changedSinceSnapshot = changedSinceSnapshot_;
    g_changeCount = changeCount_;
    SceneTreeTest::TearDown();
  }

  bool changedSinceSnapshot_ = false;
  int changeCount_ = 0;

  static int mode() { return currentScene->mode.value; }
  // The text as the open scene, its models brought up to date as after a load.
  void openUpdated(const char* text) {
    // The order matters: the text has to be open before its models can be updated, and the row
    // list is rebuilt last because select and named find nodes through its rows.
    open(text);
    updateSceneAfterLoad(*currentScene);
    rebuildSceneTreeList();
  }
  static void select(const char* name) { currentScene->selLine.value = rowNamed(name); }
  static Node* named(const char* name) { return rowNode(rowNamed(name)); }
  // The name must belong to a node with a single bool field "in", as the field found is
  // dereferenced without a check.
  static bool inOf(const char* name) { return typedField<bool, Single>(named(name), "in")->value; }

  // Clicks the main tool bar's button of the command.
  static void clickMainButton(const char* command) {
    for (const Ptr<Button>& entry : mainToolBar->ownButtons) {
      auto* button = dynamic_cast<SingleButton*>(entry.get());
      // Entries that are not single buttons, or that carry no command, are passed over before the
      // names are compared.
      if (!button || !button->commandName || std::string(button->commandName) != command) continue;
      // A button's place is relative to its bar, and the click lands 5 pixels inside its corner: a
      // bar at x 10 with a button at x 30 is clicked at x 45.
      const int x = mainToolBar->x + button->x + 5, y = mainToolBar->y + button->y + 5;
      routeMouseMove(x, y);
      routeLeftDown(x, y);
      routeLeftUp(x, y);
      return;
    }
    // FAIL returns from this helper only, so the calling test goes on to its own checks.
    FAIL() << "no button " << command;
  }

  static std::string lastLogLine() {
    const auto& lines = debugLogLines();
    return lines.count ? lines[unsigned(lines.count - 1)].text() : "";
  }
};

TEST_F(EditModes, EveryModeButtonSetsItsBitAloneAndKeepsTheToggles) {
  const struct {
    const char* command;
    int bit;
  } cases[] = {
      {"setHomeMode", kHomeModeBit},
      {"setSelectObjectMode", kSelectObjectModeBit},
      {"setAnimationMode", kAnimationModeBit},
      {"setModellingMode", kModellingModeBit},
      {"setPaintMode", kPaintModeBit},
      {"setPolyEditMode", kPolyEditModeBit},
      {"openOwnership", kPaintColorCodedVerticesModeBit},
      {"setPaintColorCodedControlPoints", kPaintColorCodedControlPointsModeBit},
      {"setXRayEditMode", kSkeletonEditModeBit},
  };
  for (const auto& c : cases) {
    select("a");
    // Two mode bits are on at the start, so the equality below fails if a command merely adds its
    // bit without clearing the others.
    currentScene->mode.value = kAnimationModeBit | kHomeModeBit | kToggles;
    // Only lines logged after this count are searched, which ties a refused command to the button
    // just clicked.
    const int lines = debugLogLines().count;
    clickMainButton(c.command);
    EXPECT_EQ(mode() & kEditModeMask, c.bit) << c.command;
    EXPECT_EQ(mode() & kToggles, kToggles) << c.command;
    for (int i = lines; i < debugLogLines().count; ++i)
      EXPECT_EQ(std::string(debugLogLines()[unsigned(i)].text()).find("refused"), std::string::npos)
          << c.command << ": " << debugLogLines()[unsigned(i)].text();
    // A command may leave a window open or the interface changed, so the main bar is brought to
    // the top again before the next click is routed to it.
    closeMessageWindow();
    resetUserInterface();
    showWindowOnTop(mainToolBar.get());
  }
}

TEST_F(EditModes, EachModeTakesItsOwnStepsOnEntry) {
  select("b");
  // Hide mesh is switched on here so that the comparison of the whole mode after setHomeMode can
  // show that it was cleared.
  currentScene->mode.value = kModellingModeBit | kHideMeshModeBit;
  setPolyEditMode();
  EXPECT_FALSE(g_joinEdits) << "poly edit keeps the joins of the build list";
  EXPECT_FALSE(g_animationsEnabled);
  EXPECT_TRUE(inOf("t")) << "TRUE went to every join";
  EXPECT_EQ(g_modeToolBar->buttons, &polyEditToolButtons);
  EXPECT_EQ(editedArt.get(), named("b"));

  // Leaving poly edit passes TRUE, then FALSE, to every join.
  setHomeMode();
  EXPECT_TRUE(g_joinEdits);
  EXPECT_TRUE(g_animationsEnabled);
  EXPECT_FALSE(inOf("j"));
  EXPECT_FALSE(inOf("t"));
  EXPECT_EQ(mode(), kHomeModeBit) << "home mode clears hide mesh";
  EXPECT_EQ(g_modeToolBar->buttons, &homeToolButtons);

  setXRayEditMode();
  auto* model = static_cast<Quiltex*>(named("m"));
  EXPECT_TRUE(model->xRay.value) << "the edited part's model shows its skeleton";
  EXPECT_EQ(g_modeToolBar->buttons, &skeletonToolButtons);

  // Select-object mode makes the target model the one selected object and starts the object tool
  // from it, its pivot on the model; without a model or a Viewpoint selected it changes nothing.
  Ptr<TransformObj> savedTool = g_transformObj;
  g_transformObj = new TransformObj();
  // A translation other than zero lets the later check show that the tool was restarted: (1, 0, 0)
  // must become (0, 0, 0), while the pivot takes the model's (2, 1, 0).
  g_transformObj->translation.value = {1, 0, 0};
  model->translation.value = {2, 1, 0};
  select("a");
  setSelectObjectMode();
  EXPECT_EQ(mode() & kEditModeMask, kSelectObjectModeBit);
  EXPECT_EQ(currentScene->selLine.value, rowNamed("m"));
  ASSERT_EQ(selectedObjects.count, 1);
  EXPECT_EQ(selectedObjects[0].get(), named("m"));
  EXPECT_EQ(g_transformObj->pivotPoint.value, (Vec3<float>{2, 1, 0}));
  EXPECT_EQ(g_transformObj->translation.value, (Vec3<float>{0, 0, 0}));
  g_transformObj = savedTool;
  select("g");
  // Home mode comes first because the select-object bit is still set from the steps above; without
  // this, a command that did nothing could not be told from one that set the bit.
  setHomeMode();
  setSelectObjectMode();
  EXPECT_EQ(mode() & kEditModeMask, kHomeModeBit);
}

TEST_F(EditModes, PolyEditAndPaintModeEnteredTwiceChangeNothingMore) {
  select("a");
  setPolyEditMode();
  // Emptied as a marker: a full entry into poly edit sets the edited part, so a pointer that is
  // still null shows that the second call stopped early.
  editedArt = Ptr<Node>();
  setPolyEditMode();
  EXPECT_EQ(editedArt.get(), nullptr) << "the second entry stops after the joins";
  EXPECT_EQ(mode() & kEditModeMask, kPolyEditModeBit);

  currentScene->mode.value = kHomeModeBit | kFillToolModeBit;
  setPaintMode();
  EXPECT_EQ(mode(), kPaintModeBit | kFillToolModeBit) << "the fill tool chosen before is chosen again";
  ASSERT_TRUE(nodeControlPanel);
  EXPECT_NE(dynamic_cast<Fill*>(nodeControlPanel->shownNode.get()), nullptr);
  openBrush();
  // The whole mode is compared, so this also proves that the fill tool's bit went when the brush
  // was opened.
  EXPECT_EQ(mode(), kPaintModeBit | kBrushFollowModeBit) << "the paint tools are exclusive";
  EXPECT_NE(dynamic_cast<Brush*>(nodeControlPanel->shownNode.get()), nullptr);
}

TEST_F(EditModes, F2GoesFromHomeToModellingAndFromAnyOtherModeHome) {
  currentScene->mode.value = kHomeModeBit;
  // The command is called directly, so this covers the mode changes and not the key's binding.
  toggleHomeModellingMode();
  EXPECT_EQ(mode() & kEditModeMask, kModellingModeBit);
  EXPECT_FALSE(g_animationsEnabled);
  toggleHomeModellingMode();
  EXPECT_EQ(mode() & kEditModeMask, kHomeModeBit);
  setAnimationMode();
  EXPECT_EQ(mode() & kEditModeMask, kAnimationModeBit);
  toggleHomeModellingMode();
  EXPECT_EQ(mode() & kEditModeMask, kHomeModeBit) << "animation mode goes home too";
}

TEST_F(EditModes, TogglesFlipTheirBitsAndTidyWhatTheyShow) {
  currentScene->mode.value = kModellingModeBit;
  // A point is selected so that the count of 0 after both calls means something; the check does
  // not tell which of the two calls emptied the selection.
  selectedCagePoints.append(3);
  toggleStitchPolyMode();
  EXPECT_EQ(mode(), kModellingModeBit | kCageFacesAsMeshModeBit | kHideMeshModeBit);
  EXPECT_EQ(g_toolBarToggles.stitchPolyMode->iconX, 192);
  toggleStitchPolyMode();
  EXPECT_EQ(mode(), kModellingModeBit) << "the mesh shows again";
  EXPECT_EQ(selectedCagePoints.count, 0);

  const struct {
    void (*toggle)();
    int bit;
  } flips[] = {
      {togglePolyMorphCapture, kPolyMorphCaptureModeBit},
      {toggleZBufferCageMode, kZBufferCageModeBit},
      {toggleCreateMirrorObjectMode, kMirrorObjectModeBit},
      {boxMmodellingMode, kKnotCageViewModeBit},
      {toggleBackfaceSelect, kBackfaceSelectModeBit},
      {setSingleActiveMode, kSingleActiveModeBit},
      {toggleHideMesh, kHideMeshModeBit},
  };
  // Each command runs twice from plain modelling mode and must add exactly its own bit, then take
  // it off again. A command that touched a second bit, as the stitch toggle above does, would not
  // fit this table.
  for (const auto& f : flips) {
    f.toggle();
    EXPECT_EQ(mode(), kModellingModeBit | f.bit) << std::hex << f.bit;
    f.toggle();
    EXPECT_EQ(mode(), kModellingModeBit) << std::hex << f.bit;
  }

  // X-ray is a field of the model and not a mode bit, so a part inside the model is selected for
  // the command to find it.
  select("a");
  toggleXRayMode();
  EXPECT_TRUE(static_cast<Quiltex*>(named("m"))->xRay.value);
  toggleXRayMode();
  EXPECT_FALSE(static_cast<Quiltex*>(named("m"))->xRay.value);

  selectedCagePoints.append(1);
  // Set explicitly so that the first toggle is known to switch accumulation on and the second,
  // which drops the selection, to switch it off.
  accumulateSelection = false;
  toggleAccumulateSelect();
  EXPECT_TRUE(accumulateSelection);
  toggleAccumulateSelect();
  EXPECT_EQ(selectedCagePoints.count, 0) << "switching accumulation off drops the selection";
}

TEST_F(EditModes, OwnershipModeWithoutAPartSaysSoAndKeepsItsBit) {
  select("g");
  openOwnership();
  // The mode bit is set even though there is no part to work on; only the ownership face stays
  // closed.
  EXPECT_EQ(mode() & kEditModeMask, kPaintColorCodedVerticesModeBit);
  ASSERT_TRUE(currentMessageWin);
  EXPECT_NE(std::string(currentMessageWin->text.text()).find("you need a Part"), std::string::npos);
  EXPECT_FALSE(ownershipPaletteMode);
  closeMessageWindow();
  select("a");
  openOwnership();
  EXPECT_TRUE(ownershipPaletteMode) << "a part opens the ownership face";
}

// The skeleton overlay: one point per bone part and polylines that run down the first children, a new
// line starting at a part for each further child; a top part without children is no bone.
TEST_F(EditModes, SkeletonModeShowsTheOverlayOfTheEditedModel) {
  openUpdated(
      "DEF m Quiltex { skeleton [\n"
      "  DEF a Part { part [ DEF b Part { part [ DEF c Part { } ] } DEF d Part { } ] }\n"
      "  DEF e Part { part [ DEF f Part { } ] } DEF g Part { } ] }\n");
  select("c");
  setXRayEditMode();
  auto& model = static_cast<Quiltex&>(*named("m"));
  ASSERT_TRUE(model.xRay.value);
  auto* shape = dynamic_cast<Shape*>(model.xRayDisplay.get());
  ASSERT_TRUE(shape);
  auto& lines = static_cast<IndexedLineSet&>(*shape->geometry.value);
  auto& points = static_cast<Coordinate&>(*lines.coord.value).point.value;
  std::string parts, indices;
  // The names are joined in overlay order, so a letter's place in "abcdef" is its point index: a
  // is 0 and f is 5. The childless top part g is missing from it.
  for (const Ptr<Node>& part : model.xRayParts) parts += part->name.text();
  for (int index : lines.coordIndex.value) indices += std::to_string(index) + " ";
  EXPECT_EQ(parts, "abcdef");
  // The first line runs a, b, c. The second child d starts a new line at a, giving 0 3, and e to f
  // gives 4 5. A -1 parts the lines, with none after the last.
  EXPECT_EQ(indices, "0 1 2 -1 0 3 -1 4 5 ");
  // Part a begins two lines but has one point, which both lines share through index 0.
  EXPECT_EQ(points.count, 6) << "one point per part of the overlay";

  toggleXRayMode();
  EXPECT_FALSE(model.xRayDisplay) << "switching x-ray off frees the overlay";
}

TEST_F(EditModes, HomeAndAnimationModeStoreTheRestPointsOfACapturedModel) {
  openUpdated(
      "DEF m Quiltex { animCP TRUE build [ DEF p NurbsPatch { point [0 0 0, 1 0 0, 0 1 0, 1 1 0] dim 2 2 } ] "
      "}\n");
  auto* model = static_cast<Quiltex*>(named("m"));
  ASSERT_GT(model->patches.count, 0);
  // Emptied first, so that any rest points found afterwards must have been stored by setHomeMode
  // and not left over from opening the scene.
  for (NurbsPatch* patch : model->patches) patch->restPoints.resize(0);
  setHomeMode();
  EXPECT_GT(model->patches[0]->restPoints.count, 0);
}

}  // namespace
