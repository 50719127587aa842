/*
 * Checks the view camera by setting the current scene's centre, orientation and zoom, or running a
 * view command, and comparing the resulting matrix, turn or projected point with one worked out by
 * hand. The commands take no scene, so the fixture puts a new one in currentScene before each test
 * and restores the old one afterwards. It also empties the held keys, because Ctrl and Alt change
 * how far a turn command goes. The last test leaves geometry aside and counts which nodes are
 * asked to rebuild their handles when the view changes.
 */
#include "view/view_camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/global_lists.h"
#include "core/held_keys.h"
#include "core/node_type_ids.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "model/transform_matrices.h"
#include "nodes/grid.h"
#include "nodes/visual_aid.h"
#include "platform/keys.h"
#include "nodes/viewpoint.h"
#include "render/renderer.h"
#include "tests/core/vector_checks.h"
#include "view/model_view_matrices.h"

namespace {

constexpr float kPi = 3.14159265f;

class ViewCamera : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = currentScene;
    currentScene = new Scene();
    // Held keys are global, and tests here press Ctrl or Alt without releasing them; a key left
    // down would change the turns of the next test.
    heldKeys().clear();
  }
  void TearDown() override {
    heldKeys().clear();
    currentScene = saved_;
    perspectiveView = false;
  }

  Scene& scene() { return *currentScene; }

  // The view-plane point of a world point through the current camera.
  Vec3<float> inView(const Vec3<float>& p) { return transformedPoint(worldToViewMatrix(scene()), p); }

  Ptr<Scene> saved_;
};

// Compares what the turns do to the three axes rather than their stored numbers, so one turn
// written in two ways, such as 90 degrees about y and -90 about -y, counts as equal.
void expectSameTurn(const Rotation& a, const Rotation& b) {
  for (const Vec3<float>& v : {Vec3<float>{1, 0, 0}, Vec3<float>{0, 1, 0}, Vec3<float>{0, 0, 1}})
    expectNear(a.rotateVector(v), b.rotateVector(v));
}

// Each image of a coordinate axis is a coordinate axis.
void expectAxisAligned(const Rotation& r) {
  for (const Vec3<float>& v : {Vec3<float>{1, 0, 0}, Vec3<float>{0, 1, 0}, Vec3<float>{0, 0, 1}}) {
    const Vec3<float> image = r.rotateVector(v);
    // A rotation keeps the length at 1, so a largest component within 1e-4 of 1 leaves at most
    // about 0.014 for the other two.
    const float largest = std::max({std::fabs(image.x), std::fabs(image.y), std::fabs(image.z)});
    EXPECT_NEAR(largest, 1, 1e-4);
  }
}

TEST_F(ViewCamera, WorldViewAndProjectedPointsAgreeWithTheMatrices) {
  scene().viewCenter = {1, -2, 0.5f};
  scene().viewOrientation = Rotation{0, 1, 0, kPi / 2};
  scene().viewScale = {2, 2, 2};
  const Vec3<float> p{0.5f, 1, -1};
  // Moved by the centre, turned a quarter about y (x -> -z, z -> x), then zoomed.
  const Vec3<float> q = inView(p);
  // The centre is added, not subtracted: (0.5, 1, -1) + (1, -2, 0.5) = (1.5, -1, -0.5). The turn
  // makes that (-0.5, -1, -1.5) and the zoom doubles it.
  expectNear(q, Vec3<float>{-0.5f * 2, -1 * 2, -1.5f * 2});
  expectNear(transformedPoint(viewToWorldMatrix(scene()), q), p);
  const Vec2<float> flat = projectPoint(p, false);
  EXPECT_NEAR(flat.x, q.x, 1e-5);
  EXPECT_NEAR(flat.y, q.y, 1e-5);
  const Vec2<float> deep = projectPoint(p, true);
  // Perspective divides by the distance from the eye along z; with q.z = -3 the divisor is
  // g_eyeDistance + 3.
  EXPECT_NEAR(deep.x, q.x / (g_eyeDistance - q.z), 1e-5);
  EXPECT_NEAR(deep.y, q.y / (g_eyeDistance - q.z), 1e-5);
}

TEST_F(ViewCamera, ZoomInThenOutReturnsAndRefreshesTheCachedCamera) {
  setViewZoom(1.5f, scene());
  zoomIn();
  EXPECT_NEAR(scene().viewScale.x, 1.5f * 1.01f, 1e-6);
  EXPECT_EQ(scene().viewScale.y, scene().viewScale.x);
  // zoomIn has to refresh the cache itself, as nothing between the two recomputes it.
  EXPECT_EQ(cachedCameraMatrix, worldToViewMatrix(scene()));
  zoomOut();
  EXPECT_NEAR(scene().viewScale.x, 1.5f, 1e-6);
}

TEST_F(ViewCamera, APanStepLooksTheSameAtEveryZoom) {
  scene().viewOrientation = Rotation{0.6f, 0.8f, 0, 0.7f};
  for (float zoom : {0.25f, 1.f, 8.f}) {
    scene().viewCenter = {0, 0, 0};
    setViewZoom(zoom, scene());
    const Vec3<float> before = inView({0.3f, 0.2f, 0.1f});
    panViewPositiveX();
    const Vec3<float> after = inView({0.3f, 0.2f, 0.1f});
    // The step is fixed in view units, so the move of the centre must shrink as the zoom grows:
    // 0.04 world units at zoom 0.25, but 0.00125 at zoom 8. The tilted orientation also makes the
    // world direction differ from the x axis.
    expectNear(after - before, Vec3<float>{0.01f, 0, 0});
  }
}

TEST_F(ViewCamera, NamedViewsShowTheirSideOfTheWorld) {
  struct Case {
    void (*command)();
    // The world direction that must end up on view +z, the side the eye is on.
    Vec3<float> facingViewer;
  };
  const Case cases[] = {
      {setFrontViewOrientation, {0, 0, 1}},    {setBackViewOrientation, {0, 0, -1}},
      {setLeftViewOrientation, {1, 0, 0}},     {setRightViewOrientation, {-1, 0, 0}},
      {setBirdsEyeViewOrientation, {0, 1, 0}}, {setWormsEyeViewOrientation, {0, -1, 0}},
  };
  for (const Case& c : cases) {
    c.command();
    expectNear(scene().viewOrientation.rotateVector(c.facingViewer), Vec3<float>{0, 0, 1});
  }
}

TEST_F(ViewCamera, SteppedTurnsTakeAnEighthOrWithCtrlARightAngleSnapped) {
  offsetViewAboutPositiveY();
  expectNear(scene().viewOrientation.rotateVector({0, 0, 1}),
             Vec3<float>{std::sin(kPi / 4), 0, std::cos(kPi / 4)});

  // About 0.2 round y with a slightly tilted axis: a right angle more gives roughly 1.77, and the
  // snap must remove both the extra 0.2 and the tilt to leave exactly a quarter turn.
  scene().viewOrientation = Rotation{0.1f, 1, 0.05f, 0.2f};
  heldKeys().press(vkRightControl);
  offsetViewAboutPositiveY();
  expectAxisAligned(scene().viewOrientation);
  expectSameTurn(scene().viewOrientation, Rotation{0, 1, 0, kPi / 2});

  // With Ctrl, the small rotation keys turn by a right angle too.
  resetViewRotation();
  // Control is still down from the press above; without it this key turns by only 0.0314159.
  rotateViewAboutPositiveX();
  expectSameTurn(scene().viewOrientation, Rotation{1, 0, 0, kPi / 2});
}

TEST_F(ViewCamera, AltTurnsByTheGridStepAndSnapsToIt) {
  Ptr<Grid> saved = g_grid;
  g_grid = new Grid();
  g_grid->squares.value = 4;
  g_grid->subSquares.value = 2;  // eight steps of 45 degrees
  scene().viewOrientation = Rotation{0, 0, 1, 0.1f};
  heldKeys().press(vkLeftAlt);
  // 0.1 plus one 45-degree step is about 0.885, which snaps back to the nearest multiple, 0.785.
  offsetViewAboutPositiveZ();
  expectSameTurn(scene().viewOrientation, Rotation{0, 0, 1, kPi / 4});
  // The fixture does not restore g_grid, so the test must, or later tests would get its eight-step
  // grid.
  g_grid = saved;
}

TEST_F(ViewCamera, SmallTurnsComposeAboutTheViewsOwnAxis) {
  setLeftViewOrientation();
  const Rotation left = scene().viewOrientation;
  rotateViewAboutPositiveX();
  // The start is already turned because from an unturned view both orders of the product would
  // give the same result, and a wrong order would pass.
  expectSameTurn(scene().viewOrientation, left * Rotation{1, 0, 0, 0.0314159f});
}

TEST_F(ViewCamera, SnappingTurnsToTheNearestAxisAlignedView) {
  struct Case {
    Rotation start;
    Rotation expected;
  };
  // An angle of 0.3 (17 degrees) falls back to none, while 1.4 (80 degrees) goes on to 90. The
  // last case tilts the axis as well, and it must come back to plain y.
  const Case cases[] = {
      {{0, 0, 1, 0}, {0, 0, 1, 0}},
      {{0, 0, 1, 0.3f}, {0, 0, 1, 0}},
      {{0, 0, 1, 1.4f}, {0, 0, 1, kPi / 2}},
      {{0, 1, 0, kPi - 0.2f}, {0, 1, 0, kPi}},
      {{1, 0, 0, kPi / 2 + 0.3f}, {1, 0, 0, kPi / 2}},
      {{0.2f, 1, 0.1f, -kPi / 2 + 0.2f}, {0, 1, 0, -kPi / 2}},
  };
  for (const Case& c : cases) {
    scene().viewOrientation = c.start;
    snapViewOrientation();
    expectSameTurn(scene().viewOrientation, c.expected);
  }
  // Already aligned: the view does not move.
  scene().viewOrientation = Rotation{1, 0, 0, -kPi / 2};
  snapViewOrientation();
  expectSameTurn(scene().viewOrientation, Rotation{1, 0, 0, -kPi / 2});
}

TEST_F(ViewCamera, RotationSnapsRoundEachAxisTurnToTheNearestStep) {
  // Just past a quarter turn rounds back to it; just before, forward to it.
  for (float angle : {kPi / 2 + 0.2f, kPi / 2 - 0.2f}) {
    Rotation r{0, 0, 1, angle};
    snapOrientationToRightAngles(r);
    expectSameTurn(r, Rotation{0, 0, 1, kPi / 2});
  }
  Rotation tilted{0.3f, -0.8f, 0.5f, 2.2f};
  snapOrientationToRightAngles(tilted);
  expectAxisAligned(tilted);
  // An orientation already on the steps stays.
  Rotation onGrid = Rotation{0, 1, 0, kPi / 2} * Rotation{1, 0, 0, kPi};
  const Rotation before = onGrid;
  // A quarter and a half turn are 4 and 8 whole steps of 22.5 degrees, so rounding has nothing to
  // change.
  snapRotationToAngle(onGrid, kPi / 8);
  expectSameTurn(onGrid, before);
}

TEST_F(ViewCamera, CentringOnAPartShowsItsPlaceInTheMiddle) {
  Ptr<Quiltex> model = new Quiltex();
  Ptr<Part> part = new Part();
  part->model = model.get();
  part->worldCentre = {1, -2, 3};
  // Starts away from zero so that the check below can tell that centring clears it.
  mouseViewPosition = {0.4f, 0.3f, 0.1f};
  centreViewOnPart(*part);
  // As the centre is added to world points, only a viewCenter of (-1, 2, -3) brings this part to
  // the origin.
  expectNear(inView(part->worldCentre), Vec3<float>{0, 0, 0});
  EXPECT_EQ(mouseViewPosition.x, 0);
}

TEST_F(ViewCamera, PerspectiveTogglesBackAndForth) {
  const bool before = perspectiveView;
  togglePerspective();
  EXPECT_NE(perspectiveView, before);
  togglePerspective();
  EXPECT_EQ(perspectiveView, before);
}

}  // namespace

namespace {

// A node with handles that counts their rebuilds, of the type given.
class CountingAid : public Node, public VisualAid {
 public:
  explicit CountingAid(NodeTypeId type) : type_(int(type)) {}
  void showAid() override { ++rebuilds; }
  // There are no fields, in line with the count of 0, so a request for one throws the node's own
  // pointer.
  Field* field(int) override { throw this; }
  int fieldCount() const override { return 0; }
  // Reports the type it was given, so code choosing nodes by type number treats it as a Brush or a
  // RingBuild.
  int typeId() const override { return type_; }
  int rebuilds = 0;

 private:
  int type_;
};

TEST_F(ViewCamera, AViewChangeRebuildsTheHandlesThatDependOnTheViewByMode) {
  Ptr<CountingAid> selected = new CountingAid(NodeTypeId::Group);
  Ptr<CountingAid> brush = new CountingAid(NodeTypeId::Brush);
  sceneTreeRows.resize(1);
  sceneTreeRows.edit(0).node = selected.get();
  scene().selLine.value = 0;
  scene().brush.value = brush.get();
  struct Case {
    int mode;
    int selectedRebuilds;
    int brushRebuilds;
  };
  // Modes 0x4 and 0x2 rebuild the selected node's handles. The brush's are rebuilt with 0x80 and
  // 0x1000000 together, while 0x80 alone rebuilds neither.
  const Case cases[] = {{0x4, 1, 0}, {0x2, 1, 0}, {0x80 | 0x1000000, 0, 1}, {0x80, 0, 0}, {0x100, 0, 0}};
  for (const Case& c : cases) {
    selected->rebuilds = brush->rebuilds = 0;
    scene().mode.value = c.mode;
    // Written straight into the scene, past the zoom commands, so on the first pass the cached
    // matrix is out of date until the refresh.
    scene().viewScale = {3, 3, 3};
    refreshViewDependentAids();
    EXPECT_EQ(cachedCameraMatrix, worldToViewMatrix(scene()));
    EXPECT_EQ(selected->rebuilds, c.selectedRebuilds) << std::hex << c.mode;
    EXPECT_EQ(brush->rebuilds, c.brushRebuilds) << std::hex << c.mode;
  }

  Ptr<CountingAid> rings = new CountingAid(NodeTypeId::RingBuild);
  sceneTreeRows.edit(0).node = rings.get();
  // The mode that rebuilt the brush above; with a RingBuild selected, the selected node takes its
  // place.
  scene().mode.value = 0x80 | 0x1000000;
  brush->rebuilds = 0;
  refreshViewDependentAids();
  EXPECT_EQ(rings->rebuilds, 1) << "a selected RingBuild's handles, whatever the mode";
  EXPECT_EQ(brush->rebuilds, 0);
  // The rows are global and the fixture leaves them alone, so they are emptied before the nodes of
  // this test go away.
  sceneTreeRows.releaseStorage();
}

}  // namespace
