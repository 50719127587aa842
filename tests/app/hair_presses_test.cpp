// The hair's handles in the running shell, through the 3D view's hover, press, drag and release: a
// Hair's spot is grabbed and slides over its lock (a double click selects the strand's row), a
// Lock's border point in the region mode is found by the hover and dragged, a Shift press there
// starts a rubber band drawn in the region aid, and an armed stroke takes the next two clicks.

#include <gtest/gtest.h>

#include <cmath>

#include "aids/visual_aids.h"
#include "app/editor_hooks.h"
#include "app/key_binding_tables.h"
#include "app/main_window_proc.h"
#include "builds/hair.h"
#include "builds/hair_tools.h"
#include "commands/transform_cp_update.h"
#include "core/edit_mode.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "core/program_state.h"
#include "modelling/hair_region_commands.h"
#include "nodes/geometry_data.h"
#include "nodes/indexed_geometry.h"
#include "nodes/option_tools.h"
#include "nodes/settings.h"
#include "nodes/shape.h"
#include "nodes/visual_aid.h"
#include "render/gizmo_scene.h"
#include "tests/app/identity_view.h"
#include "tests/app/shell_input.h"
#include "tests/builds/hair_fixture.h"
#include "tests/modelling/key_and_menu_presses.h"
#include "tests/model/patch_model.h"
#include "ui/scene_tree_list.h"
#include "view/edit_drag_state.h"
#include "view/geometry_2d.h"
#include "view/hover_state.h"
#include "view/scene_pick.h"
#include "view/view_camera.h"

namespace {

// The view shows the view point (x, y) at pixel (320 + 320 x, 240 - 240 y) (tests/app/identity_view.h).
// A hair whose lock L lies flat with its point at (u, v) at (0.2 u, 0.2 v, 0); its strand's first
// point is attached to L at (0.25, 0.25), the spot at (0.05, 0.05).
class HairPresses : public ShellInput, public PatchModel {
 protected:
  void SetUp() override {
    ShellInput::SetUp();
    useIdentityOrthographicView();
    savedHooks = g_editorHooks;
    installEditorHooks();  // the armed stroke takes its clicks through the tool-press hook
    installVisualAids();
    installPickHooks();
    g_editorHooks.isDoubleClick = isDoubleClickNow;
    if (!settingsNode) settingsNode = new Settings;
    gizmosBuilt = bool(g_aidLineHolder);  // a test before may have run the start-up
    buildGizmoScene();
    g_clock += 10;  // no press of an earlier test makes a double click
    hair = new Hair();
    lock = flatLock({0, 0, 0}, 0.1f);
    strand = new Strand();
    strand->point.value = M_<Vec3<float>>{{0.05f, 0.05f, 0}, {0.05f, 0.3f, 0}};
    strand->update();
    hair->strand.value.append(strand.get());
    hair->lock.value.append(lock.get());
    lock->model = model.get();
    model->build.value.append(hair.get());
    hair->update();
    lock->appendAttachment(strand.get(), {0.25f, 0.25f}, 0);
    currentScene->children.value.append(model.get());
    prepare();
  }
  void TearDown() override {
    resetViewPointer();
    g_editorHooks = savedHooks;
    resetHairEditing();
    hairEditing().regionTool.release();
    selectedControlPoints.resize(0);
    selectedControlPointStarts.resize(0);
    selectionRectangle = {};
    g_shownAid = nullptr;
    if (!gizmosBuilt) releaseGizmoScene();
    resetUserInterface();
    ShellInput::TearDown();
    sceneTreeRows.releaseStorage();
    visibleSceneTreeRows.releaseStorage();
  }
  void select(Node& node, int mode) {
    rebuildSceneTreeList();
    selectSceneTreeRowOf(&node);
    currentScene->mode.value = mode;
    refreshSelectedVisualAid();
  }
  // L gets a parent lock P beside it (P's point at (u, v) is (1 + 0.2 u, 1 + 0.2 v, 0), or from the
  // given place) and two own
  // quads, the left and right halves, both fed by P's whole square; L is selected in the region mode.
  void regionsOnALockWithAParent(Vec3<float> parentPlace = {1, 1, 0}) {
    parent = flatLock(parentPlace, 0.1f);
    parent->border.value = M_<Vec2<float>>{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    lock->border.value = M_<Vec2<float>>{{0, 0}, {0.5f, 0}, {0.5f, 1}, {0, 1}, {1, 0}, {1, 1}};
    lock->region.value = M_<int>{0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 1, 4, 5, 2};
    parent->model = model.get();
    hair->lock.value.resize(0);
    hair->lock.value.append(parent.get());
    parent->lock.value.append(lock.get());
    hair->update();
    prepare();
    select(*lock, kModellingModeBit | kRegionModeBit);
  }
  static int pixelX(float x) { return int(std::lround(320 + 320 * x)); }
  static int pixelY(float y) { return int(std::lround(240 - 240 * y)); }
  static void moveTo(float x, float y) { mouse(WindowEventKind::mouseMove, pixelX(x), pixelY(y)); }
  static void press(float x, float y) {
    moveTo(x, y);
    mouse(WindowEventKind::buttonDown, pixelX(x), pixelY(y));
  }
  static void release(float x, float y) { mouse(WindowEventKind::buttonUp, pixelX(x), pixelY(y)); }
  static void drag(float x0, float y0, float x1, float y1) {
    press(x0, y0);
    moveTo((x0 + x1) / 2, (y0 + y1) / 2);
    moveTo(x1, y1);
    release(x1, y1);
  }
  static IndexedLineSet& aidLines() { return dynamic_cast<IndexedLineSet&>(*g_aidLineShape->geometry.value); }

  EditorHooks savedHooks;
  bool gizmosBuilt = false;
  Ptr<Hair> hair;
  Ptr<Lock> lock, parent;
  Ptr<Strand> strand;
};

TEST_F(HairPresses, APressGrabsTheSpotUnderTheMouseAndItsDragSlidesItOverTheLock) {
  select(*hair, kModellingModeBit);
  press(0.05f, 0.05f);
  EXPECT_EQ(hairEditing().currentLock.get(), lock.get());
  EXPECT_EQ(hairEditing().currentAttachment, 0);
  EXPECT_EQ((*hair->fieldInts())[0u], 0) << "the spot's handle index";
  EXPECT_TRUE(editDragActive);
  moveTo(0.1f, 0.08f);
  moveTo(0.15f, 0.1f);  // the lock's point at (0.75, 0.5)
  release(0.15f, 0.1f);
  EXPECT_NEAR(lock->hole.value[0u].x, 0.75f, 6e-3f);
  EXPECT_NEAR(lock->hole.value[0u].y, 0.5f, 6e-3f);
  EXPECT_NEAR(strand->point.value[0u].x, 0.15f, 1e-3f)
      << "the hair's row is selected: the strand point follows";
  EXPECT_NEAR(strand->point.value[0u].y, 0.1f, 1e-3f);

  // A press beside every spot clears the current attachment and drags nothing.
  g_clock += 10;
  drag(0.5f, 0.5f, 0.6f, 0.6f);
  EXPECT_EQ(hairEditing().currentLock.get(), nullptr);
  EXPECT_NEAR(lock->hole.value[0u].x, 0.75f, 6e-3f);
}

TEST_F(HairPresses, ADoubleClickOnASpotSelectsTheRowOfItsStrand) {
  select(*hair, kModellingModeBit);
  int strandRow = -1;
  for (int i = 0; i < sceneTreeRows.count; ++i)
    if (sceneTreeRows.data[i].node.get() == strand.get()) strandRow = i;
  ASSERT_GE(strandRow, 0);
  press(0.05f, 0.05f);
  release(0.05f, 0.05f);
  EXPECT_EQ(selectedNodeIfAny(), hair.get()) << "one click grabs the spot";
  press(0.05f, 0.05f);
  release(0.05f, 0.05f);
  EXPECT_EQ(currentScene->selLine.value, strandRow);
}

TEST_F(HairPresses, GrabbingAStrandPointMakesItsAttachmentTheCurrentOne) {
  strand->cage.value = true;
  select(*strand, kModellingModeBit | kStrandPointsModeBit);
  moveTo(0.05f, 0.05f);
  ASSERT_EQ(dragTarget.get(), strand.get());
  press(0.05f, 0.05f);
  release(0.05f, 0.05f);
  EXPECT_EQ(strand->editPositions[0u], 0);
  EXPECT_EQ(hairEditing().currentLock.get(), lock.get());
  EXPECT_EQ(hairEditing().currentAttachment, 0);
}

// A strand's point and a lock's point drag as a patch's: the strand's while its row lies inside the
// hair, the lock's outside the region mode.
TEST_F(HairPresses, StrandAndLockPointsDragLikePatchPoints) {
  struct ToolForTheTest {
    Ptr<TransformCP> saved = g_transformCP;
    ToolForTheTest() { g_transformCP = new TransformCP(); }
    ~ToolForTheTest() { g_transformCP = saved; }
  } tool;
  installTransformCPHooks();  // the fixture puts the hooks back
  constexpr float kPixel = 1.0f / 320 + 1e-4f;  // the mouse lands on whole pixels
  strand->cage.value = true;
  select(*strand, kModellingModeBit | kStrandPointsModeBit);
  moveTo(0.05f, 0.3f);
  ASSERT_EQ(dragTarget.get(), strand.get());
  drag(0.05f, 0.3f, 0.12f, 0.35f);
  EXPECT_NEAR(strand->designPoint.value[1u].x, 0.12f, kPixel);
  EXPECT_NEAR(strand->designPoint.value[1u].y, 0.35f, kPixel);

  select(*lock, kModellingModeBit);
  moveTo(0.2f, 0.2f);  // the lock's far corner
  ASSERT_EQ(dragTarget.get(), lock.get());
  g_clock += 10;
  drag(0.2f, 0.2f, 0.3f, 0.25f);
  EXPECT_NEAR(lock->designPoint.value[8u].x, 0.3f, kPixel);
  EXPECT_NEAR(lock->designPoint.value[8u].y, 0.25f, kPixel);
}

// With the transform tool selecting whole objects, a press on a lock takes the lock with the strand
// ends that hang from it (the points past each strand's attachment), and the drag carries them along.
TEST_F(HairPresses, InSelectObjectModeALockIsGrabbedWithTheStrandEndsHangingFromIt) {
  struct ToolForTheTest {
    Ptr<TransformCP> saved = g_transformCP;
    ToolForTheTest() {
      g_transformCP = new TransformCP();
      g_transformCP->selectObject.value = true;
    }
    ~ToolForTheTest() { g_transformCP = saved; }
  } tool;
  installTransformCPHooks();
  constexpr float kPixel = 1.0f / 320 + 1e-4f;
  select(*lock, kModellingModeBit);
  moveTo(0.2f, 0.2f);  // the lock's far corner
  ASSERT_EQ(dragTarget.get(), lock.get());
  press(0.2f, 0.2f);
  ASSERT_EQ(selectedControlPoints.count, 10) << "nine lock points and the strand's point past its attachment";
  EXPECT_EQ(selectedControlPoints.data[9].node, strand.get());
  EXPECT_EQ(selectedControlPoints.data[9].index, 1);
  moveTo(0.25f, 0.22f);
  moveTo(0.3f, 0.25f);
  release(0.3f, 0.25f);
  EXPECT_NEAR(lock->designPoint.value[8u].x, 0.3f, kPixel);
  EXPECT_NEAR(lock->designPoint.value[8u].y, 0.25f, kPixel);
  EXPECT_NEAR(strand->designPoint.value[1u].x, 0.15f, kPixel) << "the strand's end moved with the lock";
  EXPECT_NEAR(strand->designPoint.value[1u].y, 0.35f, kPixel);
}

TEST_F(HairPresses, InTheRegionModeTheHoverFindsABorderPointAndItsDragSlidesIt) {
  Ptr<Region> tool = new Region();
  hairEditing().regionTool = tool.get();
  regionsOnALockWithAParent();
  moveTo(0.1f, 0);  // L's border point 1, (0.5, 0)
  EXPECT_TRUE(pointUnderMouse);
  EXPECT_EQ(dragTarget.get(), lock.get());
  EXPECT_EQ(hoveredPointIndex, 1);
  press(0.1f, 0);
  EXPECT_EQ(hairEditing().regionLock.get(), lock.get());
  EXPECT_EQ(hairEditing().selectedBorderPoint, 1);
  EXPECT_EQ(tool->borderPoint.value, (Vec2<float>{0.5f, 0})) << "the Region tool shows the grabbed point";
  moveTo(0.13f, 0.03f);
  moveTo(0.15f, 0.05f);  // L's point at (0.75, 0.25)
  release(0.15f, 0.05f);
  EXPECT_NEAR(lock->border.value[1u].x, 0.75f, 6e-3f);
  EXPECT_NEAR(lock->border.value[1u].y, 0.25f, 6e-3f);
  EXPECT_EQ(tool->borderPoint.value, lock->border.value[1u]) << "and the moved point after the release";
  EXPECT_EQ(parent->border.value[1u], (Vec2<float>{1, 0})) << "the feeding lock's points stay";

  // Away from every border point nothing is hovered and a press grabs nothing.
  moveTo(0.6f, 0.6f);
  EXPECT_FALSE(pointUnderMouse);
}

// B arms the break; the next press on a border point gives the point a copy that takes over its
// references on the lock's own side (the feeding side names the parent's points) and is selected.
TEST_F(HairPresses, BThenAPressOnABorderPointBreaksItOff) {
  Ptr<Region> tool = new Region();
  hairEditing().regionTool = tool.get();
  regionsOnALockWithAParent();
  fillInitialKeyMaps();
  registerShortcutKeys();
  pressKeyWithModifiers('B');
  EXPECT_TRUE(hairEditing().breakRequested);
  EXPECT_EQ(lock->border.value.count, 6) << "the key alone changes no point";
  press(0.1f, 0);  // L's border point 1, (0.5, 0)
  release(0.1f, 0);
  ASSERT_EQ(lock->border.value.count, 7);
  EXPECT_EQ(lock->border.value[6u], (Vec2<float>{0.5f, 0}));
  EXPECT_EQ(lock->region.value, (M_<int>{0, 1, 2, 3, 0, 6, 2, 3, 0, 1, 2, 3, 6, 4, 5, 2}));
  EXPECT_EQ(hairEditing().selectedBorderPoint, 6);
  EXPECT_FALSE(hairEditing().breakRequested) << "one press takes the request";

  press(0.1f, 0);
  release(0.1f, 0);
  EXPECT_EQ(lock->border.value.count, 7) << "a later press only grabs";
}

// A region polygon pair built by hand: each pressed border point waits until Ctrl C adds it to the
// Region tool's list (once), and Q appends the list, after minus its count, to the lock's regions:
// first three of the parent's points (the feeding side), then three of the lock's own. The region
// aid then draws the new pair too.
TEST_F(HairPresses, CtrlCTakesThePressedBorderPointsAndQAppendsThemAsARegionPolygon) {
  Ptr<Region> tool = new Region();
  hairEditing().regionTool = tool.get();
  regionsOnALockWithAParent({-0.5f, -0.5f, 0});
  fillInitialKeyMaps();
  registerShortcutKeys();
  const M_<int> before = lock->region.value;
  const int polygonsDrawn = hairEditing().regionAidOffsets.count;
  pressKeyWithModifiers('Q');
  EXPECT_EQ(lock->region.value, before) << "nothing taken, nothing appended";
  auto pressAndCopy = [](float x, float y) {
    press(x, y);
    release(x, y);
    pressKeyWithModifiers('C', true);
  };
  pressAndCopy(-0.5f, -0.5f);  // P's border point 0, (0, 0)
  pressAndCopy(-0.3f, -0.5f);  // P's 1, (1, 0)
  pressKeyWithModifiers('C', true);  // nothing pending: P's 1 is not taken twice
  pressAndCopy(-0.3f, -0.3f);  // P's 2, (1, 1)
  EXPECT_EQ(hairEditing().regionLock.get(), parent.get());
  pressKeyWithModifiers('Q');
  EXPECT_TRUE(hairEditing().pendingRegionEntries.count == 0) << "Q empties the list";
  pressAndCopy(0.1f, 0);  // L's 1, (0.5, 0)
  pressAndCopy(0.2f, 0);  // L's 4, (1, 0)
  press(0.2f, 0.2f);  // L's 5, (1, 1), left pending: only what Ctrl C took goes in
  release(0.2f, 0.2f);
  pressKeyWithModifiers('Q');
  M_<int> expected = before;
  for (int entry : {-3, 0, 1, 2, -2, 1, 4}) expected.append(entry);
  EXPECT_EQ(lock->region.value, expected);
  EXPECT_EQ(parent->region.value.count, 0) << "the selected lock takes the polygons, not the pressed one";
  EXPECT_EQ(hairEditing().regionAidOffsets.count, polygonsDrawn + 2) << "the aid draws both new polygons";
  pressKeyWithModifiers('Q');
  EXPECT_EQ(lock->region.value, expected) << "a second Q has nothing to add";
}

TEST_F(HairPresses, AShiftPressOnABorderPointStartsABandDrawnInTheRegionAid) {
  regionsOnALockWithAParent();
  const int drawn = aidLines().coordIndex.value.count;
  keyDown(vkShift, vkLeftShift);
  press(0.1f, 0);
  moveTo(0.15f, 0.1f);
  EXPECT_EQ(hairEditing().regionLock.get(), nullptr) << "Shift starts a band, not a drag";
  const M_<int>& indices = aidLines().coordIndex.value;
  ASSERT_EQ(indices.count, drawn + 5);
  const int first = indices[unsigned(drawn)];
  EXPECT_EQ(indices[unsigned(drawn + 4)], first) << "the rectangle closes on its first corner";
  const M_<Vec3<float>>& points = dynamic_cast<Coordinate&>(*aidLines().coord.value).point.value;
  EXPECT_NEAR(points[unsigned(first)].x, 0.1f, 1e-5f);
  EXPECT_NEAR(points[unsigned(first + 1)].x, 0.15f, 1e-5f);
  EXPECT_NEAR(points[unsigned(first + 1)].y, 0.1f, 1e-5f);
  release(0.15f, 0.1f);
  keyUp(vkShift, vkLeftShift);
  EXPECT_EQ(aidLines().coordIndex.value.count, drawn) << "released, the region aid drops the rectangle";
  const M_<bool>& flags = hairEditing().selectedRegionFlags;
  ASSERT_EQ(flags.count, 4);
  EXPECT_TRUE(flags[3u]) << "the right own quad lies under the band";
  EXPECT_FALSE(flags[0u] || flags[2u]) << "the feeding quads lie far away";
}

TEST_F(HairPresses, AnArmedStrokeTakesTheNextTwoClicksAndCutsTheRegions) {
  regionsOnALockWithAParent();
  startLockRegionStroke();
  ASSERT_TRUE(hairEditing().strokeArmed);
  const M_<int> before = lock->region.value;
  press(0.05f, 0);  // on the bottom edge of L's left quad, halfway across it
  release(0.05f, 0);
  EXPECT_TRUE(hairEditing().strokeArmed);
  EXPECT_EQ(hairEditing().stroke.count, 1);
  press(0.05f, 0.2f);  // on its top edge
  release(0.05f, 0.2f);
  EXPECT_FALSE(hairEditing().strokeArmed);
  EXPECT_NE(lock->region.value, before) << "the stroke across the left quad cut its pair";
}

}  // namespace
