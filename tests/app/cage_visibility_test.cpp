// The cage buttons of the modelling tool bar on a model's patches: which cages each button shows or
// hides for a given selection of control points, and the redraw that hide-polys asks for.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/scene_tree_context_menu.h"
#include "app/tool_bars.h"
#include "builds/hair.h"
#include "builds/group_build.h"
#include "commands/edit_modes.h"
#include "core/global_lists.h"
#include "core/scene.h"
#include "core/selection.h"
#include "view/hover_state.h"
#include "media/sound_nodes.h"
#include "nodes/option_tools.h"
#include "nodes/settings.h"
#include "nurbs/cage_display.h"
#include "render/model_mesh.h"
#include "tests/app/mode_tool_bar_press.h"
#include "tests/model/patch_model.h"
#include "tests/ui/scene_tree_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/menu.h"
#include "ui/scene_tree_list.h"
#include "ui/tool_bar.h"

namespace {

class CageVisibility : public SceneTreeTest, public PatchModel {
 protected:
  void SetUp() override {
    SceneTreeTest::SetUp();
    resetUserInterface();
    if (!settingsNode) settingsNode = new Settings;
    open("DEF x Group { }");
    buildToolBars();
    placeToolBars(480);
    showWindowOnTop(g_modeToolBar.get());
    currentScene->mode.value = 0x4;  // modelling
    updateModeToolBar();
    // a and b in the model's list, c and d in a GroupBuild.
    a = &addPatch("a", 3, 3);
    b = &addPatch("b", 3, 3);
    c = &addPatch("c", 3, 3);
    d = &addPatch("d", 3, 3);
    Ptr<GroupBuild> group = new GroupBuild();
    group->build.value = M_<Ptr<Node>>{c, d};
    model->build.value.resize(2);
    model->build.value.append(group.get());
    prepare();
    currentScene->childrenField->value.append(model.get());
    rebuildSceneTreeList();
    selectSceneTreeRowOf(a);
  }
  void TearDown() override {
    g_hidePolysInHiddenPatches = false;
    hidePolysInHiddenPatches = false;
    selectedControlPoints.resize(0);
    resetUserInterface();
    releaseToolBars();
    SceneTreeTest::TearDown();
  }
  static void press(const char* command, int nth = 0) { pressModeToolBarButton(command, nth); }
  std::string shown() const {
    std::string text;
    for (NurbsPatch* patch : {a, b, c, d}) text += patch->cage.value ? patch->name.text() : "-";
    return text;
  }

 public:
  NurbsPatch *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
};

TEST_F(CageVisibility, EachButtonShowsOrHidesTheCagesOfItsSelection) {
  const struct {
    const char* command;
    int nth;
    std::string startShown;  // cages shown before, by name
    std::vector<NurbsPatch * CageVisibility::*> selected;
    std::string after;
    bool selectionKept;
  } cases[] = {
      {"showSingleCage", 0, "abcd", {&CageVisibility::b}, "-b--", true},
      {"showSingleCage", 0, "abcd", {}, "----", true},
      {"hideSelectedCages", 0, "abcd", {&CageVisibility::a, &CageVisibility::c}, "-b-d", false},
      {"showAllCages", 0, "----", {}, "abcd", true},
      {"showSingleCage", 1, "ab--", {&CageVisibility::c}, "--cd", false},     // show selected groups
      {"hideSelectedCages", 1, "abcd", {&CageVisibility::d}, "ab--", false},  // hide selected groups
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(std::string(entry.command) + " " + std::to_string(entry.nth) + " " + entry.after);
    for (NurbsPatch* patch : {a, b, c, d})
      patch->cage.value = entry.startShown.find(patch->name.text()) != std::string::npos;
    selectedControlPoints.resize(0);
    for (auto member : entry.selected) selectedControlPoints.append({this->*member, 4});
    press(entry.command, entry.nth);
    EXPECT_EQ(shown(), entry.after);
    EXPECT_EQ(selectedControlPoints.count, entry.selectionKept ? int(entry.selected.size()) : 0);
  }
}

TEST_F(CageVisibility, HidePolysRedrawsTheModelsOnEveryChange) {
  model->meshDirty = false;
  press("showAllCages");
  EXPECT_FALSE(model->meshDirty);
  press("toggleHidePolysInHiddenPatches");
  ASSERT_TRUE(g_hidePolysInHiddenPatches);
  model->meshDirty = false;
  press("showAllCages");
  EXPECT_TRUE(model->meshDirty);
}

TEST_F(CageVisibility, ShowAllLeavesTheEntryAfterAStrandAsItWas) {
  // The strand's tube follows it in the model's list; here b stands there.
  Ptr<Strand> strand = new Strand();
  model->patches.insert(1, strand.get());
  for (NurbsPatch* patch : {a, b, c, d}) patch->cage.value = false;
  press("showAllCages");
  model->patches.erase(1);
  EXPECT_EQ(shown(), "a-cd");
  EXPECT_TRUE(strand->cage.value);
}

TEST_F(CageVisibility, HideCagesOnAHairReachesEveryLevelOfLocks) {
  Ptr<Hair> hair = new Hair();
  Ptr<Lock> top = new Lock(), middle = new Lock(), bottom = new Lock();
  top->lock.value.append(middle.get());
  middle->lock.value.append(bottom.get());
  hair->lock.value.append(top.get());
  model->build.value.append(hair.get());
  rebuildSceneTreeList();
  selectSceneTreeRowOf(hair.get());
  bottom->lock.value.append(top.get());  // a loop in the lists is walked once
  Ptr<Menu> menu = new Menu;
  buildSceneTreeMenu(*menu);
  for (const Ptr<MenuItem>& item : menu->items)
    if (item->caption == "hide cages") item->command()();
  EXPECT_FALSE(top->cage.value);
  EXPECT_FALSE(middle->cage.value);
  EXPECT_FALSE(bottom->cage.value);
  bottom->lock.value.releaseStorage();  // resize(0) would keep the loop alive
}

TEST_F(CageVisibility, PatchBordersAndBoxModellingExcludeEachOther) {
  currentScene->mode.value |= 0x800000;
  press("toggleShowPatchBordersMode");
  EXPECT_TRUE(g_cageDisplay.showPatchBorders);
  EXPECT_EQ(currentScene->mode.value & 0x800000, 0);
  press("toggleBoxPatchModellingMode");
  EXPECT_NE(currentScene->mode.value & 0x800000, 0);
  EXPECT_FALSE(g_cageDisplay.showPatchBorders);
  press("toggleShowPatchBordersMode");
  EXPECT_TRUE(g_cageDisplay.showPatchBorders);
  press("toggleShowPatchBordersMode");
  EXPECT_FALSE(g_cageDisplay.showPatchBorders);
  EXPECT_EQ(currentScene->mode.value & 0x800000, 0);
}

// "selectWholePatch" selects every point of each patch that holds a selected point, in model-wide
// order, less the points a cage face places unless the patch borders are shown; the transform tool
// starts from the new selection. A selected point outside the model's patches changes nothing.
TEST_F(CageVisibility, SelectWholePatchTakesEveryPointOfThePatchesOfTheSelection) {
  Ptr<TransformCP> savedTool = g_transformCP;
  g_transformCP = new TransformCP;
  // One triangle face over a's corners 0, 2 and 8 whose slots place a's points 1, 5 and 4.
  auto entry = [this](int index, int run) { return CtrlPolyPoint{a, uint16_t(index), int16_t(run)}; };
  model->cageTable = M_<CtrlPolyPoint>{entry(0, 3), entry(2, 3), entry(8, 3), entry(1, 1), entry(5, 1),
                                       CtrlPolyPoint{}, entry(4, 1)};
  auto selection = [] {
    std::string text;
    for (const ControlPoint& point : selectedControlPoints)
      text += static_cast<NurbsPatch*>(point.node)->name.text() + std::to_string(point.index);
    return text;
  };
  const struct {
    bool borders;
    std::string after;
  } cases[] = {{false, "a0a2a3a6a7a8d0d1d2d3d4d5d6d7d8"}, {true, "a0a1a2a3a4a5a6a7a8d0d1d2d3d4d5d6d7d8"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.borders);
    g_cageDisplay.showPatchBorders = c.borders;
    selectedControlPoints = M_<ControlPoint>{{d, 4}, {a, 7}, {d, 5}};
    press("selectWholePatch");
    EXPECT_EQ(selection(), c.after);
    EXPECT_EQ(selectedControlPointStarts.count, selectedControlPoints.count);
  }
  Ptr<NurbsPatch> stray = new NurbsPatch();
  selectedControlPoints = M_<ControlPoint>{{a, 7}, {stray.get(), 0}};
  press("selectWholePatch");
  EXPECT_EQ(selectedControlPoints.count, 2);
  model->cageTable.resize(0);
  selectedControlPointStarts.resize(0);
  g_transformCP = savedTool;
}

TEST_F(CageVisibility, OnSoundNodesTheCageButtonsEditNoteCurves) {
  Ptr<TransformCP> savedTool = g_transformCP;
  g_transformCP = new TransformCP;
  g_transformCP->translation.value = {10, 0, 0};
  Ptr<Track> track = new Track();
  Ptr<Oscillator> first = new Oscillator(), second = new Oscillator();
  for (Oscillator* each : {first.get(), second.get()}) {
    each->note.value = M_<Vec2<float>>{{0, 0}, {1, 1}, {2, 0}};
    each->fWeight.value = M_<float>{1, 1, 1};
    track->sound.value.append(each);
  }
  currentScene->childrenField->value.append(track.get());
  rebuildSceneTreeList();

  // Show selected cages: the transform tool moves the notes of the Track's every Oscillator.
  selectSceneTreeRowOf(track.get());
  press("showSingleCage");
  EXPECT_EQ(first->note.value.data[2], (Vec2<float>{12, 0}));
  EXPECT_EQ(second->note.value.data[2], (Vec2<float>{12, 0}));

  // Show all cages: the copied Oscillator's curve is appended to the selected one.
  copiedRow = findSceneTreeItemIndex(second.get());
  selectSceneTreeRowOf(first.get());
  press("showAllCages");
  EXPECT_EQ(first->note.value.count, 6);
  EXPECT_EQ(second->note.value.count, 3);
  copiedRow = 0;
  g_transformCP = savedTool;
}

}  // namespace
