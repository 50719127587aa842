/*
 * Drives avatar sockets through the real download queue against a loopback web server, then looks
 * at the scene, the message sink and the export rule. A model arrives either by queueing an avatar
 * and stepping the queue until it is empty, or by handing its text straight to takeModel. The
 * saveable test changes the global joined flag and editor hook, so both have to be put back before
 * another test runs. The last test needs no server: it compares the matrix that reaches a
 * recording device with one built by hand.
 */
#include "net/avatar_socket.h"

#include <gtest/gtest.h>

#include <string>

#include "core/editor_hooks.h"
#include "core/multi_user_joined.h"
#include "core/node_values.h"
#include "nodes/appearance.h"
#include "sceneio/import_scene.h"
#include "tests/net/download_fixture.h"
#include "tests/render/recording_device.h"
#include "tests/render/scene_builders.h"

namespace {

// Three root nodes, so a loaded avatar has three children, and "Waves" at index 1 is the first of
// two gesture groups. The texture address is relative, which makes the loaded image depend on the
// folder the model came from.
const char* const kRobot =
    "#VRML V2.0 utf8\n"
    "DEF Body Transform { children DEF Skin Shape { appearance Appearance {"
    " texture ImageTexture { url \"skin.png\" } } } }\n"
    "DEF Waves GestureGroup { children [ DEF Wave Group {} DEF Bow Group {} ] }\n"
    "DEF Dances GestureGroup {}\n";

void serveAvatars(int connection) {
  const std::string path = LoopbackServer::readRequestPath(connection);
  std::string body;
  if (path == "/avatars/robot.qltx")
    body = kRobot;
  else if (path == "/avatars/broken.qltx")
    body = "#VRML V2.0 utf8\nTransform { children [ ";
  else
    return sendNotFound(connection);
  sendOk(connection, body);
}

class AvatarSocketTest : public DownloadSceneTest {
 protected:
  void TearDown() override {
    DownloadSceneTest::TearDown();
    g_multiUserJoined = false;
  }

  // Returns once the queue has run dry, so callers can look at the result at once, whether the
  // model loaded or failed.
  Ptr<AvatarSocket> downloaded(const std::string& path) {
    Ptr<AvatarSocket> avatar = newAvatarSocket();
    avatar->avatarUrl.value = server_.url(path).c_str();
    addPendingDownload(avatar.get());
    runQueue();
    return avatar;
  }

  LoopbackServer server_{serveAvatars};
};

TEST_F(AvatarSocketTest, DownloadedModelsHangUnderTheirAvatarsWithUniqueNamesAndTheFirstGestures) {
  Ptr<AvatarSocket> first = downloaded("/avatars/robot.qltx");
  Ptr<AvatarSocket> second = downloaded("/avatars/robot.qltx");
  EXPECT_TRUE(sink_.requests().empty());
  ASSERT_EQ(currentScene->children.value.count, 2);
  EXPECT_EQ(currentScene->children.value[0].get(), first.get());
  for (AvatarSocket* avatar : {first.get(), second.get()}) {
    ASSERT_EQ(avatar->children.value.count, 3);
    ASSERT_TRUE(avatar->gestureGroup);
    EXPECT_EQ(avatar->gestureGroup.get(), avatar->children.value[1].get());
  }
  EXPECT_STREQ(first->children.value[0]->name.text(), "Body");
  EXPECT_STREQ(second->children.value[0]->name.text(), "Body2");
  EXPECT_STREQ(second->gestureGroup->name.text(), "Waves2");
  M_<Ptr<Node>> nodes;
  collectNodesUnder(second.get(), nodes);
  // Without this flag the folder check would pass unnoticed if no ImageTexture were found at all.
  bool textureFound = false;
  for (int i = 0; i < nodes.count; ++i)
    if (auto* image = dynamic_cast<ImageTexture*>(nodes.data[i].get())) {
      textureFound = true;
      EXPECT_EQ(image->folder, String(server_.url("/avatars/").c_str()));
    }
  EXPECT_TRUE(textureFound);
  String base;
  second->baseUrl(base);
  EXPECT_EQ(base, String(server_.url("/avatars/").c_str()));
}

TEST_F(AvatarSocketTest, FailedOpensAndUnreadableModelsLeaveTheAvatarWithoutAModel) {
  Ptr<AvatarSocket> refused = newAvatarSocket();
  refused->avatarUrl.value = "file:///etc/hosts";
  addPendingDownload(refused.get());
  // A single step is enough here: the refused address leaves the queue in the same step that
  // reports it, and the avatar does not enter the scene.
  stepDownloadQueue();
  EXPECT_EQ(g_downloadQue.count, 0);
  ASSERT_EQ(sink_.requests().size(), 1u);
  EXPECT_EQ(sink_.requests()[0].text, "failed to open AvatarSocket URL");
  EXPECT_EQ(currentScene->children.value.count, 0);

  for (const char* path : {"/avatars/broken.qltx", "/avatars/missing.qltx"}) {
    Ptr<AvatarSocket> avatar = downloaded(path);
    EXPECT_EQ(avatar->children.value.count, 0) << path;
    EXPECT_FALSE(avatar->gestureGroup) << path;
  }
  // Still the one message from the refused address: a broken or missing model adds none.
  EXPECT_EQ(sink_.requests().size(), 1u);
}

TEST_F(AvatarSocketTest, SaveableFollowsTheModelsWorldInfoOnceJoined) {
  struct Case {
    const char* model;
    bool saveable;
  } cases[] = {
      {"Group {}", false},
      {"WorldInfo { netSave TRUE }", true},
      {"WorldInfo { netSave TRUE } WorldInfo { netSave FALSE }", false},
  };
  // With two WorldInfo nodes, TRUE followed by FALSE gives false, so one permission is not enough.
  // The hook is consulted only while joined; outside a session even a model that is not saveable
  // may be exported.
  for (const Case& c : cases) {
    Ptr<AvatarSocket> avatar = newAvatarSocket();
    ASSERT_TRUE(avatar->takeModel(c.model)) << c.model;
    EXPECT_EQ(avatar->saveable, c.saveable) << c.model;
    g_editorHooks.avatarNetSavePermitted = avatarSaveable;
    g_multiUserJoined = true;
    EXPECT_EQ(avatarMayBeExported(avatar.get()), c.saveable) << c.model;
    g_multiUserJoined = false;
    EXPECT_TRUE(avatarMayBeExported(avatar.get())) << c.model;
    g_editorHooks.avatarNetSavePermitted = nullptr;
  }
}

using AvatarDrawing = RecordingDeviceTest;

TEST_F(AvatarDrawing, ChildrenAreTurnedThenMovedToTheAvatarsPlace) {
  Ptr<AvatarSocket> avatar = newAvatarSocket();
  // A quarter turn about y together with an uneven place makes the order visible: moving first
  // would swing (1, 2, 3) around the axis. In the right order the world's shift of -5 brings the
  // drawn place to (1, 2, -2).
  avatar->orientation.value = Rotation{0, 1, 0, 1.5707964f};
  avatar->position.value = Vec3<float>{1, 2, 3};
  avatar->children.value.append(coloredSquare({1, 0, 0}, 0, 0, 1, 1));
  Matrix world;
  world.setTranslation(0, 0, -5);
  avatar->render(world, Vec3<float>{1, 1, 1});
  ASSERT_FALSE(device->worlds.empty());
  Matrix local;
  local.setTransform(Vec3<float>{1, 2, 3}, avatar->orientation.value, Vec3<float>{1, 1, 1});
  Matrix expected;
  Matrix::multiply(expected, local, world);
  const DeviceMatrix drawn = device->worlds.back();
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(drawn.m[i], expected.m[i], 1e-5f) << i;
}

}  // namespace
