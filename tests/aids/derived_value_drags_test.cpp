// The drags of handles that stand for derived values, through each node's dragHandle (the path the
// 3D view's drag step takes). The view is the identity: a view point is the same world point.

#include "aids/derived_value_drags.h"

#include <cmath>
#include <numbers>

#include "anim/anim.h"
#include "anim/nik_interpolator.h"
#include "builds/bendy_lathe.h"
#include "builds/color_sweep.h"
#include "builds/nurbs_lathe.h"
#include "builds/ring_build.h"
#include "core/held_keys.h"
#include "effects/tugs.h"
#include "model/stem.h"
#include "nodes/deformers.h"
#include "tests/aids/aid_fixture.h"
#include "tests/core/vector_checks.h"
#include "view/cc_lathe_segments.h"
#include "view/edit_drag_state.h"
#include "view/handle_grabs.h"
#include "view/view_mapping.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

class DerivedValueDrags : public AidFixture {
 protected:
  // These globals outlive a test. A left Shift still held or a ring handle still grabbed would
  // change the next test's drag, and a stale handleDragMoved would satisfy its check without any
  // drag.
  void TearDown() override {
    heldKeys().clear();
    handleDragMoved = false;
    grabbedRingBuildHandle = 0;
    grabbedRingHandle = 0;
    AidFixture::TearDown();
  }
  // Which entry holds the selection depends on the node: the ring, the lathes and the sweep take
  // their vertex, ring or stop from entry 0, a BendyLathe takes its ring from entry 2, and the
  // track takes its grabbed value from entry 1.
  static void setEntry(Node& node, int entry, int value) { (*node.fieldInts())[unsigned(entry)] = value; }
};

TEST(AngleOfVec2, IsTheSignedAngleFromXAndZeroForAZeroVector) {
  // A half turn counts as +pi, and the zero vector, which has no direction, gives 0 rather than a
  // NaN.
  const struct {
    Vec2<float> v;
    float angle;
  } cases[] = {{{2, 0}, 0},         {{0, 3}, kPi / 2},   {{-1, 0}, kPi},
               {{0, -1}, -kPi / 2}, {{1, -1}, -kPi / 4}, {{0, 0}, 0}};
  for (const auto& c : cases) EXPECT_NEAR(angleOfVec2(c.v), c.angle, 1e-6f) << c.v.x << " " << c.v.y;
}

// The tug's handle sits 8 distances up its frame's y axis.
TEST_F(DerivedValueDrags, ASineTugTakesItsDistanceFromTheReachAndTurnsAboutTheView) {
  struct Case {
    float distance;
    Vec3<float> to;
    float newDistance;
    float turn;
  };
  // The new distance is the pointer's reach divided by 8: a reach of 1.6 gives 0.2, and 0.8 gives
  // back 0.1. The third case starts with its handle at y = -0.8, so a pointer at -1.6 is straight
  // out for it and needs no turn.
  const Case cases[] = {
      {0.1f, {0, 1.6f, 0}, 0.2f, 0},         // straight out: longer
      {0.1f, {0.8f, 0, 0}, 0.1f, -kPi / 2},  // round to the right: a quarter turn
      {-0.1f, {0, -1.6f, 0}, -0.2f, 0},      // a negative distance keeps its sign
      {0.1f, {0, -0.8f, 0}, 0.1f, -kPi},     // through the centre: the tug turns over
  };
  for (const Case& c : cases) {
    Ptr<SineTug> tug = new SineTug();
    tug->location.value = M_<Vec3<float>>{{0, 0, 0}};
    tug->orientation.value = M_<Rotation>{Rotation{}};
    tug->distance.value = M_<float>{c.distance};
    tug->radius.value = tug->decay.value = tug->xScale.value = M_<float>{1};
    tug->dragHandle(c.to.x, c.to.y, c.to.z);
    EXPECT_NEAR(tug->distance.value[0u], c.newDistance, 1e-6f);
    const Rotation& turned = tug->orientation.value[0u];
    // Turning the y axis by t about z gives (-sin t, cos t, 0). For t = -pi/2 that is (1, 0, 0),
    // the side the pointer went to.
    expectNear(turned.rotateVector({0, 1, 0}), {-std::sin(c.turn), std::cos(c.turn), 0});
    // The stored mouse position must be the handle's new place, 8 signed distances up the turned
    // axis. For -0.2 that is y = -1.6, the pointer itself.
    expectNear(mouseViewPosition, turned.rotateVector({0, 8 * c.newDistance, 0}));
    EXPECT_TRUE(handleDragMoved);
  }
}

// The ring starts at the origin, unturned, with four radii of 0.25. Each scale pair holds the
// radius on the negative side in x and the one on the positive side in y.
class RingDrags : public DerivedValueDrags {
 protected:
  void SetUp() override {
    DerivedValueDrags::SetUp();
    ring = new RingBuild();
    ring->scaleX.value = M_<Vec2<float>>{{0.25f, 0.25f}};
    ring->scaleZ.value = M_<Vec2<float>>{{0.25f, 0.25f}};
    ring->location.value = M_<Vec3<float>>{{0, 0, 0}};
    ring->orientation.value = M_<Rotation>{Rotation{}};
    owner = &addTop("owner", 0);
    ring->part.value.append(owner);
  }
  // The kinds used here are 0 for the -z radius, 1 for the -x radius, 3 for the +x radius and 4
  // for the centre. The kind must be set before the call, as dragHandle picks the value to change
  // by it.
  void drag(int kind, const Vec3<float>& to) {
    grabbedRingBuildHandle = kind;
    ring->dragHandle(to.x, to.y, to.z);
  }
  Ptr<RingBuild> ring;
  Part* owner = nullptr;
};

TEST_F(RingDrags, RadiiFollowThePointerAndTheRingTurnsWithIt) {
  // With mirroring on and no partner, the first drag would set both x radii to 0.5, so it is
  // switched off to see one radius change alone.
  owner->mirror.value = false;
  ring->dragOrientation.value = false;
  drag(3, {0.5f, 0, 0});
  EXPECT_EQ(ring->scaleX.value[0u], (Vec2<float>{0.25f, 0.5f}));
  // The pointer lies on the negative side, yet the stored radius is the positive length 0.75.
  drag(0, {0, 0, -0.75f});
  EXPECT_NEAR(ring->scaleZ.value[0u].x, 0.75f, 1e-6f);
  EXPECT_EQ(ring->orientation.value[0u], Rotation{});

  ring->dragOrientation.value = true;
  // The +x radius is already 0.5 from the first drag, so a pointer at the same reach up y must
  // leave it alone and show up purely as a quarter turn that takes the ring's x axis to y.
  drag(3, {0, 0.5f, 0});
  EXPECT_NEAR(ring->scaleX.value[0u].y, 0.5f, 1e-6f);
  expectNear(ring->orientation.value[0u].rotateVector({1, 0, 0}), {0, 1, 0});
  expectNear(mouseViewPosition, {0, 0.5f, 0});
}

TEST_F(RingDrags, TheCentreMovesOnlyAlongTheAllowedDirections) {
  const struct {
    bool y, xz;
    Vec3<float> location;
  } cases[] = {{true, true, {1, 2, 3}}, {false, true, {1, 0, 3}}, {true, false, {0, 2, 0}}};
  for (const auto& c : cases) {
    // Put back for each case: a direction that is not allowed keeps its old coordinate, which
    // would otherwise be the one the previous case left.
    ring->location.value[0u] = {0, 0, 0};
    ring->dragLocationY.value = c.y;
    ring->dragLocationXZ.value = c.xz;
    drag(4, {1, 2, 3});
    EXPECT_EQ(ring->location.value[0u], c.location);
  }
}

TEST_F(RingDrags, ASelfMirroredOwnerKeepsTheXRadiiEqual) {
  ring->dragOrientation.value = false;
  // The owner mirrors itself as long as its mirror flag is on and it has no partner. A pull on
  // either x side then writes both radii, here 0.6 and next 0.4.
  drag(1, {-0.6f, 0, 0});
  EXPECT_EQ(ring->scaleX.value[0u], (Vec2<float>{0.6f, 0.6f}));
  drag(3, {0.4f, 0, 0});
  EXPECT_EQ(ring->scaleX.value[0u], (Vec2<float>{0.4f, 0.4f}));

  Part& partner = addTop("partner", 0);
  // With a partner the mirror image is another part, so the two x radii come apart: the -x drag
  // gives 0.7 and the +x radius stays at 0.4.
  owner->mirrorPartner = &partner;
  drag(1, {-0.7f, 0, 0});
  EXPECT_EQ(ring->scaleX.value[0u], (Vec2<float>{0.7f, 0.4f}));
  owner->mirrorPartner = nullptr;
  // Without a partner the mirror flag alone decides, and switching it off must also leave the -x
  // radius at 0.7.
  owner->mirror.value = false;
  drag(3, {0.9f, 0, 0});
  EXPECT_EQ(ring->scaleX.value[0u], (Vec2<float>{0.7f, 0.9f}));
}

TEST_F(RingDrags, TheOwnerIsThePartWhoseRunHoldsTheRing) {
  Part& second = addTop("second", 0);
  ring->part.value.append(&second);
  // Run lengths, one per part: rings 0 and 1 belong to the first part, rings 2 to 4 to the second.
  // The loops below try both ends of the second run.
  ring->ownership.value = M_<int>{2, 3};
  for (int r : {0, 1}) {
    setEntry(*ring, 0, r);
    EXPECT_EQ(ringOwnerPart(*ring), owner) << r;
  }
  for (int r : {2, 4}) {
    setEntry(*ring, 0, r);
    EXPECT_EQ(ringOwnerPart(*ring), &second) << r;
  }
  // Ring 4 is still selected, but without any runs the first part is the owner.
  ring->ownership.value.resize(0);
  EXPECT_EQ(ringOwnerPart(*ring), owner);
}

class CCLatheDrags : public DerivedValueDrags {
 protected:
  void SetUp() override {
    DerivedValueDrags::SetUp();
    lathe = new CCLathe();
    // A quarter circle of radius 1 from (0, 0) to (1, 1) round the centre (0, 1).
    lathe->curve.value = M_<float>{-kPi / 2, kPi / 2};
    // An arc's radius is its length over its angle, so pi/2 over pi/2 gives 1. The first curve
    // entry is the angle at which the start point lies on the circle, and distance has one entry
    // fewer than curve.
    lathe->distance.value = M_<float>{kPi / 2};
  }
  // Handle 1 is the angle handle: on vertex 0 it turns the start direction, on a later vertex it
  // sets the angle of the arc that ends there. Handle 0 moves the vertex itself.
  void dragAngle(int vertex, float x, float y) {
    setEntry(*lathe, 0, vertex);
    lathe->handleSelected = 1;
    lathe->dragHandle(x, y, 0);
  }
  // The point at angle a on the circle of radius 1 round (0, 1).
  static Vec3<float> onCircle(float a) { return {std::cos(a), 1 + std::sin(a), 0}; }
  Ptr<CCLathe> lathe;
};

TEST_F(CCLatheDrags, ArcAngleDragsSnapWithLeftShiftAndKeepTheTurningSense) {
  struct Case {
    float oldAngle;
    bool shift;
    float at;  // where the pointer is on the circle
    float angle;
  };
  // The arc starts at -pi/2 on its circle, so its angle is the pointer's angle plus pi/2, brought
  // into one positive turn. A pointer at pi gives 3pi/2. A pointer at -pi/2 - 0.02 gives -0.02,
  // which wraps to 2pi - 0.02 and, with Shift, snaps to 2pi. The last case repeats the 45 degree
  // one without Shift and keeps its extra 0.02.
  const Case cases[] = {
      {kPi / 2, false, 0, kPi / 2},
      {kPi / 2, false, kPi / 2, kPi},
      {kPi / 2, false, kPi, 3 * kPi / 2},
      {kPi / 2, true, -kPi / 2 - 0.02f, 2 * kPi},     // within the tolerance of a full turn
      {kPi / 2, true, kPi / 4 + 0.02f, 3 * kPi / 4},  // onto 45 degrees
      {kPi / 2, true, kPi / 2 + 0.01f, kPi},          // onto the axis
      {kPi / 2, false, kPi / 4 + 0.02f, 3 * kPi / 4 + 0.02f},
  };
  for (const Case& c : cases) {
    // Angle and length go back together: the radius comes from both, and the pointer positions are
    // computed for radius 1.
    lathe->curve.value[1u] = c.oldAngle;
    lathe->distance.value[0u] = c.oldAngle;
    heldKeys().clear();
    if (c.shift) heldKeys().press(vkLeftShift);
    const Vec3<float> p = onCircle(c.at);
    dragAngle(1, p.x, p.y);
    EXPECT_NEAR(lathe->curve.value[1u], c.angle, 1e-4f) << c.at << (c.shift ? " shift" : "");
    // The drag keeps the radius at 1, so the length has to follow the size of the new angle.
    EXPECT_NEAR(lathe->distance.value[0u], std::fabs(c.angle), 1e-4f);
  }
}

TEST_F(CCLatheDrags, ANegativeArcStaysNegative) {
  // Angle -1 over length 1: a radius of -1, the centre at (0, -1).
  lathe->curve.value[1u] = -1;
  lathe->distance.value[0u] = 1;
  // The pointer is on the circle round (0, -1), a quarter turn clockwise from the start. A
  // positive three-quarter turn would reach the same point, so the old sign has to decide.
  dragAngle(1, 1, -1);
  EXPECT_LT(lathe->curve.value[1u], 0);
  EXPECT_NEAR(lathe->distance.value[0u], std::fabs(lathe->curve.value[1u]), 1e-5f);
}

TEST_F(CCLatheDrags, TheStartDirectionTurnsInEighthsWithLeftShift) {
  dragAngle(0, 1, 1);
  EXPECT_NEAR(lathe->curve.value[0u], kPi / 4, 1e-6f);
  // Moves the angle off pi/4 before the Shift drag to the same place. Without this step the last
  // check would pass on the value the first drag left behind. With Shift, 0.8 goes to the nearest
  // eighth of a turn, pi/4 or about 0.785.
  dragAngle(0, std::cos(0.8f), std::sin(0.8f));
  EXPECT_NEAR(lathe->curve.value[0u], 0.8f, 1e-5f);
  heldKeys().press(vkLeftShift);
  dragAngle(0, std::cos(0.8f), std::sin(0.8f));
  EXPECT_NEAR(lathe->curve.value[0u], kPi / 4, 1e-6f);
}

TEST_F(CCLatheDrags, TheBaseVertexSetsTheBaseRadiusNeverBelowTheAxis) {
  // The radius is the pointer's x, and its height of 0.3 plays no part. Past the axis it stops at
  // 0. With left Shift an x of 0.02 counts as on the axis and gives the tiny radius 0.0001,
  // whereas without Shift it stays 0.02.
  const struct {
    bool shift;
    float x, radius;
  } cases[] = {{false, 0.5f, 0.5f}, {false, -0.3f, 0}, {true, 0.02f, 0.0001f}, {false, 0.02f, 0.02f}};
  for (const auto& c : cases) {
    heldKeys().clear();
    if (c.shift) heldKeys().press(vkLeftShift);
    setEntry(*lathe, 0, 0);
    lathe->handleSelected = 0;
    lathe->dragHandle(c.x, 0.3f, 0);
    EXPECT_FLOAT_EQ(lathe->baseRad.value, c.radius) << c.x;
  }
}

// The end of segment k of the rebuilt profile.
Vec3<float> vertexOf(CCLathe& lathe, int k) {
  // Segments are worked out from curve and distance, so they are rebuilt before an end point is
  // read.
  lathe.rebuildSegments();
  const CCLathe::Segment& s = lathe.segments[unsigned(k)];
  return {s.endX, s.endY, 0};
}

TEST_F(CCLatheDrags, ACtrlClickAppendsOrWithShiftInsertsAVertexAtTheClick) {
  // Vertex 1 is the last one, and no key is held, so the click appends.
  setEntry(*lathe, 0, 1);
  // Set so that the check below can see the insert switch it off.
  lathe->autoClose.value = true;
  insertCCLatheSegment(*lathe, 2, 2, 0);
  ASSERT_EQ(lathe->curve.value.count, 3);
  EXPECT_EQ(lathe->distance.value.count, 2);
  // The new vertex becomes the selected one, so a further click carries on from it.
  EXPECT_EQ((*lathe->fieldInts())[0u], 2);
  EXPECT_FALSE(lathe->autoClose.value);
  expectNear(vertexOf(*lathe, 2), {2, 2, 0});

  // After vertex 0, with left Shift: the later arcs move up.
  const float arc1 = lathe->curve.value[1u];
  // Selecting vertex 0 makes the new vertex number 1, and the arc that was number 1 must move to
  // number 2 with its angle unchanged.
  setEntry(*lathe, 0, 0);
  heldKeys().press(vkLeftShift);
  insertCCLatheSegment(*lathe, 0.5f, -0.5f, 0);
  ASSERT_EQ(lathe->curve.value.count, 4);
  EXPECT_EQ(lathe->distance.value.count, 3);
  EXPECT_EQ(lathe->curve.value[2u], arc1);
  EXPECT_EQ((*lathe->fieldInts())[0u], 1);
  expectNear(vertexOf(*lathe, 1), {0.5f, -0.5f, 0});

  // On a vertex: nothing.
  insertCCLatheSegment(*lathe, 0.5f, -0.5f + 0.00005f, 0);
  // The click is 0.00005 from vertex 1, the selected one, and counts as the same point: an arc of
  // almost no length is not added.
  EXPECT_EQ(lathe->curve.value.count, 4);

  // An empty profile starts downwards.
  Ptr<CCLathe> empty = new CCLathe();
  insertCCLatheSegment(*empty, 1, -1, 0);
  // One click on an empty profile makes two curve entries, the start angle and the first arc's
  // angle, with the arc ending at the click.
  ASSERT_EQ(empty->curve.value.count, 2);
  EXPECT_FLOAT_EQ(empty->curve.value[0u], -kPi / 2);
  expectNear(vertexOf(*empty, 1), {1, -1, 0});
}

TEST_F(CCLatheDrags, ProfileListsOutOfStepAreRefusedBeforeAnythingChanges) {
  // Two curve entries need one distance, and now there is none. Both edits must throw before they
  // touch curve, or the lists would drift further apart.
  lathe->distance.value.resize(0);
  EXPECT_ANY_THROW(insertCCLatheSegment(*lathe, 2, 2, 0));
  EXPECT_ANY_THROW(deleteCCLatheSegment(*lathe));
  EXPECT_EQ(lathe->curve.value.count, 2);
}

TEST_F(CCLatheDrags, DeletingRemovesTheMiddleVertexOrTheLastAndEmptiesShortProfiles) {
  struct Case {
    int count, selected, newCount, newSelected;
  };
  // A vertex strictly between the first and the last is removed and the selection keeps its
  // number. For the first, the last or a number out of range such as 9, the last vertex goes and
  // the new last one is selected. Two entries are a single arc, so deleting it empties both lists.
  const Case cases[] = {{5, 2, 4, 2}, {5, 0, 4, 3}, {5, 4, 4, 3}, {5, 9, 4, 3}, {2, 1, 0, 0}, {3, 1, 2, 1}};
  for (const Case& c : cases) {
    lathe->curve.value.resize(0);
    lathe->distance.value.resize(0);
    // The values all differ, so the lists left over show which entries went.
    for (int i = 0; i < c.count; ++i) lathe->curve.value.append(0.1f * float(i + 1));
    for (int i = 1; i < c.count; ++i) lathe->distance.value.append(float(i));
    setEntry(*lathe, 0, c.selected);
    deleteCCLatheSegment(*lathe);
    EXPECT_EQ(lathe->curve.value.count, c.newCount) << c.count << " " << c.selected;
    EXPECT_EQ(lathe->distance.value.count, std::max(c.newCount - 1, 0));
    EXPECT_EQ((*lathe->fieldInts())[0u], c.newSelected);
    if (c.count == 5 && c.selected == 2) {
      // Deleting vertex 2 takes out its angle 0.3 and the length 2 of the arc that ended there, at
      // index 1 of distance.
      EXPECT_EQ(lathe->curve.value, (M_<float>{0.1f, 0.2f, 0.4f, 0.5f}));
      EXPECT_EQ(lathe->distance.value, (M_<float>{1, 3, 4}));
    }
  }
}

// A lathe under a surface generator whose Stem follows its segments: the Stem's band counts gain and
// lose the segment's entry.
TEST_F(CCLatheDrags, ALinkedStemsBandsFollowInsertAndDelete) {
  Ptr<Stem> stem = new Stem();
  Ptr<SurfaceGenerator> generator = new SurfaceGenerator();
  // The rows nest the lathe under the generator and the generator under the Stem. The parent rows
  // and the depths have to agree for the link to be found from the selected lathe.
  const int stemRow = addRow(stem.get(), 1);
  sceneTreeRows.edit(stemRow).depth = 1;
  const int generatorRow = addRow(generator.get(), stemRow);
  sceneTreeRows.edit(generatorRow).depth = 2;
  const int latheRow = addRow(lathe.get(), generatorRow);
  sceneTreeRows.edit(latheRow).depth = 3;
  select(lathe.get());
  setEntry(*lathe, 0, 1);
  insertCCLatheSegment(*lathe, 2, 2, 0);
  EXPECT_TRUE(stem->sync.value) << "a Stem without bands starts following";
  // The profile now has two arcs, so the Stem needs two band counts, and a new entry may not be 0.
  // The delete below brings both back to one.
  EXPECT_EQ(stem->bands.value.count, 2);
  for (int bands : stem->bands.value) EXPECT_GT(bands, 0);
  deleteCCLatheSegment(*lathe);
  EXPECT_EQ(stem->bands.value.count, 1);
}

class NurbsLatheDrags : public DerivedValueDrags {
 protected:
  NurbsLathe& vase(const char* name) {
    Part& part = addTop(name, 0);
    Ptr<NurbsLathe> lathe = new NurbsLathe();
    // The model's build list keeps the lathe alive after the local Ptr is gone, so the returned
    // reference stays valid for the test.
    model->build.value.append(lathe.get());
    lathe->part.set(&part);
    return *lathe;
  }
};

TEST_F(NurbsLatheDrags, ProfilePointsFollowWithTheEndsOnTheAxisAndTheTwinMirrored) {
  NurbsLathe& lathe = vase("vase");
  NurbsLathe& twin = vase("twin");
  lathe.setMirrorPartner(&twin);
  twin.setMirrorPartner(&lathe);  // partners are linked both ways, as the mirror pairing links them
  const int last = lathe.point.value.count - 1;
  // Point 3 has to be an inner point for the first case: were it the last one, it would be held on
  // the axis.
  ASSERT_GT(last, 3);
  // With beginSP on, the first point keeps the pointer's height but its x becomes 0. With it off,
  // the same drag keeps x = 0.3. The last point is held on the axis in the same way.
  const struct {
    int k;
    bool beginSP;
    Vec2<float> to, stored;
  } cases[] = {{3, true, {0.5f, 0.7f}, {0.5f, 0.7f}},
               {0, true, {0.3f, -0.1f}, {0, -0.1f}},
               {0, false, {0.3f, -0.1f}, {0.3f, -0.1f}},
               {last, true, {0.2f, 0.9f}, {0, 0.9f}}};
  for (const auto& c : cases) {
    lathe.beginSP.value = twin.beginSP.value = c.beginSP;
    setEntry(lathe, 0, c.k);
    lathe.dragHandle(c.to.x, c.to.y, 0);
    const float w = lathe.weight.value[unsigned(c.k)];
    // Points are stored multiplied by their weight, so a pointer at 0.5 is stored as 0.5w. The
    // twin gets the same value with x negated.
    EXPECT_NEAR(lathe.point.value[unsigned(c.k)].x, w * c.stored.x, 1e-5f) << c.k;
    EXPECT_NEAR(lathe.point.value[unsigned(c.k)].y, w * c.stored.y, 1e-5f) << c.k;
    EXPECT_NEAR(twin.point.value[unsigned(c.k)].x, -w * c.stored.x, 1e-5f) << c.k;
    // The marker goes to where the point ended up, not to the pointer: (0, -0.1) for the second
    // case, although the pointer is at x = 0.3.
    expectNear(mouseViewPosition, {c.stored.x, c.stored.y, 0});
    expectNear(handleMarker().translation.value, {c.stored.x, c.stored.y, 0});
  }
  EXPECT_TRUE(handleDragMoved);
}

TEST_F(NurbsLatheDrags, ATwoPointProfileIsNotRegenerated) {
  NurbsLathe& lathe = vase("vase");
  // Point 1 is the last of two, so with endSP on its x would be put to 0 instead of following the
  // pointer.
  lathe.endSP.value = false;
  lathe.point.value.resize(2);
  lathe.weight.value.resize(2);
  const Vec2<float> design = lathe.designPoint.value[1u];
  setEntry(lathe, 0, 1);
  lathe.dragHandle(0.6f, 0.6f, 0);
  EXPECT_EQ(lathe.point.value[1u],
            (Vec2<float>{0.6f * lathe.weight.value[1u], 0.6f * lathe.weight.value[1u]}));
  // The drag writes the point itself, but with two points the design points must stay as they
  // were.
  EXPECT_EQ(lathe.designPoint.value[1u], design);
}

class BendyLatheDrags : public DerivedValueDrags {
 protected:
  BendyLathe& tube() {
    Part& part = addTop("tube", 0);
    Ptr<BendyLathe> lathe = new BendyLathe();
    model->build.value.append(lathe.get());
    lathe->part.set(&part);
    // With the ring control points shown a drag edits a ring, otherwise it edits a point of the
    // spine.
    lathe->showRingControlPoints.value = true;
    return *lathe;
  }
  // Ring i's grabbed corner at radius r, in the world (the lathe sits at the identity).
  static Vec3<float> cornerAt(BendyLathe& lathe, int i, float r) {
    // Corners sit at odd multiples of pi / kArcCount, halfway along each arc: corner 0 at one such
    // step, corner 1 at three. They stand cornerScale times the radius from the centre, so a drag
    // has to divide that factor out again.
    const float h = kPi / float(BendyLathe::kArcCount) * float(2 * grabbedRingHandle + 1);
    const float k = float(lathe.cornerScale);
    const Vec3<float> c = lathe.ringCentres[unsigned(i)];
    const Vec3<float> d =
        lathe.ringFrames[unsigned(i)].rotateVector({-std::sin(h) * r * k, 0, -std::cos(h) * r * k});
    return {c.x + d.x, c.y + d.y, c.z + d.z};
  }
};

TEST_F(BendyLatheDrags, ARingCornerSetsTheRadiusAndGoesNegativeThroughTheCentre) {
  BendyLathe& lathe = tube();
  setEntry(lathe, 2, 3);
  grabbedRingHandle = 1;
  const Vec3<float> out = cornerAt(lathe, 3, 0.25f);
  lathe.dragHandle(out.x, out.y, out.z);
  EXPECT_NEAR(lathe.radius.value[3u], 0.25f, 1e-5f);
  expectNear(mouseViewPosition, cornerAt(lathe, 3, 0.25f));
  // A negative radius puts the point on the far side of the centre along the same line, and the
  // drag must return -0.1, not 0.1.
  const Vec3<float> through = cornerAt(lathe, 3, -0.1f);
  lathe.dragHandle(through.x, through.y, through.z);
  EXPECT_NEAR(lathe.radius.value[3u], -0.1f, 1e-5f);
  EXPECT_TRUE(handleDragMoved);

  // Ring 40 does not exist: the drag throws, and the radius set before it stays.
  setEntry(lathe, 2, 40);
  EXPECT_ANY_THROW(lathe.dragHandle(0, 0, 0));
  EXPECT_NEAR(lathe.radius.value[3u], -0.1f, 1e-5f);
}

// The spine runs up y from (0, 0, 0) to (0, 1, 0): a pointer above the ring slides it up, by a tenth
// of the distance, within 0 to 1.
TEST_F(BendyLatheDrags, ARingSlidesAlongTheSpineWithinItsEnds) {
  BendyLathe& lathe = tube();
  setEntry(lathe, 2, 3);
  // -1 grabs the ring itself rather than one of its corners.
  grabbedRingHandle = -1;
  const float at = lathe.at.value[3u];
  const Vec3<float> centre = lathe.ringCentres[3u];
  // Half a unit above the centre moves the ring by 0.5 / 10 = 0.05. The far pointers below ask for
  // steps of about 10, which stop at exactly 1 and 0.
  lathe.dragHandle(centre.x, centre.y + 0.5f, centre.z);
  EXPECT_NEAR(lathe.at.value[3u], at + 0.05f, 1e-4f);
  lathe.dragHandle(0, 100, 0);
  EXPECT_EQ(lathe.at.value[3u], 1);
  lathe.dragHandle(0, -100, 0);
  EXPECT_EQ(lathe.at.value[3u], 0);
}

TEST_F(BendyLatheDrags, WithoutRingControlPointsTheSpinePointFollows) {
  BendyLathe& lathe = tube();
  lathe.showRingControlPoints.value = false;
  // Entry 0 selects the spine point, apart from the ring in entry 2. The spine point too is stored
  // multiplied by its weight.
  setEntry(lathe, 0, 1);
  lathe.dragHandle(0.3f, 0.4f, 0.5f);
  const float w = lathe.weight.value[1u];
  expectNear(lathe.point.value[1u], {w * 0.3f, w * 0.4f, w * 0.5f});
}

TEST_F(DerivedValueDrags, ColourSweepStopsSetTheOriginAndTheBandBeforeThem) {
  Ptr<ColorSweep> sweep = new ColorSweep();
  sweep->color.value = M_<Color3f>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // Three colours have two bands between them. Stop 0 moves the sweep's origin, and a later stop k
  // sets the length of band k - 1, measured from the end of the bands before it.
  sweep->distance.value = M_<float>{1, 2};
  setEntry(*sweep, 0, 0);
  sweep->dragHandle(0, 0.5f, 0);
  EXPECT_EQ(sweep->location.value, (Vec3<float>{0, 0.5f, 0}));
  setEntry(*sweep, 0, 2);
  sweep->dragHandle(0, 4, 0);  // 3.5 up the sweep: the band after the first unit is 2.5 long
  EXPECT_NEAR(sweep->distance.value[1u], 2.5f, 1e-5f);
  EXPECT_EQ(sweep->distance.value[0u], 1);
}

// Three pairs keyed at 0 and 1: the long chain along x, the short one a unit above it.
class NikDrags : public DerivedValueDrags {
 protected:
  void SetUp() override {
    DerivedValueDrags::SetUp();
    savedActiveAnim = g_editorHooks.activeAnim;
    shown = new Anim();
    shown->slider.value = 0;
    makeTrack();
  }
  void TearDown() override {
    // The hook goes back before the animation is released, so it does not point at a function that
    // would return null.
    g_editorHooks.activeAnim = savedActiveAnim;
    shown = nullptr;
    DerivedValueDrags::TearDown();
  }
  void makeTrack() {
    track = new NikInterpolator();
    track->key.value = M_<float>{0, 1};
    for (int key = 0; key < 2; ++key)
      for (int k = 0; k < 3; ++k) {
        // Each key has six values, long and short side in turn, so value 2 * pair + side belongs
        // to a pair's side. For pair 2 that is 4 on the long chain and 5 on the short one.
        track->keyValue.value.append({float(k), 0, 0});
        track->keyValue.value.append({float(k), 1, 0});
      }
    track->evaluate(0);
    // Switched off so that a test sees just the rule it turns on, without a twin or the
    // straightened chain moving as well.
    track->autoBeginTwin.value = track->autoEndTwin.value = track->autoStraightShort.value = false;
  }
  static Node* shownAnim() { return shown.get(); }
  void showAnim() { g_editorHooks.activeAnim = shownAnim; }
  // Grabs a side of a pair of key frame 0.
  void grab(int pair, int side) {
    // The side is stored twice, in the flag and in the grabbed value's number, and the two have to
    // agree.
    track->selectShortFlag = side;
    setEntry(*track, 1, 2 * pair + side);
  }
  Vec3<float> value(int key, int v) const { return track->keyValue.value[unsigned(6 * key + v)]; }

  // Static because the hook is a plain function pointer and cannot carry the fixture with it.
  static inline Ptr<Anim> shown;
  Ptr<NikInterpolator> track;
  Node* (*savedActiveAnim)() = nullptr;
};

// The hook is left as the fixture found it, so there is no shown time to key the drag at and the
// values must stay exactly equal.
TEST_F(NikDrags, NothingMovesWithoutAShownAnimation) {
  grab(1, 0);
  const M_<Vec3<float>> before = track->keyValue.value;
  track->dragHandle(5, 5, 5);
  EXPECT_EQ(track->keyValue.value, before);
  EXPECT_FALSE(handleDragMoved);
}

TEST_F(NikDrags, TheGrabbedSideIsKeyedAtTheShownFractionWithTheCurrentPairs) {
  showAnim();
  shown->slider.value = 0.5f;
  grab(2, 1);
  track->dragHandle(7, 8, 9);
  // The slider is at 0.5 where no key exists, so a key goes in between 0 and 1. It is filled with
  // the current pairs, then the grabbed value 5 is overwritten, and entry 0 moves to the new key's
  // index, 1.
  ASSERT_EQ(track->key.value, (M_<float>{0, 0.5f, 1}));
  expectNear(value(1, 5), {7, 8, 9});
  expectNear(value(1, 4), {2, 0, 0});  // the long side of the pair keeps the current point
  expectNear(value(1, 1), {0, 1, 0});
  EXPECT_EQ((*track->fieldInts())[0u], 1);
  EXPECT_TRUE(handleDragMoved);
  EXPECT_EQ(shown->evaluateOnce, 0);
}

TEST_F(NikDrags, TwinsAndTheStraightShortChainFollowTheirSettings) {
  showAnim();
  struct Case {
    int pair, side;
    bool beginTwin, endTwin, straight;
    int changed;  // the value the rule writes
    Vec3<float> expected;
  };
  // A twin lands on the dragged point itself and loses its one-unit offset, so it is (4, 4, 4) and
  // not (4, 5, 4). In the last case the short ends are (4, 4, 4) and (2, 1, 0), and the middle
  // goes halfway, to (3, 2.5, 2).
  const Case cases[] = {
      {2, 0, false, true, false, 5, {4, 4, 4}},   // the last long point takes its short twin along
      {1, 0, false, true, false, 3, {1, 1, 0}},   // not the last pair: its twin stays
      {2, 1, false, true, false, 4, {2, 0, 0}},   // a short point moves alone
      {0, 0, true, false, false, 1, {4, 4, 4}},   // the first pair rests on the dragged long point
      {0, 1, false, false, true, 3, {3, 2.5f, 2}},  // the middle short point lies between the ends
  };
  for (const Case& c : cases) {
    // A fresh track for each case, as the drags overwrite key 0. The slider is at 0, so they
    // change that key and add none.
    makeTrack();
    track->autoBeginTwin.value = c.beginTwin;
    track->autoEndTwin.value = c.endTwin;
    track->autoStraightShort.value = c.straight;
    grab(c.pair, c.side);
    track->dragHandle(4, 4, 4);
    expectNear(value(0, 2 * c.pair + c.side), {4, 4, 4});
    expectNear(value(0, c.changed), c.expected);
    // Value v started as (v / 2, v % 2, 0) in whole numbers, so value 5 is (2, 1, 0). Key 1 must
    // still hold it.
    expectNear(value(1, c.changed), {float(c.changed / 2), float(c.changed % 2), 0});  // other keys keep theirs
  }
}

}  // namespace
