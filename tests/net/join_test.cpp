/*
 * Runs whole joins against local servers: settings go into joinWorld, the download queue is run
 * until empty, and the resulting scene, flags, windows and login bytes are checked. One loopback
 * server answers for the server script and the worlds, another takes the session login. Their
 * handlers share state with the test under a mutex. A join leaves many globals behind, from the
 * joined flags to the chat window, and the teardown resets them so that each test starts unjoined.
 */
#include "net/join.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/editor_hooks.h"
#include "core/modified.h"
#include "core/multi_user_joined.h"
#include "net/avatar_socket.h"
#include "net/chat_win.h"
#include "net/messages.h"
#include "net/open_net_file.h"
#include "net/session.h"
#include "net/world_download.h"
#include "nodes/multi_user.h"
#include "tests/net/download_fixture.h"
#include "ui/window_stack.h"

namespace {

bool endsWith(const std::string& text, const std::string& tail) {
  // The size test has to come first: for a text shorter than the tail the unsigned subtraction
  // would wrap around.
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The server script, the worlds and the session server of one test.
class WorldServer {
 public:
  // Tests change this before they call join, because the web handler reads it without taking the
  // lock.
  std::string scriptReply = "127.0.0.1\r\n";

  std::string url(const std::string& path) const { return web_.url(path); }
  int sessionPort() const { return session_.port(); }

  // The first message the session server received, waiting up to five seconds for it.
  std::vector<char> login() {
    for (int i = 0; i < 500; ++i) {
      {
        // The inner block frees the mutex before the sleep; holding it through the wait would keep
        // the session handler from storing the message.
        std::lock_guard<std::mutex> lock(mutex_);
        if (!received_.empty()) return received_;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // An empty result means that no message came within 500 waits of 10 milliseconds.
    return {};
  }
  int sessionConnections() {
    std::lock_guard<std::mutex> lock(mutex_);
    return connections_;
  }

 private:
  void serveWeb(int connection) {
    const std::string path = LoopbackServer::readRequestPath(connection);
    // Only the tail is compared, so the script is found under whatever base address the join used.
    if (endsWith(path, "/qltx_server.php?session=join"))
      sendOk(connection, scriptReply);
    else if (path == "/worlds/square.qltx")
      sendOk(connection, "#VRML V2.0 utf8\nWorldInfo { title \"Square\" }\nDEF Floor Group {}\n");
    else if (path == "/worlds/bare.qltx")
      sendOk(connection, "#VRML V2.0 utf8\nDEF Floor Group {}\n");
    else
      sendNotFound(connection);
  }

  void serveSession(int connection) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++connections_;
    }
    std::vector<char> bytes(3);
    if (recv(connection, bytes.data(), 3, MSG_WAITALL) != 3) return;
    // The length is low byte first and counts the three header bytes: 0x2C 0x01 means 300, with
    // 297 still to read. The casts keep a byte above 127 from turning negative before it is
    // combined.
    const int length = static_cast<unsigned char>(bytes[1]) | static_cast<unsigned char>(bytes[2]) << 8;
    bytes.resize(size_t(length));
    if (length > 3 && recv(connection, bytes.data() + 3, size_t(length - 3), MSG_WAITALL) != length - 3)
      return;
    std::lock_guard<std::mutex> lock(mutex_);
    // Stored only after a complete read, so login() never sees part of a message. A later
    // connection replaces the earlier message.
    received_ = bytes;
  }

  // Declared before the two servers, so the lock and the data exist before a handler can use them
  // and outlast the servers on destruction.
  std::mutex mutex_;
  std::vector<char> received_;
  int connections_ = 0;
  LoopbackServer web_{[this](int connection) { serveWeb(connection); }};
  LoopbackServer session_{[this](int connection) { serveSession(connection); }};
};

class JoinTest : public DownloadSceneTest {
 protected:
  void SetUp() override {
    DownloadSceneTest::SetUp();
    settings_ = new OpenNetFile();
    settings_->nickname.value = "ann";
    settings_->landOffset.value = 1.5f;
  }
  void TearDown() override {
    DownloadSceneTest::TearDown();
    closeSession();
    // The world callback is a global too; left set, it could run for a world opened by a later
    // test.
    joinedWorld().afterLoad = nullptr;
    ownAvatar.release();
    g_multiUserJoined = joinedWithServer = g_walkMode = false;
    g_editorHooks.confirmBeforeJoin = nullptr;
    closeAllWindows();
    g_chat.window.release();
    multiUserServerAddress = String();
    currentWorldUrl = String();
  }

  void join(const std::string& worldUrl, const std::string& serverUrl) {
    settings_->worldUrl.value = worldUrl.c_str();
    settings_->serverUrl.value = serverUrl.c_str();
    // The session port is handed over separately since the test server's port is known only at run
    // time.
    joinWorld(*settings_, server_.sessionPort());
    runQueue();
  }

  Ptr<OpenNetFile> settings_;
  WorldServer server_;
};

TEST_F(JoinTest, AJoinAsksTheServerScriptOpensTheWorldAndLogsIn) {
  const std::string world = server_.url("/worlds/square.qltx");
  // The server named by the setting (with blanks and a trailing '/'), or embedded in the world address.
  for (const std::string& worldUrl : {"  " + world + " more words", server_.url("/") + world}) {
    const std::string serverUrl = worldUrl[0] == ' ' ? "  " + server_.url("/") + " # comment" : "";
    // Back to the unjoined scene and an empty address, so that the second round proves its own
    // result and not what the first one left.
    currentScene = openScene_;
    multiUserServerAddress = String();
    join(worldUrl, serverUrl);
    for (const MessageRequest& r : sink_.requests()) ADD_FAILURE() << r.text;
    EXPECT_STREQ(multiUserServerAddress.text(), "127.0.0.1");
    EXPECT_STREQ(currentWorldUrl.text(), world.c_str());
    ASSERT_NE(currentScene.get(), openScene_.get());
    EXPECT_TRUE(g_multiUserJoined && joinedWithServer && g_walkMode && sessionConnected);
  }
  ASSERT_TRUE(ownAvatar);
  EXPECT_EQ(ownAvatar->position.value.y, 1.5f);
  ASSERT_TRUE(g_chat.window);
  EXPECT_TRUE(isWindowOpen(g_chat.window.get()));
  EXPECT_EQ(g_chat.window->x, 175);
  LoginValues login;
  login.worldUrl = world.c_str();
  login.worldTitle = "Square";
  login.user.nickname = "ann";
  // Place and turn are read back from the own avatar. Its height was checked against the land
  // offset of 1.5 above, so the comparison does not rest on the avatar's word alone.
  login.user.orientation = ownAvatar->orientation.value;
  login.user.position = ownAvatar->position.value;
  M_<char> expected;
  buildLogin(expected, login);
  ASSERT_TRUE(finishMessage(expected));
  EXPECT_EQ(server_.login(), std::vector<char>(expected.data, expected.data + expected.count));
}

TEST_F(JoinTest, ADottedServerNeedsNoScriptAndAWorldWithoutWorldInfoOpensNoSession) {
  server_.scriptReply = "10.9.9.9\r\n";
  join(server_.url("/worlds/bare.qltx"), "127.0.0.1 other words");
  EXPECT_STREQ(multiUserServerAddress.text(), "127.0.0.1");
  ASSERT_NE(currentScene.get(), openScene_.get());
  EXPECT_TRUE(g_multiUserJoined && joinedWithServer);
  // The world still opens and counts as joined, but without a WorldInfo there is no login, no chat
  // window and not a single connection.
  EXPECT_FALSE(sessionConnected);
  EXPECT_FALSE(g_chat.window);
  EXPECT_EQ(server_.sessionConnections(), 0);
}

TEST_F(JoinTest, AHostTheScriptNamesIsTakenOnlyWhenItIsAHost) {
  // A valid earlier address makes the refusal visible: the reply with a semicolon and a blank must
  // leave it as it is.
  multiUserServerAddress = "127.0.0.1";
  server_.scriptReply = "evil;rm -rf\r\n";
  join(server_.url("/worlds/bare.qltx"), server_.url(""));
  EXPECT_STREQ(multiUserServerAddress.text(), "127.0.0.1");
}

TEST_F(JoinTest, JoinsThatStopBeforeOpeningAnything) {
  settings_->nickname.value = "";
  join(server_.url("/worlds/square.qltx"), server_.url(""));
  ASSERT_EQ(sink_.requests().size(), 1u);
  EXPECT_EQ(sink_.requests()[0].text, "please give yourself a nickname");
  EXPECT_FALSE(g_multiUserJoined);

  settings_->nickname.value = "ann";
  // An empty address and one that starts with "/" both stop the join, even though a server is
  // given.
  for (const std::string& worldUrl : {std::string(), "/" + server_.url("/worlds/square.qltx")}) {
    join(worldUrl, server_.url(""));
    EXPECT_FALSE(g_multiUserJoined) << worldUrl;
    EXPECT_EQ(currentScene.get(), openScene_.get()) << worldUrl;
  }
}

// A join with no server to reach: the user is told, the settings keep what was typed, and the own
// scene stays an ordinary scene (saved as, exported, asked about before it is closed).
TEST_F(JoinTest, AJoinWithNothingToReachIsToldAndLeavesTheOwnSceneAsItWas) {
  struct Case {
    std::string worldUrl, serverUrl, message;
  } cases[] = {
      {"", "", "please give the address of a world to join"},
      {server_.url("/worlds/missing.qltx"), "", "failed to download " + server_.url("/worlds/missing.qltx")},
      {server_.url("/worlds/missing.qltx"), "127.0.0.1", "failed to download " + server_.url("/worlds/missing.qltx")},
  };
  for (const Case& c : cases) {
    // The second press shows that a failed join changes nothing the next one depends on: same
    // message, same settings, same scene.
    for (int press = 0; press < 2; ++press) {
      // Assigning over the sink clears its requests while the object stays at the address that was
      // registered in the setup.
      sink_ = RecordingMessageSink();
      join(c.worldUrl, c.serverUrl);
      ASSERT_EQ(sink_.requests().size(), 1u) << c.worldUrl << " press " << press;
      EXPECT_EQ(sink_.requests()[0].text, c.message);
      EXPECT_STREQ(settings_->serverUrl.value.text(), c.serverUrl.c_str()) << c.worldUrl;
      EXPECT_EQ(currentScene.get(), openScene_.get()) << c.worldUrl;
      EXPECT_FALSE(g_multiUserJoined) << c.worldUrl;
      EXPECT_FALSE(g_walkMode) << c.worldUrl;
    }
  }
}

TEST(ServerScriptUrl, SplitsAServerBaseFromAnEmbeddedWorldAddress) {
  struct Case {
    const char* worldUrl;
    bool answer;
    const char* script;
    const char* world;
  } cases[] = {
      {"http://server.net/base/http://worlds.net/a.qltx", true, "http://server.net/base/qltx_server.php",
       "http://worlds.net/a.qltx"},
      {"http://worlds.net/a.qltx", true, "", ""},
      {"/http://worlds.net/a.qltx", false, "", ""},
      {"", false, "", ""},
  };
  for (const Case& c : cases) {
    String script, world;
    EXPECT_EQ(serverScriptUrl(c.worldUrl, script, world), c.answer) << c.worldUrl;
    EXPECT_STREQ(script.text(), c.script) << c.worldUrl;
    EXPECT_STREQ(world.text(), c.world) << c.worldUrl;
  }
}

// Lives outside the test because the hook's lambda captures nothing and can only store the
// continuation in a global.
void (*askedContinuation)() = nullptr;

TEST_F(JoinTest, GoAsksBeforeLeavingUnsavedWorkAndJoinsOnTheAnswer) {
  g_editorHooks.confirmBeforeJoin = [](void (*continuation)()) { askedContinuation = continuation; };
  settings_->nickname.value = "";  // the join then only shows its message
  // Saved and current counts that differ stand for unsaved work; equal counts further down mean
  // there is nothing to ask about.
  g_savedChangeCount = g_changeCount - 1;
  settings_->go.set(true);
  // The field falls back to false at once, so the same button can be pressed again while the
  // question is still open.
  EXPECT_FALSE(settings_->go.value);
  EXPECT_TRUE(sink_.requests().empty());
  ASSERT_NE(askedContinuation, nullptr);
  askedContinuation();
  EXPECT_EQ(sink_.requests().size(), 1u);

  askedContinuation = nullptr;
  g_savedChangeCount = g_changeCount;
  // With nothing unsaved the hook is not called, and the join runs straight away and shows the
  // second message.
  settings_->go.set(true);
  EXPECT_EQ(askedContinuation, nullptr);
  EXPECT_EQ(sink_.requests().size(), 2u);
}

}  // namespace
