/*
 * Checks triangle picking at two levels. pickModelTriangles and pickModelTrianglesWith search a
 * model's flatParts and leave their answer in globals: pickedNode, pickedPart, pickedTriangle,
 * pickedCorner, pickDepth and pickedPoint. pickPointOnPartTriangle and pickPointOnWorldTriangle
 * take one given triangle, return whether the mouse hits it and write the point to an output
 * argument. The camera matrix is identity, a larger z is nearer the eye, and mouse, view mode and
 * eye distance are globals that have to be set before each call and put back afterwards.
 */
#include "view/triangle_pick.h"

#include <gtest/gtest.h>

#include "core/held_keys.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "nodes/sensors.h"
#include "nodes/viewpoint.h"
#include "platform/keys.h"
#include "render/renderer.h"
#include "view/view_camera.h"

namespace {

// A model of flat parts, each holding one triangle around the view-plane origin at its own depth,
// seen through an identity camera with the mouse at (0.1, 0.1).
class TrianglePick : public ::testing::Test {
 protected:
  void SetUp() override {
    cachedCameraMatrix = Matrix{};
    perspectiveView = 0;
    mouseViewPosition = {0.1f, 0.1f, 0};
    // Cleared before every test because a miss leaves pickedNode as it was; a leftover node would
    // look like a hit.
    pickedNode = nullptr;
    pickedPart = nullptr;
    heldKeys().clear();
  }
  void TearDown() override {
    pickedNode = nullptr;
    pickedPart = nullptr;
    heldKeys().clear();
    mouseViewPosition = {};
  }

  // Counter-clockwise on the screen unless reversed (a back face).
  Part& addPart(float depth, bool reversed = false) {
    Ptr<Part> part = new Part();
    part->coord.value.append({-1, -1, depth});
    part->coord.value.append({1, -1, depth});
    part->coord.value.append({0, 1, depth});
    S_Triangle triangle;
    triangle.corners[0] = {part.get(), 0, -1};
    // Swapping corners 1 and 2 reverses the winding without moving a vertex, so a reversed part
    // covers the same area but shows its back.
    triangle.corners[1] = {part.get(), reversed ? 2 : 1, -1};
    triangle.corners[2] = {part.get(), reversed ? 1 : 2, -1};
    part->triangles.append(triangle);
    model->flatParts.append(part.get());
    // This reference outlives the local Ptr and the emptying of flatParts, so the returned Part&
    // stays valid for the whole test.
    keep.append(part.get());
    return *part;
  }

  Ptr<Quiltex> model = new Quiltex();
  M_<Ptr<Node>> keep;
};

TEST_F(TrianglePick, NearestShownFrontFaceWinsWhateverItsPlaceInTheList) {
  struct Case {
    const char* what;
    float firstDepth, secondDepth;
    bool secondReversed, secondHidden;
    int winner;  // index of the part picked
  };
  // Depth decides, not list order, and only among shown front faces. On equal depths the first
  // part stays, so a later triangle has to be strictly nearer to replace it.
  const Case cases[] = {
      {"nearer second", 0.1f, 0.5f, false, false, 1},
      {"nearer first", 0.5f, 0.1f, false, false, 0},
      {"equal depths keep the first", 0.3f, 0.3f, false, false, 0},
      {"nearer back face is skipped", 0.1f, 0.5f, true, false, 0},
      {"nearer hidden part is skipped", 0.1f, 0.5f, false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    model->flatParts.resize(0);
    // pickDepth is not reset here. The third row expects 0.3 although the row before left 0.5, so
    // an old depth must not count once no node is picked.
    pickedNode = nullptr;
    Part* parts[] = {&addPart(c.firstDepth), &addPart(c.secondDepth, c.secondReversed)};
    parts[1]->show = !c.secondHidden;

    pickModelTriangles(*model);

    Part* winner = parts[c.winner];
    EXPECT_EQ(pickedNode, winner);
    EXPECT_EQ(pickedPart, winner);
    EXPECT_EQ(pickedTriangle, 0);
    EXPECT_FLOAT_EQ(pickDepth, winner == parts[0] ? c.firstDepth : c.secondDepth);
    EXPECT_FLOAT_EQ(pickedPoint.z, pickDepth);
  }
}

TEST_F(TrianglePick, ChoosesTheCornerOwnerOrWithAltTheNearestEdge) {
  Part& holder = addPart(0.2f);
  Ptr<Part> owner = new Part();
  owner->coord.value.append({0, 0.9f, 0.2f});
  // Corner 2 now belongs to a part that is not in flatParts and is reached only through this
  // triangle. It tells pickedNode, the corner's owner, from pickedPart, the holder of the
  // triangle.
  holder.triangles[0].corners[2] = {owner.get(), 0, -1};
  // Only 0.3 below corner 2 at (0, 0.9), which makes it the nearest corner.
  mouseViewPosition = {0.0f, 0.6f, 0};

  pickModelTriangles(*model);
  EXPECT_EQ(pickedNode, owner.get());
  EXPECT_EQ(pickedPart, &holder);
  EXPECT_EQ(pickedCorner, 2);
  EXPECT_EQ(pickedCornerVertex, 0);

  // Alt: the edge from corner 1 (1, -1) to corner 2 (0, 0.9) lies nearer than the corner's distance.
  mouseViewPosition = {0.3f, 0.2f, 0};
  pickedNode = nullptr;
  // The mouse is about 0.06 from the edge between corners 1 and 2 but about 0.76 from corner 2.
  // The edge is reported by its starting corner, 1, which the holder owns.
  heldKeys().press(vkLeftAlt);
  pickModelTriangles(*model);
  EXPECT_EQ(pickedCorner, 1);
  EXPECT_EQ(pickedNode, &holder);
}

TEST_F(TrianglePick, TouchSensorPassMarksTheSensor) {
  addPart(0.2f);
  Ptr<TouchSensor> sensor = new TouchSensor();

  pickModelTrianglesWith(*model, *sensor);

  EXPECT_TRUE(sensor->touched);
  // The sensor takes the place of the part as the picked node, while the depth is still that of
  // the triangle hit.
  EXPECT_EQ(pickedNode, sensor.get());
  EXPECT_FLOAT_EQ(pickDepth, 0.2f);
}

TEST_F(TrianglePick, PerspectiveProjectsTheCornersAndTheMouse) {
  // At depth 2 with the eye at 3 the corners keep their place on the view plane, while the mouse
  // at x 0.03 projects to 0.01: outside the small triangle in orthographic view, inside in perspective.
  Part& part = addPart(2);
  // At y 0 the shrunken triangle reaches only 0.0125 to each side, so x 0.03 misses and x 0.01
  // hits.
  for (Vec3<float>& corner : part.coord.value) corner = {corner.x * 0.025f, corner.y * 0.025f, 2};
  mouseViewPosition = {0.03f, 0, 0};
  // The base fixture does not restore the eye distance, so this test does it itself. The checks in
  // between are EXPECT, not ASSERT, so that a failure still reaches the restore.
  const float savedEye = g_eyeDistance;
  g_eyeDistance = 3;

  pickModelTriangles(*model);
  EXPECT_EQ(pickedNode, nullptr);

  perspectiveView = 1;
  pickModelTriangles(*model);
  EXPECT_EQ(pickedNode, &part);
  EXPECT_FLOAT_EQ(pickDepth, 2);

  perspectiveView = 0;
  g_eyeDistance = savedEye;
}

TEST_F(TrianglePick, MouseOutsideEveryTriangleLeavesThePick) {
  addPart(0.2f);
  mouseViewPosition = {3, 3, 0};
  pickModelTriangles(*model);
  EXPECT_EQ(pickedNode, nullptr);
}

// The point under the mouse on one triangle: a tilted one (depth 0.5 + 0.25 x) and one parallel to
// the view plane, seen through the open scene's view.
class PointPick : public TrianglePick {
 protected:
  void SetUp() override {
    TrianglePick::SetUp();
    // The Ptr keeps the previous scene alive while currentScene points to the test's own; TearDown
    // puts it back before the base class clears the pick state.
    savedScene = currentScene;
    savedEye = g_eyeDistance;
    currentScene = new Scene();
    g_eyeDistance = 3;
  }
  void TearDown() override {
    currentScene = savedScene;
    g_eyeDistance = savedEye;
    perspectiveView = 0;
    TrianglePick::TearDown();
  }
  Part& tiltedPart() {
    Part& part = addPart(0);
    // Replaces the coordinates only; the triangle made by addPart still refers to vertices 0, 1
    // and 2.
    part.coord.value = M_<Vec3<float>>{{-2, -2, 0}, {2, -2, 1}, {0, 2, 0.5f}};
    return part;
  }
  static void expectNear(const Vec3<float>& got, const Vec3<float>& want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
  }

  Ptr<Scene> savedScene;
  float savedEye = 0;
};

TEST_F(PointPick, OrthographicKeepsTheMousesXAndYAtTheTrianglesDepth) {
  Part& part = tiltedPart();
  // The mouse's own z of 0.7 must not matter: the plane gives 0.5 + 0.25 * 0.4 = 0.6.
  mouseViewPosition = {0.4f, 0.2f, 0.7f};
  Vec3<float> out{9, 9, 9};
  ASSERT_TRUE(pickPointOnPartTriangle(out, 0, part, false));
  expectNear(out, {0.4f, 0.2f, 0.6f});

  const Vec3<float> before = out;
  mouseViewPosition = {3, 0, 0};
  EXPECT_FALSE(pickPointOnPartTriangle(out, 0, part, false)) << "outside the triangle";
  std::swap(part.triangles[0].corners[1], part.triangles[0].corners[2]);
  mouseViewPosition = {0.4f, 0.2f, 0};
  EXPECT_FALSE(pickPointOnPartTriangle(out, 0, part, false)) << "a back face";
  EXPECT_EQ(out.x, before.x) << "a miss leaves the point";
  // The part has a single triangle, so index 3 is out of range; what is thrown is a pointer to a
  // triangle list.
  EXPECT_THROW(pickPointOnPartTriangle(out, 3, part, false), M_<S_Triangle>*);
}

TEST_F(PointPick, PerspectiveFindsWhereTheRayFromTheEyeThroughTheMouseMeetsThePlane) {
  mouseViewPosition = {0.3f, 0.2f, 0};
  Part& flat = addPart(1);
  for (Vec3<float>& corner : flat.coord.value) corner = {corner.x * 2, corner.y * 2, 1};
  Vec3<float> out;
  ASSERT_TRUE(pickPointOnPartTriangle(out, 0, flat, true));
  // From the eye at 3 to depth 1 the ray covers 2 / 3 of its way to the view plane: 0.3 * 2 / 3 =
  // 0.2, and 0.2 * 2 / 3 = 0.2 / 1.5.
  expectNear(out, {0.2f, 0.2f / 1.5f, 1});
  EXPECT_NEAR(out.x / (3 - out.z), mouseViewPosition.x / 3, 1e-5f) << "projects onto the mouse";

  // Eye (0, 0, 3), ray (0.3t, 0.2t, 3 - 3t), plane z = 0.5 + 0.25x: t = 2.5 / 3.075.
  const float t = 2.5f / 3.075f;
  ASSERT_TRUE(pickPointOnPartTriangle(out, 0, tiltedPart(), true));
  expectNear(out, {0.3f * t, 0.2f * t, 3 - 3 * t});
}

TEST_F(PointPick, AWorldTriangleGivesAWorldPointOnItsPlaneUnderTheMouse) {
  // Scale, turn and centre all differ from the defaults, so a point left in view space would not
  // come out at z 0.25.
  currentScene->viewScale = {2, 2, 2};
  currentScene->viewOrientation = {0, 1, 0, 0.3f};
  currentScene->viewCenter = {0.1f, -0.2f, 0};
  const Vec3<float> a{-1, -1, 0.25f}, b{1, -1, 0.25f}, c{0, 1, 0.25f};
  for (const bool perspective : {false, true}) {
    SCOPED_TRACE(perspective ? "perspective" : "orthographic");
    // The world version takes no perspective argument; it follows this global, unlike
    // pickPointOnPartTriangle.
    perspectiveView = perspective;
    mouseViewPosition = {0.3f, 0.2f, 0};
    Vec3<float> out;
    ASSERT_TRUE(pickPointOnWorldTriangle(out, a, b, c));
    EXPECT_NEAR(out.z, 0.25f, 1e-4f) << "on the triangle's plane";
    Vec3<float> view;
    // Goes the other way as a check: the found world point is taken to view space and, in
    // perspective, projected from the eye at 3, which must land on the mouse.
    Matrix::transformPoint(view, worldToViewMatrix(*currentScene), out.x, out.y, out.z);
    const Vec2<float> seen = perspective ? Vec2<float>{view.x * 3 / (3 - view.z), view.y * 3 / (3 - view.z)}
                                         : Vec2<float>{view.x, view.y};
    EXPECT_NEAR(seen.x, 0.3f, 1e-4f);
    EXPECT_NEAR(seen.y, 0.2f, 1e-4f);
    mouseViewPosition = {5, 5, 0};
    EXPECT_FALSE(pickPointOnWorldTriangle(out, a, b, c));
  }
}

}  // namespace
