#include "net/walk.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <cmath>
#include <future>
#include <string>
#include <vector>

#include "core/multi_user_joined.h"
#include "core/program_state.h"
#include "model/art.h"
#include "model/stem.h"
#include "net/avatar_socket.h"
#include "net/join.h"
#include "net/messages.h"
#include "net/session.h"
#include "nurbs/nurbs_patch.h"
#include "render/renderer.h"
#include "tests/platform/socket_test_server.h"

namespace {

// Counts the pose updates the client sends until it closes.
class PoseCounter {
 public:
  PoseCounter()
      : server_([this](int connection) {
          int poses = 0;
          char head[3];
          while (recv(connection, head, 3, MSG_WAITALL) == 3) {
            const int length = std::uint8_t(head[1]) | std::uint8_t(head[2]) << 8;
            std::string rest(size_t(length - 3), '\0');
            if (recv(connection, rest.data(), rest.size(), MSG_WAITALL) != ssize_t(rest.size())) break;
            if (head[0] == POSE_UPDATE) ++poses;
          }
          count_.set_value(poses);
        }) {}
  int port() const { return server_.port(); }
  int count() { return count_.get_future().get(); }

 private:
  std::promise<int> count_;
  LoopbackServer server_;
};

// A land of 2 x 2 cells, 4 wide, whose nine heights are given row by row.
Ptr<NurbsPatch> landPatch(const char* name, std::vector<float> heights) {
  Ptr<Art> part(new Part());
  for (size_t k = 0; k < heights.size(); ++k)
    part->coord.value.append({float(k % 3), heights[k], float(k / 3)});
  Ptr<Stem> stem(new Stem());
  stem->staves.value = M_<int>{2};
  stem->part.value.append(Ptr<Node>(part.get()));
  Ptr<NurbsPatch> patch(new NurbsPatch());
  patch->name = name;
  patch->designPoint.value.append({-2, 0, -2});
  patch->designPoint.value.append({2, 0, 2});
  patch->stem.value.append(Ptr<Node>(stem.get()));
  return patch;
}

class WalkTest : public testing::Test {
 protected:
  void SetUp() override {
    currentScene = new Scene();
    ownAvatar = newAvatarSocket();
    ownAvatar->orientation.value = Rotation{0, 1, 0, 0};
    ownAvatar->id.value = 4;
    g_walkMode = true;
  }
  void TearDown() override {
    for (WalkKey key : {WalkKey::turnLeft, WalkKey::turnRight, WalkKey::stepBack, WalkKey::stepForward})
      walkKeyUp(key);
    closeSession();
    currentScene.release();
    findLandPatch();
    ownAvatar.release();
    g_walkMode = false;
  }

  // Walks frames 1/60 s apart from start to end; the count of pose updates sent.
  int walk(double start, double end) {
    PoseCounter server;
    EXPECT_EQ(sessionSocket.connect("127.0.0.1", server.port()), ConnectStatus::connected);
    sessionConnected = true;
    for (double now = start; now <= end; now += 1.0 / 60) moveOwnAvatar(now, 0);
    closeSession();
    return server.count();
  }
};

TEST_F(WalkTest, HoldingUpForASecondWalksTwoUnitsAndSendsThreeUpdates) {
  walkKeyDown(WalkKey::stepForward, 10);
  EXPECT_EQ(walk(10, 11.02), 3);
  EXPECT_NEAR(ownAvatar->position.value.z, 2.0f, 0.05f);
  EXPECT_NEAR(ownAvatar->position.value.x, 0.0f, 1e-5f);
  // The camera sits at the eyes, 1.75 above the avatar, looking the way it faces.
  EXPECT_NEAR(currentScene->viewCenter.y, -1.75f, 1e-5f);
  EXPECT_NEAR(currentScene->viewCenter.z, -ownAvatar->position.value.z, 1e-5f);
  EXPECT_EQ(g_eyeDistance, 3.0f);
}

TEST_F(WalkTest, TurningAndWalkingTogetherSendOneUpdateAFrame) {
  walkKeyDown(WalkKey::turnLeft, 10);
  walkKeyDown(WalkKey::stepForward, 10);
  walkKeyDown(WalkKey::stepForward, 10.5);  // a repeated press does not restart the timer
  EXPECT_EQ(walk(10, 11.02), 3);
  EXPECT_NEAR(ownAvatar->orientation.value.angle, 0.3926991f * 1.01f, 0.01f);
  EXPECT_GT(ownAvatar->orientation.value.y, 0);
  // Turning left while walking bends the path towards +x.
  EXPECT_GT(ownAvatar->position.value.x, 0.1f);

  walkKeyUp(WalkKey::turnLeft);
  walkKeyUp(WalkKey::stepForward);
  walkKeyDown(WalkKey::turnRight, 20);
  const float before = ownAvatar->orientation.value.angle;
  EXPECT_EQ(walk(20, 20.5), 1);
  EXPECT_LT(ownAvatar->orientation.value.angle, before);
}

TEST_F(WalkTest, TheAvatarStandsOnTheLandPatch) {
  currentScene->children.value.append(Ptr<Node>(landPatch("lan", {1, 1, 1, 1, 1, 1, 1, 1, 1}).get()));
  currentScene->children.value.append(Ptr<Node>(landPatch("landA", std::vector<float>(9, 0)).get()));
  findLandPatch();
  ASSERT_TRUE(landGrid());
  EXPECT_STREQ(landGrid()->patch->name.text(), "landA");
  EXPECT_EQ(landGrid()->width, 4.0f);
  EXPECT_EQ(landGrid()->cells, 2);
  ownAvatar->position.value = {0.5f, 7, 0.5f};
  updateAvatarCamera(1.5f);
  EXPECT_EQ(ownAvatar->position.value.y, 1.5f);
  EXPECT_NEAR(currentScene->viewCenter.y, -3.25f, 1e-5f);

  // Outside the land the avatar keeps its height.
  ownAvatar->position.value = {5, 7, 0};
  updateAvatarCamera(1.5f);
  EXPECT_EQ(ownAvatar->position.value.y, 7.0f);
}

TEST(LandHeight, CellsSplitAlongTheirDiagonal) {
  // Rows from the far edge (z = 2) to the near one (z = -2).
  Ptr<NurbsPatch> patch = landPatch("landB", {0, 0, 4, 3, 2, 0, 0, 0, 0});
  LandGrid grid;
  grid.heights =
      Ptr<Art>(static_cast<Art*>(static_cast<Stem*>(patch->stem.value[0].get())->part.value[0].get()));
  grid.width = 4;
  grid.cells = 2;
  struct Case {
    float x, z;
    std::optional<float> height;
  } cases[] = {
      {0, 0, 2},             // a grid point
      {-1, -1, 1},           // the near left cell's centre, on its diagonal
      {-1.5f, -0.5f, 2},     // above the diagonal: the triangle (i, j), (i, j + 1), (i + 1, j + 1)
      {-0.5f, -1.5f, 0.5f},  // below it: the triangle (i, j), (i + 1, j), (i + 1, j + 1)
      {1.5f, 1.5f, 3.5f},    // the far right cell, on its diagonal
      {-2.5f, 0, std::nullopt},
      {0, 2, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<float> height = landHeightAt(grid, c.x, c.z);
    ASSERT_EQ(height.has_value(), c.height.has_value()) << c.x << " " << c.z;
    if (height) {
      EXPECT_NEAR(*height, *c.height, 1e-5f) << c.x << " " << c.z;
    }
  }
}

}  // namespace
