// The hair's spots on its attached strand points, their drag over the lock surface, and the border
// and region edits of a lock.

#include "builds/hair.h"
#include "aids/hair_aids.h"
#include "builds/hair_tools.h"
#include "core/control_point.h"
#include "core/global_lists.h"
#include "view/hover_state.h"
#include "nodes/option_tools.h"
#include "nodes/viewpoint.h"
#include "render/renderer.h"
#include "view/geometry_2d.h"
#include "nodes/appearance.h"
#include "nurbs/nurbs_patch.h"
#include "tests/aids/aid_fixture.h"
#include "tests/builds/hair_fixture.h"

namespace {

// Drives the hair and lock editing code on a small flat model and checks what it writes:
// attachment parameters, strand points, border points, region lists and the aid nodes under
// g_aidLineHolder. The tests set the shared editing state from hairEditing(), with the scene's
// scale, mode and selection, before they call a drag, a pick or showAid, since those calls take
// their target from it. A drag goes from view units to world units, then to the nearest lock
// point, and from there to the attachment or border point, the strand and mouseViewPosition.
// Because this state is global, TearDown resets it before the base fixture does its own cleanup.
class HairAids : public AidFixture {
 protected:
  void SetUp() override {
    AidFixture::SetUp();
    hair = new Hair();
    lock = flatLock();  // its point at (u, v) is (2u, 2v, 0)
    strand = new Strand();
    strand->point.value = M_<Vec3<float>>{{0, 0, 0}, {1, 1, 0}, {2, 2, 0}};
    strand->update();
    hair->strand.value.append(strand.get());
    hair->lock.value.append(lock.get());
    hair->update();
    // Parameters (0, 0) lie at world (0, 0, 0) and (0.5, 0.5) at (1, 1, 0), so both attachments
    // start exactly on strand points 0 and 1. Strand point 2 stays unattached, which the picking
    // test relies on.
    lock->appendAttachment(strand.get(), {0, 0}, 0);
    lock->appendAttachment(strand.get(), {0.5f, 0.5f}, 1);
  }
  void TearDown() override {
    resetHairEditing();
    perspectiveView = savedPerspective;
    selectionRectangle = {};
    AidFixture::TearDown();
  }
  // Region mode on the selected lock, whose parent row holds a lock P beside it (P's point at (u, v)
  // is (10 + 2u, 2v, 0)). The lock has the four corners of two quads as border points; P's four
  // corners feed both own quads: pair 0 the left one, pair 1 the right one.
  void twoRegions() {
    // The region mode is one bit of the scene's mode, so it is or-ed in and the other bits stay as
    // they were.
    currentScene->mode.value |= 0x40000;
    parent = flatLock({10, 0, 0});
    parent->border.value = M_<Vec2<float>>{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Border points 1 and 2 lie on the shared edge u = 0.5, which is world x = 1, and serve both
    // own quads. Points 4 and 5 add only the right edge.
    lock->border.value = M_<Vec2<float>>{{0, 0}, {0.5f, 0}, {0.5f, 1}, {0, 1}, {1, 0}, {1, 1}};
    // Read in fours, the polygons alternate between feeding and own: entries 0 to 3 index P's
    // border, 4 to 7 the lock's left quad, 8 to 11 P's border again, and 12 to 15 the lock's right
    // quad 1, 4, 5, 2. Polygon numbers 1 and 3 are therefore the own ones.
    lock->region.value = M_<int>{0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 1, 4, 5, 2};
    // P's row has to be added first, because its number is what places the lock's row under it.
    const int parentRow = addRow(parent.get(), 1);
    addRow(lock.get(), parentRow);
    select(lock.get());
  }
  Ptr<Lock> parent;
  // Initialised when the fixture is constructed, so it holds the value from before a test body
  // switches the perspective off.
  bool savedPerspective = perspectiveView;
  std::vector<Transform*> spots() {
    std::vector<Transform*> out;
    M_<Ptr<Node>>& children = g_aidLineHolder->children.value;
    // Child 0 is the line shape, so the walk starts at 1. The cast also drops the fan shapes of
    // the region aid, which are not Transforms.
    for (int i = 1; i < children.count; ++i)
      if (auto* spot = dynamic_cast<Transform*>(children.data[i].get())) out.push_back(spot);
    return out;
  }

  Ptr<Hair> hair;
  Ptr<Lock> lock;
  Ptr<Strand> strand;
};

TEST_F(HairAids, EveryAttachedPointHasASpotThatKeepsItsSizeOnScreen) {
  hairEditing().currentLock = lock.get();
  hairEditing().currentAttachment = 1;
  // A spot's scale is the inverse of the view scale: 1 / 2 gives 0.5 here, and 1 / 4 gives 0.25
  // further down.
  currentScene->viewScale = {2, 2, 2};
  hair->showAid();
  EXPECT_EQ(g_shownAid, g_aidLineHolder.get());
  std::vector<Transform*> shown = spots();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0]->translation.value, (Vec3<float>{0, 0, 0}));
  EXPECT_EQ(shown[1]->translation.value, (Vec3<float>{1, 1, 0}));
  EXPECT_EQ(ballOf(shown[0]), g_greenBall.get());
  EXPECT_EQ(ballOf(shown[1]), g_redBall.get());
  EXPECT_EQ(shown[0]->scale.value, (Vec3<float>{0.5f, 0.5f, 0.5f}));

  currentScene->viewScale = {4, 4, 4};
  hair->showAid();
  EXPECT_EQ(spots()[0]->scale.value, (Vec3<float>{0.25f, 0.25f, 0.25f})) << "twice the zoom, half the scale";

  lock->cage.value = false;
  hair->showAid();
  EXPECT_TRUE(spots().empty()) << "a lock whose cage is hidden shows no spots";
}

TEST_F(HairAids, ADragSlidesTheSpotOverTheLockAndTheStrandPointWithIt) {
  const int hairRow = addRow(hair.get(), 1);
  select(hair.get());
  ASSERT_EQ(currentScene->selLine.value, hairRow);
  hairEditing().currentLock = lock.get();
  hairEditing().currentAttachment = 1;
  currentScene->viewScale = {2, 2, 2};
  // The pointer at world (1.5, 0.5, 0.7): the nearest lock point is (1.5, 0.5, 0).
  hair->dragHandle(3, 1, 1.4f);
  // The lock is two units wide, so world x = 1.5 is u = 1.5 / 2 = 0.75, and y = 0.5 is v = 0.25.
  EXPECT_NEAR(lock->hole.value[1u].x, 0.75f, 2e-3f);
  EXPECT_NEAR(lock->hole.value[1u].y, 0.25f, 2e-3f);
  // The drag writes the surface point back in view units: world x = 1.5 times the scale 2 is 3,
  // while the pointer's depth of 1.4 is replaced by 0.
  EXPECT_NEAR(mouseViewPosition.x, 3, 1e-2f);
  EXPECT_NEAR(mouseViewPosition.z, 0, 1e-5f) << "the handle stays on the surface";
  EXPECT_NEAR(strand->point.value[1u].x, 1.5f, 1e-2f);
  EXPECT_NEAR(strand->point.value[1u].z, 0, 1e-5f);

  // Without a current attachment the drag moves nothing.
  resetHairEditing();
  // A copy taken by value, so the later comparison is with the parameters as they were before the
  // drag.
  const Vec2<float> before = lock->hole.value[1u];
  hair->dragHandle(0, 0, 0);
  EXPECT_EQ(lock->hole.value[1u], before);
}

TEST_F(HairAids, ASpotDragWritesTheStrandPointAsTheToolsAxesAllowWithItsSharedPoint) {
  Part& scalp = addTop("scalp", 0);
  scalp.model = model.get();
  hair->part.set(&scalp);
  // Read before the strand's points are appended, so it is the index of the first of them, and
  // strand point i maps to model point first + i.
  const int first = model->cp.value.count;
  for (const Vec3<float>& p : strand->point.value) model->cp.value.append(p);
  strand->cpIndex.value = M_<int>{first, first + 1, first + 2};
  // Holds the previous tool while a fresh one with known switches takes its place; the last line
  // of the test puts it back for later tests.
  Ptr<TransformCP> savedTool = g_transformCP;
  g_transformCP = new TransformCP();
  g_transformCP->yTug.value = false;
  addRow(hair.get(), 1);
  select(hair.get());
  hairEditing().currentLock = lock.get();
  hairEditing().currentAttachment = 1;
  currentScene->viewScale = {2, 2, 2};
  hair->dragHandle(3, 1, 1.4f);  // the nearest lock point is (1.5, 0.5, 0)
  EXPECT_NEAR(strand->point.value[1u].x, 1.5f, 1e-2f);
  // The surface point has y = 0.5, yet the strand point keeps its old 1. The attachment and the
  // strand point can therefore part when an axis is switched off.
  EXPECT_EQ(strand->point.value[1u].y, 1) << "the tool's y switch is off";
  EXPECT_NEAR(model->cp.value[unsigned(first + 1)].x, 1.5f, 1e-2f) << "the model's shared point moves too";
  EXPECT_EQ(strand->designPoint.value[1u], strand->point.value[1u]);
  g_transformCP = savedTool;
}

TEST_F(HairAids, WithAnotherRowSelectedASpotDragMovesTheSelectedPointsOntoTheHandle) {
  Ptr<TransformCP> savedTool = g_transformCP;
  g_transformCP = new TransformCP();
  const int hairRow = addRow(hair.get(), 1);
  addRow(lock.get(), hairRow);
  // With the lock's row selected instead of the hair's, the drag goes to the transform tool and
  // the selected control points, not to the attached strand point.
  select(lock.get());
  selectedControlPoints = M_<ControlPoint>{ControlPoint{strand.get(), 2}};
  selectedControlPointStarts = M_<Vec3<float>>{Vec3<float>{2, 2, 0}};
  hairEditing().currentLock = lock.get();
  hairEditing().currentAttachment = 1;
  currentScene->viewScale = {2, 2, 2};
  hair->dragHandle(3, 1, 1.4f);  // the nearest lock point is (1.5, 0.5, 0)
  EXPECT_NEAR(lock->hole.value[1u].x, 0.75f, 2e-3f) << "the attachment slides as always";
  const Vec3<float> moved = g_transformCP->translation.value;
  // The translation is the handle minus the first selected point's start: (1.5, 0.5, 0) - (2, 2,
  // 0) = (-0.5, -1.5, 0).
  EXPECT_NEAR(moved.x, -0.5f, 1e-2f) << "the first selected point's start goes onto the handle";
  EXPECT_NEAR(moved.y, -1.5f, 1e-2f);
  EXPECT_NEAR(moved.z, 0, 1e-5f);
  EXPECT_EQ(strand->point.value[1u], (Vec3<float>{1, 1, 0})) << "the attached point is not written directly";
  // The selection lists are global, and one entry points at this fixture's strand, so they are
  // emptied before the strand goes away.
  selectedControlPoints.resize(0);
  selectedControlPointStarts.resize(0);
  g_transformCP = savedTool;
}

TEST_F(HairAids, BorderPointsStartAtTheFourCornersThenCopyTheSelectedOne) {
  addBorderPoint(*lock);
  // The corners come row by row, not in order round the outline, so a polygon round the whole lock
  // would be 0, 1, 3, 2.
  EXPECT_EQ(lock->border.value, (M_<Vec2<float>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
  addBorderPoint(*lock);
  EXPECT_EQ(lock->border.value.count, 4) << "without a region-edited lock only an empty border grows";

  hairEditing().regionLock = lock.get();
  hairEditing().selectedBorderPoint = 2;
  addBorderPoint(*lock);
  ASSERT_EQ(lock->border.value.count, 5);
  // Selected point 2 is the corner (0, 1), and its copy is appended at the end, which leaves the
  // existing indices in the region list valid.
  EXPECT_EQ(lock->border.value[4u], (Vec2<float>{0, 1}));
  // Index 9 is past the five points; a point is still added, at (0, 0).
  hairEditing().selectedBorderPoint = 9;
  addBorderPoint(*lock);
  EXPECT_EQ(lock->border.value[5u], (Vec2<float>{0, 0}));

  hairEditing().selectedBorderPoint = 2;
  Region region;
  // Setting the field also writes through to the border point selected in the editing state.
  // Without a region-edited lock the set is refused and the field keeps its earlier value.
  region.borderPoint.set({0.3f, 0.4f});
  EXPECT_EQ(lock->border.value[2u], (Vec2<float>{0.3f, 0.4f})) << "the Region node edits the selected point";
  resetHairEditing();
  region.borderPoint.set({0.9f, 0.9f});
  EXPECT_EQ(region.borderPoint.value, (Vec2<float>{0.3f, 0.4f})) << "no region-edited lock: nothing changes";
}

TEST_F(HairAids, DeletingSelectedRegionsKeepsTheCornerCountOfTheOthers) {
  // A region list holds corner indices, four to a polygon until a negative entry -n sets n corners
  // for the polygons after it. There is one selection flag for each complete polygon, not for each
  // entry.
  struct Case {
    M_<int> region;
    M_<bool> selected;
    M_<int> kept;
  };
  // In the second case the deleted triangle is preceded by -3, so that entry must stay or the
  // remaining 3, 4, 5 would be read as an unfinished quad. In the third, the -4 before the deleted
  // quad stays for the quad that follows it.
  const Case cases[] = {
      {{0, 1, 2, 3, 4, 5, 6, 7}, {true, false}, {4, 5, 6, 7}},
      // The dropped first polygon carried the count the second relies on.
      {{-3, 0, 1, 2, 3, 4, 5}, {true, false}, {-3, 3, 4, 5}},
      {{-3, 0, 1, 2, -4, 0, 1, 2, 3, 4, 5, 6, 7}, {false, true, false}, {-3, 0, 1, 2, -4, 4, 5, 6, 7}},
      {{0, 1, 2, 3, 4, 5, 6, 7}, {true, true}, {}},
      {{0, 1, 2, 3, 4, 5}, {false}, {0, 1, 2, 3}},  // a polygon cut short goes
  };
  for (const Case& c : cases) {
    lock->region.value = c.region;
    hairEditing().selectedRegionFlags = c.selected;
    deleteSelectedRegions(*lock);
    EXPECT_EQ(lock->region.value, c.kept);
    // The flags are numbered by polygon, so they are dropped once a deletion has renumbered the
    // list.
    EXPECT_EQ(hairEditing().selectedRegionFlags.count, 0);
  }
}

TEST_F(HairAids, APickOnASpotMakesItsAttachmentCurrentAndAMissClearsIt) {
  perspectiveView = false;
  // This is the place of attachment 1, at parameters (0.5, 0.5).
  mouseViewPosition = {1, 1, 0};
  EXPECT_TRUE(pickHairAttachmentSpot(*hair));
  EXPECT_EQ(hairEditing().currentLock.get(), lock.get());
  EXPECT_EQ(hairEditing().currentAttachment, 1);

  mouseViewPosition = {5, 5, 0};
  EXPECT_FALSE(pickHairAttachmentSpot(*hair));
  EXPECT_EQ(hairEditing().currentLock.get(), nullptr);

  // The strand's first edit position names its selected point. Point 0 leads to attachment 0,
  // while point 2 has no attachment and gives false.
  strand->editPositions[0u] = 0;
  EXPECT_TRUE(selectAttachmentOfStrandPoint(*hair, *strand));
  EXPECT_EQ(hairEditing().currentAttachment, 0);
  strand->editPositions[0u] = 2;
  EXPECT_FALSE(selectAttachmentOfStrandPoint(*hair, *strand));
}

TEST_F(HairAids, TheAttachmentStrandOfTheHairsIndexBecomesTheSelectedRow) {
  Ptr<Strand> other = new Strand();
  addRow(hair.get(), 1);
  const int strandRow = addRow(strand.get(), 2);
  // The first strand has no row and the second has one, so the hair's index decides between a
  // found row and -1.
  hair->attachmentStrands = M_<Ptr<Strand>>{other.get(), strand.get()};
  (*hair->fieldInts())[0u] = 1;
  selectAttachmentStrandRow(*hair);
  EXPECT_EQ(currentScene->selLine.value, strandRow);
  (*hair->fieldInts())[0u] = 0;
  selectAttachmentStrandRow(*hair);
  EXPECT_EQ(currentScene->selLine.value, -1) << "a strand no row shows selects none";
  (*hair->fieldInts())[0u] = 5;
  selectAttachmentStrandRow(*hair);
  EXPECT_EQ(currentScene->selLine.value, -1) << "an index past the list selects none";
}

TEST_F(HairAids, TheRegionAidDrawsEachPairOverItsFeedingAndOwnBorders) {
  twoRegions();
  // Polygon 1 is the lock's own left quad, the only one that should land in the red shape.
  hairEditing().selectedRegionFlags = M_<bool>{false, true, false, false};
  lock->showAid();
  EXPECT_EQ(g_shownAid, g_aidLineHolder.get());
  auto* lines = dynamic_cast<IndexedLineSet*>(g_aidLineShape->geometry.value.get());
  // P's four border points first (coordinates 0 to 3), then the lock's six (from 4 on).
  EXPECT_EQ(lines->coordIndex.value,
            (M_<int>{0, 1, 2, 3, 0, -1, 4, 5, 6, 7, 4, -1, 0, 1, 2, 3, 0, -1, 5, 8, 9, 6, 5, -1}));
  const M_<Vec3<float>>& points = dynamic_cast<Coordinate*>(lines->coord.value.get())->point.value;
  ASSERT_EQ(points.count, 10);
  EXPECT_EQ(points[2u], (Vec3<float>{12, 2, 0})) << "a feeding polygon lies on the feeding lock";
  EXPECT_EQ(points[6u], (Vec3<float>{1, 2, 0})) << "a border point sits on the lock surface";
  // One entry per polygon, added to its border indices to get coordinate indices: 0 for P's points
  // and 4 for the lock's, which follow P's four. A polygon that is not drawn has -1.
  EXPECT_EQ(hairEditing().regionAidOffsets, (M_<int>{0, 4, 0, 4}));

  // Every polygon a fan round its centre, in the red shape while selected and the cyan one otherwise.
  M_<Ptr<Node>>& children = g_aidLineHolder->children.value;
  ASSERT_EQ(children.count, 1 + 10 + 2) << "the line shape, one spot per border point, the two fan shapes";
  struct Fans {
    M_<int> indices;
    M_<Vec3<float>> points;
    Color3f colour;
  };
  // The casts are to references, so a child of an unexpected type throws instead of giving a null
  // pointer.
  auto fansOf = [&](int child) {
    auto& shape = dynamic_cast<Shape&>(*children.data[child]);
    auto& faces = dynamic_cast<IndexedFaceSet&>(*shape.geometry.value);
    auto& look = dynamic_cast<Appearance&>(*shape.appearance.value);
    return Fans{faces.coordIndex.value, dynamic_cast<Coordinate&>(*faces.coord.value).point.value,
                dynamic_cast<Material&>(*look.material.value).emissiveColor.value};
  };
  const Fans others = fansOf(11), selected = fansOf(12);
  EXPECT_EQ(others.colour, (Color3f{0, 1, 1}));
  EXPECT_EQ(selected.colour, (Color3f{1, 0, 0}));
  EXPECT_EQ(others.indices.count, 3 * 4 * 4) << "four triangles for each of three quads";
  // Point 0 is the centre and 1 to 4 are the corners. The centre is the mean of (0, 0), (1, 0),
  // (1, 2) and (0, 2), and the last triangle wraps round to corner 1.
  ASSERT_EQ(selected.points.count, 5);
  EXPECT_EQ(selected.points[0u], (Vec3<float>{0.5f, 1, 0})) << "the selected own quad's centre";
  EXPECT_EQ(selected.indices, (M_<int>{0, 1, 2, -1, 0, 2, 3, -1, 0, 3, 4, -1, 0, 4, 1, -1}));

  currentScene->mode.value &= ~0x40000;
  // Cleared so that the check below sees what this call shows and not the holder left by the
  // region aid.
  g_shownAid = nullptr;
  lock->showAid();
  EXPECT_NE(g_shownAid, g_aidLineHolder.get()) << "outside the region mode a lock shows the cage";
}

TEST_F(HairAids, WithoutAFeedingLockOnlyTheOwnPolygonsAreDrawnAndBadIndicesDrawNothing) {
  twoRegions();
  currentScene->selLine.value = 1;  // the lock's aid shown for another row: no parent lock feeds it
  lock->showAid();
  auto* lines = dynamic_cast<IndexedLineSet*>(g_aidLineShape->geometry.value.get());
  // With no feeding points in front, the lock's own border indices are used unshifted, and the
  // feeding polygons keep their numbers with offset -1.
  EXPECT_EQ(lines->coordIndex.value, (M_<int>{0, 1, 2, 3, 0, -1, 1, 4, 5, 2, 1, -1}));
  EXPECT_EQ(hairEditing().regionAidOffsets, (M_<int>{-1, 0, -1, 0}));

  // An own polygon naming a border point the lock lacks keeps its number but draws nothing.
  select(lock.get());
  lock->region.value = M_<int>{0, 1, 2, 3, 0, 1, 2, 9};
  lock->showAid();
  EXPECT_EQ(hairEditing().regionAidOffsets, (M_<int>{0, -1}));
  // The pointer was taken before this second showAid, so the check relies on the aid refilling the
  // same line set.
  EXPECT_EQ(lines->coordIndex.value, (M_<int>{0, 1, 2, 3, 0, -1}));
  EXPECT_EQ(spots().size(), 4u) << "the lock's own border points are not needed by any drawn polygon";
}

TEST_F(HairAids, ARectangleInsideOneFanTriangleSelectsThatPolygonOnly) {
  twoRegions();
  perspectiveView = false;
  lock->showAid();
  // Inside the left own quad's fan triangle (centre (0.5, 1), (0, 0), (1, 0)), touching none of its
  // edges: only the rectangle's corner inside the triangle finds it.
  selectionRectangle = {0.45f, 0.3f, 0, 0.55f, 0.2f, 0};
  // At y = 0.3 the triangle spans x from 0.15 to 0.85, so the rectangle from 0.45 to 0.55 lies
  // wholly inside it.
  selectRegionsInRectangle(*lock);
  EXPECT_EQ(hairEditing().selectedRegionFlags, (M_<bool>{false, true, false, false}));
  // One crossing the shared edge x = 1 selects both own quads.
  selectionRectangle = {0.9f, 1.1f, 0, 1.1f, 0.9f, 0};
  selectRegionsInRectangle(*lock);
  EXPECT_EQ(hairEditing().selectedRegionFlags, (M_<bool>{false, true, false, true}));
  // One over both locks selects every polygon, and deleting them empties the list.
  selectionRectangle = {-1, 3, 0, 13, -1, 0};
  selectRegionsInRectangle(*lock);
  EXPECT_EQ(hairEditing().selectedRegionFlags, (M_<bool>{true, true, true, true}));
  deleteSelectedRegions(*lock);
  EXPECT_EQ(lock->region.value.count, 0);
}

TEST_F(HairAids, ABorderPointDragSlidesItOverTheRegionEditedLock) {
  twoRegions();
  hairEditing().regionLock = lock.get();
  // Border point 1 is a corner of both own quads, so moving it reshapes both regions.
  hairEditing().selectedBorderPoint = 1;
  currentScene->viewScale = {2, 2, 2};
  lock->dragHandle(1.5f, 3, 2);  // world (0.75, 1.5, 1): the lock point (0.75, 1.5, 0)
  // World (0.75, 1.5) divided by the lock's size of 2 gives (0.375, 0.75).
  EXPECT_NEAR(lock->border.value[1u].x, 0.375f, 2e-3f);
  EXPECT_NEAR(lock->border.value[1u].y, 0.75f, 2e-3f);
  EXPECT_NEAR(mouseViewPosition.z, 0, 1e-5f);

  // At the drag's end the Region tool shows the point through its field.
  Ptr<Region> tool = new Region();
  hairEditing().regionTool = tool.get();
  showSelectedBorderPointInRegionTool();
  EXPECT_EQ(tool->borderPoint.value, lock->border.value[1u]);
  hairEditing().selectedBorderPoint = 9;
  // Moves the point away from the value the tool already shows, so an unwanted refresh would make
  // the two equal and be noticed.
  lock->border.value[1u] = {0.1f, 0.1f};
  showSelectedBorderPointInRegionTool();
  EXPECT_NE(tool->borderPoint.value, lock->border.value[1u]) << "a point the border lacks shows nothing";
  hairEditing().regionTool.release();
}

}  // namespace
