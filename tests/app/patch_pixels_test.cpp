// A patch of a model drawn on the real device, changed by the tool bar's buttons pressed with the
// mouse and brought back by undo: "inside out" turns the drawn surface away, and "extrude" with a
// distance typed into the Extrude panel grows a tube, both read back from the pixels; with "toggle
// hide polys in hidden patches" on, the cage buttons take the surface in and out of the drawing; a
// sphere converted by "convert to patch", with a new control_staves typed into the option panel,
// draws the cage of its new net; its stem box keeps the scene tree on the converted patches; a
// converted rectangle extruded in its middle stays lit round the hole.

#include <gtest/gtest.h>

#include <vector>

#include "app/editor_commands.h"
#include "app/model_files.h"
#include "core/edit_mode.h"
#include "model/quiltex.h"
#include "nodes/visual_aid.h"
#include "ui/window_stack.h"
#include "ui/field_button.h"
#include "ui/control_panel.h"
#include "tests/app/shell_clicks.h"
#include "sceneio/load_scene.h"
#include "render/gizmo_scene.h"
#include "modelling/patch_conversion.h"
#include "app/main_window_proc.h"
#include "aids/visual_aids.h"
#include "app/recovery.h"
#include "app/tool_bars.h"
#include "commands/edit_modes.h"
#include "commands/undo_redo.h"
#include "core/control_point.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/change_path.h"
#include "model/color_effect.h"
#include "modelling/extrusion_geometry.h"
#include "nodes/option_tools.h"
#include "nodes/settings.h"
#include "render/model_mesh.h"
#include "render/renderer.h"
#include "tests/app/mode_tool_bar_press.h"
#include "tests/app/shell_folders.h"
#include "tests/model/patch_model.h"
#include "tests/platform/device_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_refresh.h"
#include "ui/tool_bar.h"
#include "view/control_point_selection.h"
#include "view/view_camera.h"

namespace {

constexpr int kSize = 64;

class PatchPixels : public ShellFolders, public PatchModel {
 protected:
  void SetUp() override {
    ShellFolders::SetUp();
    if (!displayAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
    window = hiddenTestWindow("patch pixels", kSize);
    ASSERT_TRUE(window) << MainWindow::error();
    g_mainWindow = window.get();
    ASSERT_TRUE(InitRender());
    settingsNode = new Settings;
    settingsNode->backfaceIgnore.value = true;  // faces turned away are not drawn
    currentScene = new Scene();
    installEditorCommandServices();
    g_clock = 100;
    ASSERT_TRUE(openRecoverySession(false));
    resetUserInterface();
  }
  void TearDown() override {
    if (window) {
      resetUserInterface();
      releaseToolBars();
      sceneTreeRows.releaseStorage();
      visibleSceneTreeRows.releaseStorage();
      closeRecoverySession();
      currentScene = Ptr<Scene>();
      shutdownRenderer();
      g_mainWindow = nullptr;
    }
    ShellFolders::TearDown();
  }

  // An n x n patch over (-0.5, -0.5)..(0.5, 0.5) at z 0, tessellated by a Stem into a coloured part.
  NurbsPatch& openPatchScene(int n = 3, int cells = 4) {
    Part& part = addTop("body", 0);
    NurbsPatch& patch = addPatch("p", n, n);
    const float step = 1.0f / float(n - 1);
    for (Vec3<float>& p : patch.designPoint.value) p = {p.x * step - 0.5f, p.y * step - 0.5f, 0};
    patch.weightPoints();
    addStem(patch, part, cells, cells);
    Ptr<ColorEffect> colours = new ColorEffect();
    model->effect.set(colours.get());
    prepare();
    model->bnspe.set(true);  // as a model read from a file: the meshes stay and follow the patches
    model->runBuildCycle();
    currentScene->children.value.append(model.get());
    rebuildSceneTreeList();
    selectSceneTreeRowOf(&patch);
    buildToolBars();
    placeToolBars(480);
    currentScene->mode.value = 0x4;  // modelling: the mode tool bar shows the patch buttons
    updateModeToolBar();
    showWindowOnTop(g_modeToolBar.get());
    return patch;
  }
  // The snapshot of the scene as it stands, as the main loop takes it once the backup delay passed.
  static void snapshotAfterChange() {
    markModified();
    g_clock += 100;
    takeDueRecoverySnapshot();
  }
  static void press(const char* command) { pressModeToolBarButton(command); }

  // Whether the centre of the view shows the surface (anything but the black background).
  bool surfaceDrawn() {
    renderFrame();
    std::vector<uint32_t> pixels;
    if (!g_device->readBackBuffer(pixels)) return false;
    return !colorNear(pixels[size_t(kSize / 2) * kSize + kSize / 2], {0, 0, 0}, 8);
  }

  // Which pixels show anything but the black background.
  static std::vector<bool> drawnPixels() {
    renderFrame();
    std::vector<uint32_t> pixels;
    std::vector<bool> drawn;
    if (!g_device->readBackBuffer(pixels)) return drawn;
    for (uint32_t pixel : pixels) drawn.push_back(!colorNear(pixel, {0, 0, 0}, 8));
    return drawn;
  }
  static int newlyDrawn(const std::vector<bool>& before, const std::vector<bool>& after) {
    int count = 0;
    for (size_t i = 0; i < before.size() && i < after.size(); ++i) count += !before[i] && after[i];
    return count;
  }

  // The frame as drawn now.
  static std::vector<uint32_t> frame() {
    renderFrame();
    std::vector<uint32_t> pixels;
    g_device->readBackBuffer(pixels);
    return pixels;
  }

  std::unique_ptr<MainWindow> window;
};

// The program's Extrude node with its field actions for one test.
struct ExtrudeTool {
  ExtrudeTool() : saved(g_extrude), savedAction(g_editorHooks.optionNodeAction) {
    g_extrude = new Extrude();
    g_editorHooks.optionNodeAction = runExtrudeAction;
  }
  ~ExtrudeTool() {
    selectedControlPoints.resize(0);
    g_extrude->dropState();
    g_extrude = saved;
    g_editorHooks.optionNodeAction = savedAction;
  }
  Ptr<Extrude> saved;
  bool (*savedAction)(Node*, int);
};

// With hide-polys on, a patch's triangles are drawn exactly while its cage is shown. A model that
// keeps its meshes starts with every cage hidden, so its surface leaves the drawing until the cages
// are shown.
TEST_F(PatchPixels, HidePolysDrawsTheTrianglesOfPatchesWhoseCageIsShown) {
  struct FlagOff {
    ~FlagOff() { hidePolysInHiddenPatches = g_hidePolysInHiddenPatches = false; }
  } flagOff;
  NurbsPatch& patch = openPatchScene();
  ASSERT_FALSE(patch.cage.value);
  ASSERT_TRUE(surfaceDrawn());
  press("toggleHidePolysInHiddenPatches");
  ASSERT_TRUE(g_hidePolysInHiddenPatches);
  EXPECT_FALSE(surfaceDrawn()) << "the cage is hidden";
  press("showAllCages");
  ASSERT_TRUE(patch.cage.value);
  EXPECT_TRUE(surfaceDrawn()) << "the cage is shown";
  selectedControlPoints.append(ControlPoint{&patch, 4});
  press("hideSelectedCages");
  ASSERT_FALSE(patch.cage.value);
  EXPECT_FALSE(surfaceDrawn());
  press("toggleHidePolysInHiddenPatches");
  EXPECT_TRUE(surfaceDrawn()) << "without the flag every patch's triangles are drawn";
}

TEST_F(PatchPixels, InsideOutFromTheToolBarTurnsTheSurfaceAwayAndUndoTurnsItBack) {
  openPatchScene();
  snapshotAfterChange();
  ASSERT_TRUE(surfaceDrawn()) << "the patch faces the viewer";

  press("insideOutPatch");
  snapshotAfterChange();
  EXPECT_FALSE(surfaceDrawn()) << "the surface faces away";

  Scene* before = currentScene.get();
  unDo();
  ASSERT_NE(currentScene.get(), before) << "the snapshot before the press was loaded";
  EXPECT_TRUE(surfaceDrawn()) << "undo brings the facing back";
}

// "flip polarity" turns the net half a turn in both directions, which keeps the drawn surface facing
// the viewer (only "inside out" turns it away); it is an edit that undo takes back.
TEST_F(PatchPixels, FlipPolarityFromTheToolBarKeepsTheFacingAndUndoTurnsTheNetBack) {
  NurbsPatch& patch = openPatchScene();
  snapshotAfterChange();
  const M_<Vec3<float>> points = patch.point.value;
  ASSERT_TRUE(surfaceDrawn());

  g_changedSinceSnapshot = false;
  press("flipPolarity");
  EXPECT_EQ(patch.point.value[0u], points[8u]) << "the first point took the last one's place";
  EXPECT_TRUE(g_changedSinceSnapshot);
  snapshotAfterChange();
  EXPECT_TRUE(surfaceDrawn()) << "the surface still faces the viewer";

  unDo();
  NurbsPatch* restored = nullptr;  // in the scene the snapshot before the press loaded
  for (const Ptr<Node>& child : currentScene->children.value)
    if (auto* read = dynamic_cast<Quiltex*>(child.get()); read && read->patches.count) restored = read->patches[0u];
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->point.value, points) << "undo turns the net back";
  EXPECT_TRUE(surfaceDrawn());
}

// Seen tilted about x, a tube standing up from the middle of a 7 x 7 patch shows beyond the patch's
// outline; undo takes it away and closes the hole, and the Extrude fields then change nothing.
TEST_F(PatchPixels, TheExtrudeButtonAndATypedDistanceGrowATubeThatUndoTakesAway) {
  ExtrudeTool extrude;
  NurbsPatch& patch = openPatchScene(7, 12);
  currentScene->viewOrientation = Rotation{1, 0, 0, 1.0f};
  snapshotAfterChange();
  const std::vector<bool> flat = drawnPixels();
  ASSERT_FALSE(flat.empty());

  selectedControlPoints.append(ControlPoint{&patch, 3 * 7 + 3});
  press("extrudePatch");
  ASSERT_TRUE(g_extrude->shaft) << "the tube was made";
  g_extrude->distance.set(1);
  snapshotAfterChange();
  EXPECT_GT(newlyDrawn(flat, drawnPixels()), 10) << "the tube shows beyond the patch's outline";

  unDo();
  const std::vector<bool> undone = drawnPixels();
  EXPECT_EQ(newlyDrawn(flat, undone), 0) << "undo takes the tube away";
  EXPECT_LT(newlyDrawn(undone, flat), 3) << "and the hole is closed again";
  g_extrude->distance.set(2);
  EXPECT_FALSE(g_extrude->shaft) << "the extruded model left the scene: its state is dropped";
}

// The program's ConvertToPatch node with its field actions and the view's aids for one test, and a
// model file opened in modelling mode with its first build's row selected.
struct ConvertTool {
  ConvertTool() : option(g_convertToPatch), hooks(g_editorHooks), gizmosBuilt(bool(g_cageHolder)) {
    g_convertToPatch = new ConvertToPatch();
    installVisualAids();
    g_editorHooks.optionNodeAction = runPatchConversionAction;
    buildGizmoScene();
    recreateGizmoBuffers();
  }
  ~ConvertTool() {
    g_shownAid = nullptr;
    if (!gizmosBuilt) releaseGizmoScene();
    g_convertToPatch = option;
    g_editorHooks = hooks;
  }
  static Quiltex* openWithBuildSelected(const TempFolder& folder, const char* name, const char* text) {
    folder.write(name, text);
    String error;
    EXPECT_TRUE(loadSceneFile((folder / name).c_str(), error)) << error.text();
    auto* model = dynamic_cast<Quiltex*>(currentScene->children.value[0u].get());
    if (!model) return nullptr;
    currentScene->mode.value = kModellingModeBit;
    buildToolBars();
    placeToolBars(480);
    updateModeToolBar();
    showWindowOnTop(g_modeToolBar.get());
    renderFrame();
    rebuildSceneTreeList();
    selectSceneTreeRowOf(model->build.value[0u].get());
    return model;
  }
  Ptr<ConvertToPatch> option;
  EditorHooks hooks;
  bool gizmosBuilt;
};

// A sphere model opened from a file, its row selected, the "convert to patch" button pressed with
// the mouse: the option panel shows and the cage of the 4-stave net is drawn (the patch has no Stem,
// so the cage is all the view shows). The mouse on control_staves' value and 8 typed convert again:
// the patch gets 17 columns on fresh shared points and the drawn cage follows with more lines.
const char* const kSphereModel =
    "#QLTX V3.007\n"
    "DEF Ball Quiltex { bnspe FALSE effect ColorEffect {} skeleton [ DEF Body Part {} ] "
    "build [ DEF S SphereBuild { part USE Body radius 0.7 } ] }\n";

TEST_F(PatchPixels, ConvertingASphereAndTypingNewStavesRedrawsTheCageOfTheNewNet) {
  ConvertTool convert;
  Quiltex* ball = convert.openWithBuildSelected(documents, "ball.qltx", kSphereModel);
  ASSERT_NE(ball, nullptr);

  press("convertToPatch");
  ASSERT_EQ(ball->patches.count, 1);
  EXPECT_EQ(ball->patches[0u]->dim.value.x, 9) << "4 staves";
  ASSERT_TRUE(nodeControlPanel);
  ASSERT_EQ(nodeControlPanel->shownNode.get(), g_convertToPatch.get());
  // Only the view is counted: the tool bar and the panel leave the screen while the pixels are read.
  const auto litPixels = [] {
    closeWindow(g_modeToolBar.get());
    closeWindow(nodeControlPanel.get());
    renderFrame();
    refreshSelectedVisualAid();
    int lit = 0;
    for (bool drawn : drawnPixels()) lit += drawn;
    return lit;
  };
  const int coarse = litPixels();
  EXPECT_GT(coarse, 30) << "the cage of the 4-stave net is drawn";

  showWindowOnTop(nodeControlPanel.get());
  FieldButton* staves = nullptr;
  for (const Ptr<FieldButton>& b : nodeControlPanel->fieldButtons)
    if (b->field == &g_convertToPatch->control_staves) staves = b.get();
  ASSERT_NE(staves, nullptr);
  // A click at the value's end, the old value rubbed out, then 8 typed.
  clickAt(nodeControlPanel->x + staves->boxX + 10, nodeControlPanel->y + staves->boxY + staves->boxHeight / 2);
  ASSERT_TRUE(nodeControlPanel->textCell.active) << "the value box takes the typing";
  for (int code : {int(vkBackspace), int('8')}) {
    WindowEvent typed;
    typed.kind = WindowEventKind::character;
    typed.key = code;
    handleWindowEvent(typed);
  }
  EXPECT_EQ(g_convertToPatch->control_staves.value, 8);
  ASSERT_EQ(ball->patches.count, 1);
  NurbsPatch& finer = *ball->patches[0u];
  EXPECT_EQ(finer.dim.value.x, 17) << "8 staves";
  EXPECT_EQ(ball->cp.value.count, finer.point.value.count) << "the shared points of the last net only";
  EXPECT_GT(litPixels(), coarse + 10) << "the finer cage draws more lines";
}

// A converted cylinder's stem box clicked on and off in the option panel: each time the scene tree
// lists exactly the patches' Stems, so a patch's row, once selected (as a press on its point does),
// stays that patch's row through the next refresh; a stale list would hand the selection to the
// Stem that now stands in the row, and the cage would go from the view.
const char* const kCylinderModel =
    "#QLTX V3.007\n"
    "DEF Tube Quiltex { bnspe FALSE effect ColorEffect {} skeleton [ DEF Body Part {} ] "
    "build [ DEF C CylinderBuild { part USE Body } ] }\n";

TEST_F(PatchPixels, TheStemBoxKeepsTheTreesRowsOnTheConvertedPatches) {
  ConvertTool convert;
  Quiltex* tube = convert.openWithBuildSelected(documents, "tube.qltx", kCylinderModel);
  ASSERT_NE(tube, nullptr);
  press("convertToPatch");
  ASSERT_EQ(tube->patches.count, 3) << "a side and two caps";
  ASSERT_TRUE(nodeControlPanel);
  FieldButton* stemBox = nullptr;
  for (const Ptr<FieldButton>& b : nodeControlPanel->fieldButtons)
    if (b->field == &g_convertToPatch->stem) stemBox = b.get();
  ASSERT_NE(stemBox, nullptr);
  std::vector<Node*> savedStems;
  for (bool stems : {true, false, true}) {
    SCOPED_TRACE(stems ? "stems on" : "stems off");
    clickButton(*nodeControlPanel, *stemBox);
    ASSERT_EQ(g_convertToPatch->stem.value, stems);
    for (NurbsPatch* patch : tube->patches) {
      ASSERT_EQ(patch->stem.value.count, stems ? 1 : 0);
      if (stems) savedStems.push_back(patch->stem.value[0u].get());
    }
    for (Node* stem : savedStems) EXPECT_EQ(findSceneTreeItemIndex(stem) >= 0, stems) << "the Stem's row";
  }
  NurbsPatch* side = tube->patches[1u];
  selectSceneTreeRowOf(side);
  refreshAfterSceneEdit(false);
  EXPECT_EQ(selectedNodeIfAny(), side) << "the row still holds the patch";
}

// A rectangle of a mirrored model made free patches of 7 x 7 points (3 staves and 3 bands typed into
// the conversion's panel), seen from the front, grows a tube out of its middle point. The pieces round
// the hole are meshed again, so the rows below the hole stay as they were drawn: lit and whole, with no
// triangle turned away from the viewer.
const char* const kRectangleModel =
    "#QLTX V3.007\n"
    "DEF Sheet Quiltex { effect ColorEffect {} skeleton [ DEF Body Part {} ] }\n";

// The rectangle of the home bar's "newRectangle" on a model's part, converted to a patch of 7 x 7
// points: "convert to patch" pressed with 3 typed into control_staves and control_bands. The
// patch is none when a step failed. The option node and action of the conversion last as long as
// this; the action in place before comes back once the conversion is done.
struct ConvertedRectangle {
  explicit ConvertedRectangle(const TempFolder& folder)
      : option(g_convertToPatch), savedAction(g_editorHooks.optionNodeAction) {
    g_convertToPatch = new ConvertToPatch();
    convert(folder);
    g_editorHooks.optionNodeAction = savedAction;
  }
  ~ConvertedRectangle() { g_convertToPatch = option; }

  void convert(const TempFolder& folder) {
    folder.write("sheet.qltx", kRectangleModel);
    String error;
    ASSERT_TRUE(loadSceneFile((folder / "sheet.qltx").c_str(), error)) << error.text();
    sheet = dynamic_cast<Quiltex*>(currentScene->children.value[0u].get());
    ASSERT_NE(sheet, nullptr);
    buildToolBars();
    placeToolBars(480);
    rebuildSceneTreeList();
    selectSceneTreeRowOf(sheet->skeleton.value[0u].get());
    currentScene->mode.value = kHomeModeBit;  // the home bar's shape buttons
    updateModeToolBar();
    showWindowOnTop(g_modeToolBar.get());
    pressModeToolBarButton("newRectangle");
    ASSERT_EQ(sheet->build.value.count, 1);
    currentScene->mode.value = kModellingModeBit;
    updateModeToolBar();
    rebuildSceneTreeList();
    selectSceneTreeRowOf(sheet->build.value[0u].get());

    g_editorHooks.optionNodeAction = runPatchConversionAction;
    pressModeToolBarButton("convertToPatch");
    ASSERT_TRUE(nodeControlPanel);
    Field* const counts[] = {&g_convertToPatch->control_staves, &g_convertToPatch->control_bands};
    for (Field* field : counts) {
      FieldButton* box = nullptr;
      for (const Ptr<FieldButton>& b : nodeControlPanel->fieldButtons)
        if (b->field == field) box = b.get();
      ASSERT_NE(box, nullptr);
      clickAt(nodeControlPanel->x + box->boxX + 10, nodeControlPanel->y + box->boxY + box->boxHeight / 2);
      for (int code : {int(vkBackspace), int('3'), int(vkReturn)}) {
        WindowEvent typed;
        typed.kind = WindowEventKind::character;
        typed.key = code;
        handleWindowEvent(typed);
      }
    }
    ASSERT_EQ(sheet->patches.count, 1);
    ASSERT_EQ(sheet->patches[0u]->dim.value, (Vec2<float>{7, 7}));
    patch = sheet->patches[0u];
  }

  Ptr<ConvertToPatch> option;
  bool (*savedAction)(Node*, int);
  Quiltex* sheet = nullptr;
  NurbsPatch* patch = nullptr;
};

TEST_F(PatchPixels, AConvertedRectangleExtrudedInTheMiddleKeepsTheRowsBelowTheHoleLit) {
  ExtrudeTool extrude;
  ConvertedRectangle rectangle(documents);
  ASSERT_TRUE(rectangle.patch);
  NurbsPatch& patch = *rectangle.patch;
  ASSERT_TRUE(patch.mirror.value) << "the model's own mirror image";

  selectedControlPoints.append(ControlPoint{&patch, 3 * 7 + 3});
  press("extrudePatch");
  ASSERT_TRUE(g_extrude->shaft) << "the tube was made";
  ASSERT_TRUE(g_extrude->centred);
  closeWindow(nodeControlPanel.get());
  closeWindow(g_modeToolBar.get());
  // From the front, close up on the rectangle's lower right corner (x -0.5 .. 0.5, y 0 .. 1; the
  // hole's rim starts at y 0.25): the view spans x 0.05 .. 0.55 and y -0.1 .. 0.4.
  setFrontViewOrientation();
  currentScene->viewCenter = {-0.3f, -0.15f, 0};
  currentScene->viewScale = {4, 4, 4};
  const std::vector<uint32_t> pixels = frame();
  ASSERT_EQ(pixels.size(), size_t(kSize * kSize));

  int left = kSize, right = -1, top = kSize, bottom = -1;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      if (!colorNear(pixels[size_t(y * kSize + x)], {0, 0, 0}, 8))
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
  ASSERT_GT(right - left, kSize / 2) << "the rectangle's corner is drawn";
  ASSERT_GT(bottom - top, kSize / 2);
  const Rgb lit = rgbOf(pixels[size_t(bottom * kSize + (left + right) / 2)]);
  EXPECT_GT(lit.r, 200) << "the surface faces the light";
  // The drawn part's lower three fifths lie below the hole's rim: every pixel there shows the surface
  // as lit as at its bottom edge.
  int off = 0;
  for (int y = bottom - (bottom - top) * 3 / 5; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) off += !colorNear(pixels[size_t(y * kSize + x)], lit, 12);
  EXPECT_EQ(off, 0) << "pixels below the hole drawn darker than the surface";
}


// A converted rectangle extruded and saved after the frame that follows the press, then opened:
// every patch reads back with the points it was saved with, and saving, opening and saving again
// gives the same bytes. The cap lies in the middle (the centre column) or at column 1, reaching
// the outline, where a rim corner is the centre of a five-sided cage face and a junction of the
// patch above. The opened model's patches used to regenerate before the model had read its cage
// table, tying such border points as a loose patch would, so the reopened shape was another.
class ExtrudedRectangleFile : public PatchPixels, public ::testing::WithParamInterface<int> {
 protected:
  static std::vector<Vec3<float>> patchPoints() {
    std::vector<Vec3<float>> points;
    auto* model = dynamic_cast<Quiltex*>(currentScene->children.value[0u].get());
    for (NurbsPatch* patch : model->patches)
      points.insert(points.end(), patch->point.value.begin(), patch->point.value.end());
    return points;
  }
  // Every point within 1e-5 of the one it had.
  static void expectPointsKept(const std::vector<Vec3<float>>& now, const std::vector<Vec3<float>>& before) {
    ASSERT_EQ(now.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
      EXPECT_NEAR(now[i].x, before[i].x, 1e-5f) << "patch point " << i;
      EXPECT_NEAR(now[i].y, before[i].y, 1e-5f) << "patch point " << i;
      EXPECT_NEAR(now[i].z, before[i].z, 1e-5f) << "patch point " << i;
    }
  }
  void saveAndOpen(const char* name) {
    ASSERT_TRUE(saveModelFile((documents / name).c_str()));
    String error;
    ASSERT_TRUE(loadSceneFile((documents / name).c_str(), error)) << error.text();
  }
};

TEST_P(ExtrudedRectangleFile, AnExtrudedPatchOfTiedJunctionsReadsBackAsItWasSaved) {
  ExtrudeTool extrude;
  ConvertedRectangle rectangle(documents);
  ASSERT_TRUE(rectangle.patch);
  selectedControlPoints.append(ControlPoint{rectangle.patch, 3 * 7 + GetParam()});
  press("extrudePatch");
  ASSERT_TRUE(g_extrude->shaft);
  runUpdateStep();  // the frame after the press

  const std::vector<Vec3<float>> saved = patchPoints();
  saveAndOpen("first.qltx");
  expectPointsKept(patchPoints(), saved);
  saveAndOpen("second.qltx");
  ASSERT_TRUE(saveModelFile((documents / "third.qltx").c_str()));
  EXPECT_TRUE(documents.read("third.qltx") == documents.read("second.qltx"));
}

INSTANTIATE_TEST_SUITE_P(CapColumns, ExtrudedRectangleFile, ::testing::Values(3, 1));

// A converted rectangle extruded at column 1 of the middle row: the cap reaches the outline. The
// tube's rim there is round and the sheet above the hole meets it: from the front, close up on the
// sheet above the left hole, every pixel shows the lit surface. The tube's first row used to count
// as welded where a cage face listed one of its points twice, so its cells drew that side of the
// rim as a straight chord under the sheet's curved edge, with a turned triangle between the two:
// a dark crescent above each hole.
TEST_F(PatchPixels, ARectangleExtrudedAtColumnOneShowsNoDarkCrescentAboveTheHole) {
  ExtrudeTool extrude;
  ConvertedRectangle rectangle(documents);
  ASSERT_TRUE(rectangle.patch);
  selectedControlPoints.append(ControlPoint{rectangle.patch, 3 * 7 + 1});
  press("extrudePatch");
  ASSERT_TRUE(g_extrude->shaft);
  closeWindow(nodeControlPanel.get());
  closeWindow(g_modeToolBar.get());
  // The rim's upper corner stands at (-0.167, 0.667); the view spans x -0.35 .. -0.15 and
  // y 0.6 .. 0.8, and its upper three quarters lie above the hole.
  setFrontViewOrientation();
  currentScene->viewCenter = {0.25f, -0.7f, 0};
  currentScene->viewScale = {10, 10, 10};
  const std::vector<uint32_t> pixels = frame();
  ASSERT_EQ(pixels.size(), size_t(kSize * kSize));
  int dark = 0;
  for (int y = 0; y < kSize * 3 / 4; ++y)
    for (int x = 0; x < kSize; ++x) dark += colorNear(pixels[size_t(y * kSize + x)], {0, 0, 0}, 40);
  EXPECT_EQ(dark, 0) << "pixels above the hole drawn dark";
}

// A converted rectangle extruded at column 1 of the middle row (the cap reaches the outline), in
// the middle, or off the centre column so that the cap and its mirror image touch there (in the
// middle row or the row below): the frame after the press shows the settled model. A further
// re-derivation of the patches from the cage, which any later edit runs, moves no point and changes
// no pixel. The rim's corners used to stay where the carving left them until that next
// re-derivation; with the caps touching, every re-derivation moved points again.
class SettledExtrusion : public ExtrudedRectangleFile {
 protected:
  // The press on the picked point, seen from the front once the panels are closed.
  void extrudeAtParam(NurbsPatch& patch) {
    selectedControlPoints.append(ControlPoint{&patch, GetParam()});
    press("extrudePatch");
    ASSERT_TRUE(g_extrude->shaft);
    closeWindow(nodeControlPanel.get());
    closeWindow(g_modeToolBar.get());
    setFrontViewOrientation();
    currentScene->viewScale = {1.5f, 1.5f, 1.5f};
  }
  // After the next frame, a further re-derivation moves no point and changes no pixel.
  void expectSettled(Quiltex& sheet) {
    runUpdateStep();  // the frame after the edit
    const std::vector<Vec3<float>> shown = patchPoints();
    const std::vector<uint32_t> drawn = frame();

    markPatchesRederived(sheet);
    runUpdateStep();
    expectPointsKept(patchPoints(), shown);
    EXPECT_TRUE(frame() == drawn) << "the picture changed";
  }
};

TEST_P(SettledExtrusion, AFurtherRederivationMovesNoPointAndChangesNoPixel) {
  ExtrudeTool extrude;
  ConvertedRectangle rectangle(documents);
  ASSERT_TRUE(rectangle.patch);
  extrudeAtParam(*rectangle.patch);
  expectSettled(*rectangle.sheet);
}

// The Extrude panel's cap puts the caps back: the cage is laid and stitched again from the patches,
// and it settles as the first one did.
TEST_P(SettledExtrusion, TheCapPutBackStitchesACageThatSettlesToo) {
  ExtrudeTool extrude;
  ConvertedRectangle rectangle(documents);
  ASSERT_TRUE(rectangle.patch);
  extrudeAtParam(*rectangle.patch);
  runUpdateStep();
  g_extrude->cap.set(true);
  ASSERT_TRUE(g_extrude->cap.value);
  expectSettled(*rectangle.sheet);
}

// The picked point's index in the 7 x 7 net: row 3 at columns 1, 3 and 4, and row 2 at column 2.
INSTANTIATE_TEST_SUITE_P(CapPoints, SettledExtrusion,
                         ::testing::Values(3 * 7 + 1, 3 * 7 + 3, 3 * 7 + 4, 2 * 7 + 2));
}  // namespace
