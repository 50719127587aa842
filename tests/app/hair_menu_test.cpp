// The hair entries of the scene tree's context menu, chosen on the rows of a hair read from text:
// each changes the hair as its command says, and the scene writes, reads and writes back the same.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/global_objects.h"
#include "app/hair_menu_items.h"
#include "app/scene_tree_context_menu.h"
#include "builds/hair.h"
#include "builds/hair_tools.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "core/modified.h"
#include "core/random15.h"
#include "core/scene.h"
#include "model/quiltex.h"
#include "modelling/patch_extrusion.h"
#include "modelling/hair_region_commands.h"
#include "modelling/mesh_tool_options.h"
#include "modelling/poly_edit_commands.h"
#include "nodes/option_tools.h"
#include "nurbs/nurbs_patch.h"
#include "platform/message_box.h"
#include "nodes/viewpoint.h"
#include "render/renderer.h"
#include "tests/sceneio/scene_files.h"
#include "tests/ui/ui_fixture.h"
#include "ui/control_panel.h"
#include "ui/menu.h"
#include "ui/scene_tree_edits.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_menu.h"
#include "ui/scene_tree_refresh.h"
#include "view/view_mapping.h"

namespace {

const char* const kHeader = "#VRML V2.0 utf8\n";

// A flat 3 x 3 lock at height z: its point at (u, v) is (2u, 2v, z).
std::string lockText(const char* name, float z, const std::string& fields) {
  // The points run with x fastest, so point 4 is the middle one, (1, 1, z), and point 2 ends the
  // first row at (2, 0, z).
  std::string points;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x)
      points += std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z) + ", ";
  return std::string("DEF ") + name + " Lock { point [" + points + "] weight [1 1 1 1 1 1 1 1 1] " +
         "uKnot [0 0 0 1 1 1] vKnot [0 0 0 1 1 1] dim 3 3 uJoinEnds FALSE border [0 0, 1 0, 1 1, 0 1] " +
         fields + " }\n";
}

// Strand s0 holds points 0..3 and s1 points 4..7 over the hair; both start on `top`, s0 inside the
// lower half, s1 in the upper.
const std::string kScene =
    std::string(kHeader) + "DEF m Quiltex { skeleton [ DEF Scalp Part { } ]\nbuild [ DEF h Hair {\n" +
    "part USE Scalp\nstrand [ DEF s0 Strand { point [0 0 0, 0 1 0, 0 2 0, 0 3 0] }\n" +
    "DEF s1 Strand { point [1 0 0, 1 1 0, 1 2 0, 1 3 0] } DEF s2 Strand { point [2 0 0, 2 1 0] } ]\n" +
    "lock [ " +
    lockText("top", 0,
             "hole [.3 .2, .7 .8] scpi [0 4] lock [ " + lockText("sub", 1, "region [-4 0 1 2 3 -4 0 1 2 3]") +
                 " ]") +
    " ] } ] }\n";

// Opens kScene for each test and finds its hair and two locks by row name. A region list is a run
// of quads, each -4 followed by four border indices, and the quads come in pairs: the first names
// border points of the lock above, the second those of the lock itself. The entries of
// selectedRegionFlags follow the quads, so {false, true} selects the own quad of the first pair.
class HairMenu : public SceneFiles {
 protected:
  void SetUp() override {
    SceneFiles::SetUp();
    // Installed before the scene is read, so that refusals are recorded for the tests to read. The
    // former sink must come back in TearDown, because messages dies with the fixture.
    previousSink = setMessageSink(&messages);
    resetUserInterface();
    open(kScene);
    hair = dynamic_cast<Hair*>(rowNode(rowNamed("h")));
    ASSERT_TRUE(hair);
    top = dynamic_cast<Lock*>(rowNode(rowNamed("top")));
    sub = dynamic_cast<Lock*>(rowNode(rowNamed("sub")));
  }
  // The editing state, the row lists and the copied row are globals that outlive a test. They are
  // emptied here so that the next test does not start with nodes or row numbers of this scene.
  void TearDown() override {
    resetHairEditing();
    resetUserInterface();
    copiedRow = 0;
    sceneTreeRows.releaseStorage();
    visibleSceneTreeRows.releaseStorage();
    animList.resize(0);
    g_rebuiltNodes.releaseStorage();  // the models a command rebuilt, waiting for a frame
    g_menuSlotNode = nullptr;         // the menu's slot holds the lock's parent
    g_changedSinceSnapshot = false;   // the commands mark the scene changed
    setMessageSink(previousSink);
    SceneFiles::TearDown();
  }
  // The text loaded as a file, as the open scene with its rows.
  void open(const std::string& text) {
    // The rows are built from the current scene, so the load has to come first. Members found
    // through the old rows have to be looked up again afterwards.
    load(text);
    rebuildSceneTreeList();
  }
  static Node* rowNode(int row) { return sceneTreeRows[unsigned(row)].node.get(); }
  static int rowNamed(const char* name) {
    for (int i = 0; i < sceneTreeRows.count; ++i)
      if (sceneTreeRows.data[i].node->name == name) return i;
    ADD_FAILURE() << "no row named " << name;
    return -1;
  }
  // Chooses the entry of the selected row's context menu with the caption.
  void choose(const char* row, const char* caption) {
    // The menu is built for the selected row, so the selection must be set before
    // buildSceneTreeMenu. The command then runs on that same selection. A failed assertion in here
    // ends only this helper, and the test goes on.
    currentScene->selLine.value = rowNamed(row);
    Ptr<Menu> menu = new Menu;
    buildSceneTreeMenu(*menu);
    for (const Ptr<MenuItem>& item : menu->items)
      if (item->caption == caption) {
        ASSERT_TRUE(item->command()) << caption << " is not built";
        item->command()();
        return;
      }
    FAIL() << "no entry " << caption << " on " << row;
  }
  // The model's build cycle run, and the points of the hair's tubes it leaves in the scalp.
  static M_<Vec3<float>> replayedTubes() {
    auto* model = dynamic_cast<Quiltex*>(rowNode(rowNamed("m")));
    if (!model) return {};
    model->runBuildCycle();
    return model->flatParts[0u]->coord.value;
  }
  // The scene saved, loaded again and saved again gives the same text, and the model read back
  // replays its builds into the same tubes.
  void expectSavedSceneReadsBackTheSame() {
    // The tubes are taken before the reload, while the rows still lead to the edited model. After
    // open the fixture's hair, top and sub still hold addresses from the earlier scene, so a test
    // that needs the reloaded nodes has to find them by name.
    const M_<Vec3<float>> tubes = replayedTubes();
    const std::string first = savedScene();
    open(first);
    EXPECT_EQ(savedScene(), first);
    const M_<Vec3<float>> again = replayedTubes();
    // The loop below indexes both lists by the first one's count, so equal counts are asserted
    // first. The texts must match exactly, while each tube point may differ by a summed 1e-4 over
    // its three coordinates.
    ASSERT_EQ(again.count, tubes.count);
    for (int i = 0; i < tubes.count; ++i) {
      const Vec3<float>& a = again.data[i];
      const Vec3<float>& b = tubes.data[i];
      ASSERT_LT(std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z), 1e-4f) << "tube point " << i;
    }
  }

  Hair* hair = nullptr;
  Lock* top = nullptr;
  Lock* sub = nullptr;
  RecordingMessageSink messages;
  MessageSink* previousSink = nullptr;
};

// The text numbers strand points over the whole hair, but a lock holds them per strand: 4 in the
// file is the first point of s1, so top holds point 0 of both strands. Mapping top's holes into
// sub attaches the next point of each, hence {1, 1}. The auto length then ends each strand at its
// last held point, which leaves points 0 and 1.
TEST_F(HairMenu, RepeatLockMapAndAutoLengthCarryTheStrandsIntoTheSubLock) {
  choose("sub", "repeat lock map");
  EXPECT_EQ(sub->attachmentCount(), 0) << "the lock map remaps the children of the chosen lock";
  choose("top", "repeat lock map");
  ASSERT_EQ(sub->attachmentCount(), 2);
  EXPECT_EQ(sub->scpi.value, (M_<int>{1, 1}));
  EXPECT_EQ(sub->strands[0u].get(), hair->strandAt(0));

  choose("h", "auto length strands");
  EXPECT_EQ(hair->strandAt(0)->point.value.count, 2);
  EXPECT_EQ(hair->strandAt(1)->point.value.count, 2);
  expectSavedSceneReadsBackTheSame();
}

TEST_F(HairMenu, RegionsAreAddedPastedAndConnected) {
  choose("sub", "add regions");
  EXPECT_EQ(sub->region.value.count, 10) << "dims 3 x 3 give a grid of 2 x 2 points";
  // Set by hand so that the paste has known indices to copy, whatever order the grid gave them.
  sub->region.value = M_<int>{-4, 0, 1, 2, 3, -4, 0, 1, 2, 3};
  currentScene->selLine.value = rowNamed("sub");
  copySelectedRows();
  choose("top", "paste border & region");
  EXPECT_EQ(top->region.value, sub->region.value);

  // The selected own quad of sub connected to the copied lock: its pair appended, its own corners
  // copied into the copied lock's border.
  currentScene->selLine.value = rowNamed("top");
  copySelectedRows();
  // Only sub's own quad is selected. Its four corners go behind top's four border points as 4 to
  // 7, so the border grows to 8, and the appended pair names 0 to 3 in sub and 4 to 7 in top.
  hairEditing().selectedRegionFlags = M_<bool>{false, true};
  choose("sub", "connect lock to sel regions");
  EXPECT_EQ(top->region.value, (M_<int>{-4, 0, 1, 2, 3, -4, 0, 1, 2, 3, -4, 0, 1, 2, 3, -4, 4, 5, 6, 7}));
  EXPECT_EQ(top->border.value.count, 8);
  expectSavedSceneReadsBackTheSame();
}

// Both borders are narrowed to v from 0 to 0.5, so the selected quad of top takes in the hole of
// s0 at (0.3, 0.2) and leaves out that of s1 at (0.7, 0.8).
TEST_F(HairMenu, StrandsInSelectedRegionsAreShownDeletedOrSeeded) {
  sub->region.value = M_<int>{-4, 0, 1, 2, 3, -4, 0, 1, 2, 3};
  sub->border.value = M_<Vec2<float>>{{0, 0}, {1, 0}, {1, 0.5f}, {0, 0.5f}};
  top->border.value = sub->border.value;
  hairEditing().selectedRegionFlags = M_<bool>{true, false};
  choose("sub", "select locks from regions");
  EXPECT_TRUE(hair->strandAt(0)->cage.value);
  EXPECT_FALSE(hair->strandAt(1)->cage.value);
  EXPECT_TRUE(top->cage.value);

  Ptr<Seed> seed = new Seed();
  seed->number_of_strands.value = 3;
  // A fixed seed makes the places of the new strands the same on every run.
  seedRandom15(11);
  currentScene->selLine.value = rowNamed("sub");
  // Setting ok calls this hook, while writing to a field's value does not, so the count is filled
  // in first and the hook is in place before ok is set. The former hook is put back so that later
  // edits do not run the hair tools.
  const auto previousAction = g_editorHooks.optionNodeAction;
  g_editorHooks.optionNodeAction = runHairToolAction;
  seed->ok.set(true);
  g_editorHooks.optionNodeAction = previousAction;
  EXPECT_FALSE(seed->ok.value) << "a push button keeps no value";
  EXPECT_EQ(hair->strandCount(), 6);
  EXPECT_EQ(rowNode(currentScene->selLine.value), sub) << "the lock stays selected above new strand rows";

  // The flags still select the lower quad. Of the six strands, s0 and the three seeded ones start
  // in it and go, which leaves s1 and s2.
  choose("sub", "delete strands in sel regions");
  ASSERT_EQ(hair->strandCount(), 2);
  EXPECT_EQ(hair->strandAt(0)->name, String("s1"));
  EXPECT_EQ(rowNode(currentScene->selLine.value), sub);
  choose("h", "delete unbound strands");
  EXPECT_EQ(hair->strandCount(), 1) << "s2 is held by no lock";
  expectSavedSceneReadsBackTheSame();
}

TEST_F(HairMenu, InsertStrandPointsGrowsEveryStrandOfTheLockAtItsPoint) {
  choose("top", "insert strand points");
  // The lock holds point 0 of each strand, so the new point falls between (i, 0, 0) and (i, 1, 0),
  // at (i, 0.5, 0). The height in dim and the count of cpIndex have to grow along with the points.
  // The held index stays 0, because the insertion comes after it.
  for (int i : {0, 1}) {
    const Strand& s = *hair->strandAt(i);
    EXPECT_EQ(s.point.value.count, 5);
    EXPECT_EQ(s.dim.value.y, 5.0f);
    EXPECT_EQ(s.cpIndex.value.count, 5);
    EXPECT_EQ(s.point.value[1u], (Vec3<float>{float(i), 0.5f, 0})) << "midway after the lock's point";
  }
  EXPECT_EQ(hair->strandAt(2)->point.value.count, 2) << "a strand the lock does not hold";
  EXPECT_EQ(top->scpi.value, (M_<int>{0, 0}));
  expectSavedSceneReadsBackTheSame();
}

// The strand's current point (the one its last grab chose) is attached to each top-level lock
// whose cage is shown, at the lock's surface point nearest it; the locks below take nothing.
TEST_F(HairMenu, AttachPointToLocksHoldsTheStrandsCurrentPointOnTheTopLocks) {
  Strand& loose = *hair->strandAt(2);
  loose.editPositions.data[0] = 1;  // (2, 1, 0): the top lock's point at (1, 0.5)
  const int subHeld = sub->attachmentCount();
  choose("s2", "attach point to locks");
  ASSERT_EQ(top->attachmentCount(), 3);
  EXPECT_EQ(top->strands[2u].get(), &loose);
  EXPECT_EQ(top->scpi.value[2u], 1);
  // The point at x = 2 lies at u = 1 on the lock, but the nearest sample is u = 0.995, which is x
  // = 1.99.
  EXPECT_NEAR(top->hole.value[2u].x, 0.995f, 1e-4f) << "the sampled grid stops short of 1";
  EXPECT_NEAR(top->hole.value[2u].y, 0.5f, 1e-4f);
  EXPECT_EQ(sub->attachmentCount(), subHeld);
  // The search runs from the strand's side: given the strand and its point number, it hands back
  // the lock that holds them and the place in that lock's list.
  Lock* lock = nullptr;
  int j = 0;
  EXPECT_TRUE(hair->findAttachment(&loose, 1, lock, j));
  expectSavedSceneReadsBackTheSame();

  top->cage.value = false;
  choose("s2", "attach point to locks");
  EXPECT_EQ(top->attachmentCount(), 3) << "a lock whose cage is hidden takes none";
}

// The first point becomes (-2, 0, 0), which is the old point 2, (2, 0, 0), with x negated. Sub
// changes in the same way and keeps its height of 1.
TEST_F(HairMenu, MirrorLockTurnsTheLockAndTheLocksBelowIt) {
  choose("top", "mirror lock");
  EXPECT_EQ(top->point.value[0u], (Vec3<float>{-2, 0, 0}));
  EXPECT_EQ(sub->point.value[0u], (Vec3<float>{-2, 0, 1}));
  expectSavedSceneReadsBackTheSame();
}

TEST_F(HairMenu, MergeLocksAppendsTheCopiedLocksBorderAndRegions) {
  // The copied row is the source and the chosen row the target. Sub's four border points follow
  // top's four, so its own quad moves from 0 to 3 up to 4 to 7, while the first quad keeps its
  // numbers because it names the border of the lock above. The source itself is left unchanged.
  copiedRow = rowNamed("sub");
  choose("top", "merge locks");
  EXPECT_EQ(top->border.value.count, 8);
  EXPECT_EQ(top->region.value, (M_<int>{-4, 0, 1, 2, 3, -4, 4, 5, 6, 7}));
  EXPECT_EQ(sub->border.value.count, 4);
  expectSavedSceneReadsBackTheSame();
}

// The program's global nodes for one test, the scene opened again after them; the scene outlives
// their release.
class HairMenuWithGlobals : public HairMenu {
 protected:
  void SetUp() override {
    HairMenu::SetUp();
    // Creating the globals also makes a current scene, so kScene is opened again on top of it and
    // the three pointers are fetched anew.
    createGlobalObjects();
    open(kScene);
    hair = dynamic_cast<Hair*>(rowNode(rowNamed("h")));
    top = dynamic_cast<Lock*>(rowNode(rowNamed("top")));
    sub = dynamic_cast<Lock*>(rowNode(rowNamed("sub")));
  }
  void TearDown() override {
    // Releasing the globals empties currentScene as well. This reference keeps the scene alive so
    // that it can be put back for the base TearDown.
    Ptr<Scene> scene = currentScene;
    releaseGlobalObjects();
    currentScene = scene;
    HairMenu::TearDown();
  }
};

TEST_F(HairMenuWithGlobals, TheThinnerCutsTheLocksLastStrandsBackToTheLock) {
  choose("top", "thinner");
  auto* thinner = dynamic_cast<Thinner*>(globalObject(NodeTypeId::Thinner));
  ASSERT_TRUE(thinner);
  ASSERT_TRUE(nodeControlPanel);
  EXPECT_EQ(nodeControlPanel->shownNode.get(), thinner) << "the Thinner shows in the node panel";
  // The count is taken from the end of the lock's list: with 1, only s1 is cut, to the single
  // point 0 that top holds, and s0 keeps its four points. A count of 3 exceeds the two holes and
  // must leave both strands as they are.
  thinner->number_of_strands.value = 1;
  thinner->ok.set(true);
  EXPECT_EQ(hair->strandAt(0)->point.value.count, 4);
  EXPECT_EQ(hair->strandAt(1)->point.value.count, 1) << "cut back to its point on the lock";
  thinner->number_of_strands.value = 3;
  thinner->ok.set(true);
  EXPECT_EQ(hair->strandAt(0)->point.value.count, 4) << "more strands than holes: nothing";
  expectSavedSceneReadsBackTheSame();
}

TEST_F(HairMenuWithGlobals, TheRingletGeneratorLaysOutTheChainOnEveryFieldSet) {
  choose("top", "ringlet generator");
  auto* ringlet = dynamic_cast<RingletGenerator*>(globalObject(NodeTypeId::RingletGenerator));
  ASSERT_TRUE(ringlet);
  const auto previousAction = g_editorHooks.optionNodeAction;
  // With this hook in place each field set lays the chain out again, without an ok. That is why
  // the clockwise set below is a real run that has to give the same points.
  g_editorHooks.optionNodeAction = runHairToolAction;
  ringlet->radius.set(0.2f);
  // Point 4 is the middle of the 3 x 3 points and so stands for the lock's centre. The offset
  // along the normal is compared without its sign, so either side of the top lock passes.
  const M_<Vec3<float>> laidOut = sub->point.value;
  // The top lock's centre (1, 1, 0), its normal along z: sub's centre 0.2 out and 0.125 along.
  const Vec3<float> centre = laidOut[4u];
  EXPECT_NEAR(std::hypot(centre.x - 1, centre.y - 1), 0.2f, 1e-4f);
  EXPECT_NEAR(std::fabs(centre.z), 0.125f, 1e-4f);
  ringlet->clockwise.set(true);
  EXPECT_EQ(sub->point.value, laidOut) << "clockwise is not read";
  g_editorHooks.optionNodeAction = previousAction;
  expectSavedSceneReadsBackTheSame();
}

// The locks the hair's handles edit are let go once they leave the tree: a deleted lock at once, every
// lock when another scene is opened.
TEST_F(HairMenu, TheEditedLocksAreLetGoWhenTheyLeaveTheTree) {
  hairEditing().currentLock = top;
  hairEditing().regionLock = sub;
  choose("sub", "delete");
  ASSERT_EQ(top->lock.value.count, 0);
  EXPECT_EQ(hairEditing().regionLock.get(), nullptr);
  EXPECT_EQ(hairEditing().currentLock.get(), top) << "a lock still in the tree stays current";
  // Loaded without open, so that the refresh itself has to rebuild the rows and notice that the
  // current lock has left the tree.
  load(kScene);
  refreshSceneTreeAndTitle();
  EXPECT_EQ(hairEditing().currentLock.get(), nullptr);
}

TEST_F(HairMenu, ABadRegionListIsRefusedBeforeAnyChange) {
  // Sub has border points 0 to 3, so the 7 in its own quad names none. The first command meets the
  // list on the chosen lock and the second on a child of the chosen lock. Both must stop before
  // they touch a strand or an attachment, and each leaves one message.
  sub->region.value = M_<int>{-4, 0, 1, 2, 3, -4, 0, 1, 2, 7};
  hairEditing().selectedRegionFlags = M_<bool>{true, true};
  choose("sub", "delete strands in sel regions");
  EXPECT_EQ(hair->strandCount(), 3);
  choose("top", "repeat lock map");
  EXPECT_EQ(sub->attachmentCount(), 0);
  ASSERT_EQ(messages.requests().size(), 2u) << "each refusal says why";
  EXPECT_EQ(messages.requests()[0].text, "Lock sub: the region list names a border point the lock lacks");
}

TEST_F(HairMenu, SeedingACutLockAndTheCornerSeeds) {
  // Sub holds no strands in the text, so the map first attaches point 1 of s0 and s1 to it.
  // Cutting sub then ends s0 before that point, and only point 0 is left.
  choose("top", "repeat lock map");
  choose("sub", "cut lock");
  EXPECT_EQ(top->lock.value.count, 0);
  EXPECT_EQ(hair->strandAt(0)->point.value.count, 1) << "cut to end before the lock";

  // The strands go from 3 to 7 and top's attachments from 2 to 6, four more of each. The second
  // command adds three strands but four attachments, so the two counts need not grow together.
  choose("h", "seed 5 strands");
  EXPECT_EQ(hair->strandCount(), 7);
  EXPECT_EQ(top->attachmentCount(), 6);
  choose("h", "seed");
  EXPECT_EQ(hair->strandCount(), 10);
  EXPECT_EQ(top->attachmentCount(), 10);
  expectSavedSceneReadsBackTheSame();
}

TEST_F(HairMenu, LocksAlongStrandsAndTubesToPatches) {
  // The one lock directly under the hair is joined by a new one for each of the three strands,
  // which makes 4.
  choose("h", "create locks from sel strands");
  EXPECT_EQ(hair->lock.value.count, 4) << "one chain per strand";
  expectSavedSceneReadsBackTheSame();
  // The save check has replaced the scene, so the hair and the model are looked up again before
  // their counts are compared.
  hair = dynamic_cast<Hair*>(rowNode(rowNamed("h")));
  auto* model = dynamic_cast<Quiltex*>(rowNode(rowNamed("m")));
  ASSERT_TRUE(hair && model);
  const int builds = model->build.value.count;
  choose("h", "convert to patch");
  EXPECT_EQ(model->build.value.count, builds + 3);
  expectSavedSceneReadsBackTheSame();
}

// The two inserted locks leave top with a single child, and sub now hangs below the second of
// them. The later steps therefore ask the tree for sub's parent and do not assume it is top.
TEST_F(HairMenu, LocksAreInsertedExtrudedAndSplitOff) {
  Ptr<InsertLock> insert = new InsertLock();
  insert->insertions.value = 2;
  currentScene->selLine.value = rowNamed("top");
  const auto previousAction = g_editorHooks.optionNodeAction;
  g_editorHooks.optionNodeAction = runHairToolAction;
  insert->ok.set(true);
  g_editorHooks.optionNodeAction = previousAction;
  ASSERT_EQ(top->lock.value.count, 1);
  EXPECT_NE(top->lock.value[0u].get(), sub) << "two new locks stand between top and sub";
  EXPECT_EQ(hair->strandAt(0)->point.value.count, 7);
  expectSavedSceneReadsBackTheSame();
  top = dynamic_cast<Lock*>(rowNode(rowNamed("top")));
  sub = dynamic_cast<Lock*>(rowNode(rowNamed("sub")));
  hair = dynamic_cast<Hair*>(rowNode(rowNamed("h")));

  // Selects sub's own quad for both the extrusion and the split. Each command is tried first
  // without the region mode bit 0x40000, where it must change nothing.
  hairEditing().selectedRegionFlags = M_<bool>{false, true};
  currentScene->selLine.value = rowNamed("sub");
  extrudePatch();
  EXPECT_EQ(sub->lock.value.count, 0) << "outside the region mode Ctrl E leaves a lock alone";
  currentScene->mode.value |= 0x40000;
  extrudePatch();
  ASSERT_EQ(sub->lock.value.count, 1) << "Ctrl E on a lock in the region mode extrudes its selected quad";
  EXPECT_EQ(currentScene->mode.value & 0x40000, 0) << "the region mode ends to move the new lock";

  choose("sub", "split lock");
  Lock* holder = dynamic_cast<Lock*>(sceneTreeParentNode(rowNamed("sub")));
  ASSERT_TRUE(holder);
  EXPECT_EQ(holder->lock.value.count, 1) << "outside the region mode nothing is split";
  // The extrusion cleared the bit, so it has to be set again for the split.
  currentScene->mode.value |= 0x40000;
  g_extrude = new Extrude();
  // A value other than zero, so that the check for 0 below shows that the split really resets the
  // distance.
  g_extrude->distance.value = 0.3f;
  choose("sub", "split lock");
  EXPECT_EQ(holder->lock.value.count, 2);
  EXPECT_EQ(currentScene->mode.value & 0x40000, 0) << "the region mode ends to move the new lock";
  EXPECT_EQ(g_extrude->distance.value, 0);
  EXPECT_EQ(g_extrude->rightCap.get(), sub);
  // The split lock is added as a sibling, right after sub in the parent's list, where an extruded
  // one becomes a child of sub.
  auto* made = dynamic_cast<Lock*>(holder->lock.value[1u].get());
  ASSERT_TRUE(made);
  Vec3<float> normal;
  // Three surface points 0.01 apart around the middle stand in for the tangent plane. Their order
  // fixes the sign of the normal, and the Extrude node must hold the opposite one.
  computeTriangleNormal(made->pointAtUV(0.49f, 0.5f), made->pointAtUV(0.5f, 0.5f),
                        made->pointAtUV(0.5f, 0.51f), normal);
  EXPECT_NEAR(std::fabs(normal.z), 1, 1e-4f) << "the new lock lies flat like its source";
  EXPECT_EQ(g_extrude->normal, (Vec3<float>{-normal.x, -normal.y, -normal.z}));
  EXPECT_EQ(selectedControlPoints.count, 9) << "the new lock's points are selected to move";
  // Both are globals, so the Extrude node and the selection of the new lock's points are dropped
  // before the scene is replaced.
  g_extrude.release();
  selectedControlPoints.resize(0);
  expectSavedSceneReadsBackTheSame();
}

// The same key does two things according to the selected row: on a lock it flips bit 0x40000 and
// changes the node panel to match, on the hair's row it must leave the bit alone.
TEST_F(HairMenu, AltROnALockTogglesTheRegionModeAndShowsTheRegionTool) {
  Ptr<Region> tool = new Region();
  hairEditing().regionTool = tool.get();
  currentScene->selLine.value = rowNamed("sub");
  resetRotationsOrRegion();
  EXPECT_NE(currentScene->mode.value & 0x40000, 0);
  ASSERT_TRUE(nodeControlPanel);
  EXPECT_EQ(nodeControlPanel->shownNode.get(), tool.get()) << "the Region tool shows while the mode is on";
  resetRotationsOrRegion();
  EXPECT_EQ(currentScene->mode.value & 0x40000, 0);
  EXPECT_EQ(nodeControlPanel->shownNode.get(), sub) << "then the selected lock again";

  currentScene->selLine.value = rowNamed("h");
  resetRotationsOrRegion();
  EXPECT_EQ(currentScene->mode.value & 0x40000, 0) << "on other rows the key resets the rotations";
  hairEditing().regionTool.release();
}

// A point of a lock's surface as a click in the 3D view gives it.
Vec2<float> clickAt(Lock& lock, float u, float v) {
  const Vec3<float> world = lock.pointAtUV(u, v);
  Vec3<float> view;
  // The surface point goes from world to view space and then through the picking projection in the
  // current perspective setting, so it lands in the coordinates that addLockStrokePoint takes.
  Matrix::transformPoint(view, worldToViewMatrix(*currentScene), world.x, world.y, world.z);
  return pickProjection(view, perspectiveView);
}

TEST_F(HairMenu, SInTheRegionModeArmsAStrokeWhoseTwoClicksCutThePair) {
  currentScene->selLine.value = rowNamed("sub");
  splitTriangleImmediate();
  EXPECT_FALSE(hairEditing().strokeArmed) << "outside the region mode S does not arm";
  currentScene->mode.value |= 0x40000;
  hairEditing().regionAidOffsets = M_<int>{0, 0};
  splitTriangleImmediate();
  ASSERT_TRUE(hairEditing().strokeArmed);
  // The two clicks at u = 0.5, on the edges v = 0 and v = 1, draw a line that halves the lock. The
  // first is only stored. The second cuts the single pair into two, so the list doubles from 10 to
  // 20 entries, and top's border gains two points, from 4 to 6. The result tells whether the
  // stroke used the click.
  EXPECT_TRUE(addLockStrokePoint(clickAt(*sub, 0.5f, 0)));
  EXPECT_EQ(sub->region.value.count, 10);
  EXPECT_TRUE(addLockStrokePoint(clickAt(*sub, 0.5f, 1)));
  EXPECT_FALSE(hairEditing().strokeArmed);
  EXPECT_EQ(sub->region.value.count, 20);
  EXPECT_EQ(top->border.value.count, 6);
  EXPECT_FALSE(addLockStrokePoint({0, 0})) << "a click after the cut is the view's again";
  currentScene->mode.value &= ~0x40000;
  expectSavedSceneReadsBackTheSame();
}

}  // namespace
