#include "view/triangle_pick.h"

#include <gtest/gtest.h>

#include "core/held_keys.h"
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
    pickedNode = nullptr;
    pickedPart = nullptr;
    heldKeys().clear();
  }
  void TearDown() override {
    pickedNode = nullptr;
    pickedPart = nullptr;
    heldKeys().clear();
  }

  // Counter-clockwise on the screen unless reversed (a back face).
  Part& addPart(float depth, bool reversed = false) {
    Ptr<Part> part = new Part();
    part->coord.value.append({-1, -1, depth});
    part->coord.value.append({1, -1, depth});
    part->coord.value.append({0, 1, depth});
    S_Triangle triangle;
    triangle.corners[0] = {part.get(), 0, -1};
    triangle.corners[1] = {part.get(), reversed ? 2 : 1, -1};
    triangle.corners[2] = {part.get(), reversed ? 1 : 2, -1};
    part->triangles.append(triangle);
    model->flatParts.append(part.get());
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
  holder.triangles[0].corners[2] = {owner.get(), 0, -1};
  mouseViewPosition = {0.0f, 0.6f, 0};

  pickModelTriangles(*model);
  EXPECT_EQ(pickedNode, owner.get());
  EXPECT_EQ(pickedPart, &holder);
  EXPECT_EQ(pickedCorner, 2);
  EXPECT_EQ(pickedCornerVertex, 0);

  // Alt: the edge from corner 1 (1, -1) to corner 2 (0, 0.9) lies nearer than the corner's distance.
  mouseViewPosition = {0.3f, 0.2f, 0};
  pickedNode = nullptr;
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
  EXPECT_EQ(pickedNode, sensor.get());
  EXPECT_FLOAT_EQ(pickDepth, 0.2f);
}

TEST_F(TrianglePick, PerspectiveProjectsTheCornersAndTheMouse) {
  // At depth 2 with the eye at 3 the corners keep their place on the view plane, while the mouse
  // at x 0.03 projects to 0.01: outside the small triangle in orthographic view, inside in perspective.
  Part& part = addPart(2);
  for (Vec3<float>& corner : part.coord.value) corner = {corner.x * 0.025f, corner.y * 0.025f, 2};
  mouseViewPosition = {0.03f, 0, 0};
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

}  // namespace
