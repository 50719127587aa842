/*
 * Drives the session frame by frame against a scripted server and checks what arriving messages do
 * to avatars, chat, sensors and the scene. The helpers build the server's byte strings, the
 * fixture connects the global session socket, and pollUntil repeats pollSession until an expected
 * state appears. Time is passed in as a number, so long silences need no waiting. The tests share
 * global state with the session code, which TearDown resets. What the client sent is read from the
 * server after closeSession.
 */
#include "net/session_poll.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "anim/anim.h"
#include "core/debug_log.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "core/program_state.h"
#include "net/avatar_socket.h"
#include "net/chat_win.h"
#include "net/join.h"
#include "net/messages.h"
#include "net/open_net_file.h"
#include "net/session.h"
#include "nodes/function.h"
#include "nodes/grouping.h"
#include "nodes/node_lists.h"
#include "nodes/sensors.h"
#include "sceneio/import_scene.h"
#include "sceneio/load_scene.h"
#include "script/event_handlers.h"
#include "script/scene_scripts.h"
#include "tests/net/download_fixture.h"
#include "tests/net/session_server.h"
#include "tests/platform/folders_temp.h"

namespace {

// finishMessage writes the length into the buffer, so the parameter can't be const. A failure is
// reported with EXPECT because the ASSERT macros work only in functions that return void.
std::string bytesOf(M_<char>& buffer) {
  EXPECT_TRUE(finishMessage(buffer));
  return std::string(buffer.data, size_t(buffer.count));
}

std::string chatBytes(int id, const char* text) {
  M_<char> buffer;
  buildChat(buffer, id, text);
  return bytesOf(buffer);
}

std::string startAnimationBytes(int id, int index) {
  M_<char> buffer;
  buildStartAnimation(buffer, id, index);
  return bytesOf(buffer);
}

// The fields must follow the order of the record on the wire, since nothing in the bytes names
// them. The lone 1 is the male flag, and the avatar URL is left empty.
void appendRecord(M_<char>& buffer, int id, const char* nickname) {
  appendUnsignedShort(buffer, id);
  appendMessageString(buffer, nickname);
  appendMessageString(buffer, "");
  buffer.append(1);
  appendMessageString(buffer, "deep");
  appendRotation(buffer, Rotation{0, 1, 0, 0.5f});
  appendVec3(buffer, {1, 0, 2});
}

// The join reply, with one other user "bob" when otherId is not 0.
std::string joinReplyBytes(int ownId, int otherId) {
  // The number after the own id announces how many records follow, so it has to be 1 exactly when
  // a record is appended.
  M_<char> buffer;
  startMessageWithId(buffer, SERVER_REPLY_FOR_JOIN, ownId);
  appendUnsignedShort(buffer, otherId ? 1 : 0);
  if (otherId) appendRecord(buffer, otherId, "bob");
  return bytesOf(buffer);
}

std::string lastLogLine() {
  const M_<String>& lines = debugLogLines();
  return lines.count ? lines[unsigned(lines.count - 1)].text() : "";
}

// Without flags the message ends after the id, at 5 bytes. That is complete for a user who left
// but cut short for a pose update, and the first test uses it both ways.
std::string idMessageBytes(int kind, int id, int flags = -1) {
  M_<char> buffer;
  startMessageWithId(buffer, kind, id);
  if (flags >= 0) buffer.append(char(flags));
  return bytesOf(buffer);
}

class SessionPollTest : public DownloadSceneTest {
 protected:
  void SetUp() override {
    DownloadSceneTest::SetUp();
    applicationDataPath = folder_.path().c_str();
    settings_ = new OpenNetFile();
    settings_->nickname.value = "ann";
    ownAvatar = newAvatarSocket();
  }
  void TearDown() override {
    // The session is closed before its avatars are forgotten and the own avatar is released. The
    // time of the last server message goes back to 0 because the tests pass made-up times, and a
    // leftover 612 would distort the silence measured in the next one.
    closeSession();
    forgetSessionAvatars();
    ownAvatar.release();
    joinedWithServer = false;
    g_editorHooks.openInMediaPlayer = nullptr;
    lastServerMessageTime = 0;
    applicationDataPath = String();
    DownloadSceneTest::TearDown();
  }

  void connect(SessionServer& server) {
    // A failed ASSERT leaves just this function, and the calling test goes on. The socket becomes
    // non-blocking after the connection is made, so that a poll without data returns at once.
    // Resetting the receiver drops a half message left from an earlier connection.
    ASSERT_EQ(sessionSocket.connect("127.0.0.1", server.port()), ConnectStatus::connected);
    sessionSocket.setNonBlocking(true);
    ownAvatar->receiver.reset();
    sessionConnected = true;
  }

  // Polls frame by frame, 5 ms apart, until done answers true (at most 5 s).
  bool pollUntil(const std::function<bool()>& done, double now = 1) {
    for (int frame = 0; frame < 1000; ++frame) {
      pollSession(*settings_, now);
      // The condition is tested after each single poll, which lets a test catch a state that lasts
      // one frame, such as a touched sensor's name. The time stays the same in all these polls,
      // however long they take.
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  std::string lastChatLine() const {
    return g_chat.lines.count ? g_chat.lines.data[g_chat.lines.count - 1].text() : "";
  }

  TempFolder folder_;
  Ptr<OpenNetFile> settings_;
};

TEST_F(SessionPollTest, TheJoinReplyInPiecesListsTheUsersAndLaterMessagesMoveTalkAndLeave) {
  const std::string join = joinReplyBytes(7, 9);
  M_<char> pose;
  buildPoseUpdate(pose, 9, Rotation{1, 0, 0, 1}, {4, 5, 6});
  M_<char> event;
  buildNetEvent(event, 9, "door");
  const std::string cutPose = idMessageBytes(POSE_UPDATE, 9);
  std::string unknown("\x0C\x03\x00", 3);
  const std::string higherVersion("\x03\x03\x00", 3);
  M_<char> notice;
  startMessage(notice, SERVER_TEXT);
  appendMessageString(notice, "maintenance at noon");
  // The cuts in the join reply fall inside the length field and after "bo" in the nickname.
  // Further on, id 99 belongs to nobody and kind 12 is unknown; each makes the client send a chat
  // back, and "version?" brings a third. The waits below follow the order of these pieces.
  SessionServer server(
      {join.substr(0, 2), join.substr(2, 9), join.substr(11),
       chatBytes(9, "pos 1 2 3") + chatBytes(7, "pos 4 5 6"), bytesOf(pose),
       idMessageBytes(MOVE_FLAGS, 9, 0x0A), bytesOf(event), cutPose, startAnimationBytes(99, 0) + unknown,
       higherVersion + bytesOf(notice), chatBytes(9, "version?"), idMessageBytes(SERVER_USER_LEFT, 9)},
      true);
  connect(server);

  ASSERT_TRUE(pollUntil([] { return avatarList.count == 2; }));
  EXPECT_EQ(avatarList.data[0], ownAvatar.get());
  EXPECT_EQ(ownAvatar->id.value, 7);
  EXPECT_STREQ(ownAvatar->nickname.value.text(), "ann");
  AvatarSocket* bob = avatarList.data[1];
  EXPECT_EQ(bob->id.value, 9);
  EXPECT_STREQ(bob->voice.value.text(), "deep");
  EXPECT_TRUE(bob->male.value);
  EXPECT_EQ(g_downloadQue.count, 2);
  resizeDownloadQue(0);
  EXPECT_NE(lastChatLine().find(" GMT - your existence has been acknowledged by the server ann"),
            std::string::npos);

  // Another user's "pos" moves that user; the own one's does not move the own avatar.
  ASSERT_TRUE(pollUntil([&] { return lastChatLine() == "ann : pos 4 5 6"; }));
  // Both "pos" chats came in one piece with bob's first, so once ann's line is shown his has been
  // handled too.
  EXPECT_EQ(bob->position.value, (Vec3<float>{1, 2, 3}));
  EXPECT_EQ(bob->chatText, String("pos 1 2 3"));
  EXPECT_EQ(ownAvatar->position.value, (Vec3<float>{0, 0, 0}));

  ASSERT_TRUE(pollUntil([&] { return bob->position.value == Vec3<float>{4, 5, 6}; }));
  EXPECT_EQ(bob->orientation.value, (Rotation{1, 0, 0, 1}));

  // 0x0A: a turn to the right by π/100, then a step forward of 0.05 along the new heading.
  bob->orientation.value = Rotation{0, 1, 0, 0};
  bob->position.value = {0, 0, 0};
  // Turning first gives z = 0.05 · cos(0.0314) = 0.04998 and x = -0.05 · sin(0.0314) = -0.00157.
  // Stepping before the turn would leave x at 0.
  ASSERT_TRUE(pollUntil([&] { return bob->position.value.z != 0; }));
  EXPECT_NEAR(bob->orientation.value.angle, 0.0314159f, 1e-5f);
  EXPECT_LT(bob->orientation.value.y, 0);
  EXPECT_NEAR(bob->position.value.z, 0.05f * std::cos(0.0314159f), 1e-5f);
  EXPECT_NEAR(bob->position.value.x, -0.05f * std::sin(0.0314159f), 1e-5f);

  ASSERT_TRUE(pollUntil([] { return isTouchedByOtherUser("door"); }));
  EXPECT_FALSE(isTouchedByOtherUser("Door"));
  // A pose update cut after the id is dropped whole.
  const Vec3<float> placed = bob->position.value;
  ASSERT_TRUE(pollUntil([] { return lastLogLine() == "a message of kind 8 ended early and was dropped"; }));
  EXPECT_FALSE(isTouchedByOtherUser("door"));
  EXPECT_EQ(bob->position.value, placed);

  ASSERT_TRUE(pollUntil([&] { return lastChatLine() == "maintenance at noon"; }));
  // The version message was sent ahead of the notice, so its box must be there by the time the
  // notice is in the chat. It doesn't end the session.
  ASSERT_EQ(sink_.requests().size(), 1u);
  EXPECT_EQ(sink_.requests()[0].text, "You need a higher version of Quiltex3d to login");
  EXPECT_TRUE(sessionConnected);

  ASSERT_TRUE(pollUntil([&] { return lastChatLine() == "bob : version?"; }));
  // The leaving user's avatar leaves the list and the scene.
  currentScene->children.value.append(Ptr<Node>(bob));
  // The avatar was put into the scene by hand so that its removal can be seen. The pointer bob
  // must not be used from here on.
  ASSERT_TRUE(pollUntil([] { return avatarList.count == 1; }));
  EXPECT_NE(lastChatLine().find(" GMT - bob has left this world"), std::string::npos);
  EXPECT_EQ(avatarList.data[0], ownAvatar.get());
  EXPECT_EQ(currentScene->children.value.count, 0);

  // The server's side ended: the session closes and the avatar list empties.
  ASSERT_TRUE(pollUntil([] { return !sessionConnected; }));
  EXPECT_EQ(avatarList.count, 0);
  // The session has already closed itself, so this call also shows that closing twice does no harm
  // to what the server received.
  closeSession();
  EXPECT_EQ(server.received(),
            (std::vector<std::string>{chatBytes(7, "**Warning Unknown Identity!!**"),
                                      chatBytes(7, "received unknown instruction from server!"),
                                      chatBytes(7, "version = 3.007")}));
  const std::string log = folder_.read("chat.txt");
  EXPECT_NE(log.find("\nbob : pos 1 2 3\nann : pos 4 5 6"), std::string::npos);
}

TEST_F(SessionPollTest, TheFirstUserToJoinSoundsTheAlarmAndSilenceSendsAKeepAlive) {
  // Being static, the list can be used by the hook without a capture. It also outlives the test,
  // which is why it is cleared first.
  static std::vector<std::string> played;
  played.clear();
  g_editorHooks.openInMediaPlayer = [](const String& path) {
    played.push_back(path.text());
    return true;
  };
  settings_->alarmFile.value = "bell.wav";
  M_<char> joined;
  startMessage(joined, SERVER_USER_JOINED);
  appendRecord(joined, 11, "cy");
  M_<char> second;
  startMessage(second, SERVER_USER_JOINED);
  appendRecord(second, 12, "di");
  SessionServer server({joinReplyBytes(7, 0), bytesOf(joined), bytesOf(second)});
  connect(server);
  ASSERT_TRUE(pollUntil([] { return avatarList.count == 1; }, 10));
  ASSERT_TRUE(pollUntil([] { return avatarList.count == 2; }, 10));
  EXPECT_NE(lastChatLine().find(" GMT - cy has joined this world "), std::string::npos);
  EXPECT_EQ(played, std::vector<std::string>{"bell.wav"});
  ASSERT_TRUE(pollUntil([] { return avatarList.count == 3; }, 10));
  // The second user to join adds no sound, because someone else was already there.
  EXPECT_EQ(played.size(), 1u);
  resizeDownloadQue(0);

  // Silence for more than 300 s sends one keep-alive, then the next after another 300 s.
  for (double now : {300.0, 311.0, 400.0, 611.0, 612.0}) pollSession(*settings_, now);
  closeSession();
  const std::vector<std::string> sent = server.received();
  // The last message came at 10. At 300 the silence is 290 s, at 311 it is 301 s and a keep-alive
  // goes out, which starts the count again. At 400 only 89 s have passed and at 611 exactly 300,
  // which is not enough; 612 brings the second one.
  ASSERT_EQ(sent.size(), 2u);
  for (const std::string& message : sent) {
    EXPECT_EQ(message[0], CHAT);
    EXPECT_EQ(message.substr(message.size() - 8), std::string("waiting\0", 8));
  }
}

TEST_F(SessionPollTest, ChatsStartGesturesByIndexOrByName) {
  ASSERT_TRUE(
      ownAvatar->takeModel("#VRML V2.0 utf8\nDEF Moves GestureGroup { children [ DEF wave Anim {} DEF Box "
                           "Group {} DEF bow Anim {} ] }\n"));
  ownAvatar->id.value = 7;
  // The unchecked cast to Anim fits children 0 and 2. Child 1 is a Group, so the helper must not
  // be called with 1.
  auto gesture = [](int i) {
    return static_cast<Anim*>(
        static_cast<GestureGroup*>(ownAvatar->gestureGroup.get())->children.value[unsigned(i)].get());
  };
  SessionServer server({});
  connect(server);
  sendChat("g2");
  EXPECT_TRUE(gesture(2)->play.value);
  sendChat("g1");  // not an animation: nothing starts, the index is still sent
  sendChat("g7");
  // Both names match, and the expected messages show the order: bow with index 2, then wave with
  // index 0, then the text itself. A chat like "g2" sends just the index, while "go home" has no
  // number after the g and goes out as plain text.
  sendChat("please wave and bow");
  EXPECT_TRUE(gesture(0)->play.value);
  sendChat("go home");
  closeSession();
  EXPECT_EQ(server.received(),
            (std::vector<std::string>{startAnimationBytes(7, 2), startAnimationBytes(7, 1),
                                      startAnimationBytes(7, 7), startAnimationBytes(7, 2),
                                      startAnimationBytes(7, 0), chatBytes(7, "please wave and bow"),
                                      chatBytes(7, "go home")}));
}

TEST_F(SessionPollTest, TouchedSensorsAreSentOnlyAfterAJoin) {
  SessionServer server({});
  connect(server);
  ownAvatar->id.value = 3;
  TouchSensor sensor;
  sensor.name = "door";
  // Being connected is not enough: this call must send nothing, since the server is expected to
  // receive a single event.
  sendNetEvent(sensor);
  joinedWithServer = true;
  sendNetEvent(sensor);
  closeSession();
  M_<char> event;
  buildNetEvent(event, 3, "door");
  EXPECT_EQ(server.received(), std::vector<std::string>{bytesOf(event)});
}

// The scene's TouchSensors "door" (twice, one of them disabled) and "Lamp", each counting its
// touches in a Transform's translation.
const char* const kSensorScene =
    "DEF T Transform { }\n"
    "DEF door TouchSensor { void onTouchTime(){\nT.translation = Vec3f(T.translation.x + 1, T.translation.y, "
    "0);\n}\n}\n"
    "DEF Lamp TouchSensor { void onTouchTime(){\nT.translation = Vec3f(T.translation.x, T.translation.y + 1, "
    "0);\n}\n}\n"
    "Group { children [ DEF door TouchSensor { enabled FALSE void onTouchTime(){\n"
    "T.translation = Vec3f(T.translation.x + 100, 0, 0);\n}\n} ] }\n";

// The poll keeps the names of the sensors other users touched for one frame; drawn in that frame,
// the enabled sensors of those names run their handlers, once per frame.
TEST_F(SessionPollTest, ASensorAnotherUserTouchedFiresInTheFrameItsNameArrives) {
  // The script lists are global, so they are emptied here before the scene is compiled and again
  // at the end, to keep its functions out of other tests.
  resizeScriptFunctionList(0);
  resizeScriptMemberFunctionList(0);
  resizeScriptVariableList(0);
  const EditorHooks saved = g_editorHooks;
  g_editorHooks.runEventHandler = [](Node* function, const double* values, int count) {
    callEventHandler(static_cast<Function&>(*function), values, count);
  };
  currentScene = parseSceneText(kSensorScene);
  ASSERT_TRUE(currentScene);
  ASSERT_TRUE(compileSceneScriptFunctions());
  M_<Ptr<Node>> nodes;
  collectNodesUnder(currentScene.get(), nodes);
  auto* moved = dynamic_cast<Transform*>(nodes.data[0].get());
  ASSERT_TRUE(moved);
  // Only the sensors are drawn, because their handlers run from render and not from the poll.
  auto drawFrame = [&] {
    for (const Ptr<Node>& node : nodes)
      if (dynamic_cast<TouchSensor*>(node.get())) node->render(Matrix{}, Vec3<float>{1, 1, 1});
  };

  M_<char> door, lamp, unknown, stranger;
  buildNetEvent(door, 9, "door");
  buildNetEvent(lamp, 9, "lamp");  // names match exactly: "Lamp" does not fire
  buildNetEvent(unknown, 9, "gate");
  buildNetEvent(stranger, 44, "door");  // from a user the session does not know
  SessionServer server(
      {joinReplyBytes(7, 9), bytesOf(door), bytesOf(lamp) + bytesOf(unknown), bytesOf(stranger)});
  connect(server);
  ASSERT_TRUE(pollUntil([] { return avatarList.count == 2; }));
  resizeDownloadQue(0);
  ASSERT_TRUE(pollUntil([] { return isTouchedByOtherUser("door"); }));
  EXPECT_FALSE(isTouchedByOtherUser("Door"));
  // Drawing has to come before the next poll, which clears the name.
  drawFrame();
  // The translation tells the sensors apart: the enabled door adds 1 to x, Lamp adds 1 to y, and
  // the disabled door would add 100 to x. One touch of the enabled door therefore gives exactly 1,
  // 0, 0.
  EXPECT_EQ(moved->translation.value, (Vec3<float>{1, 0, 0})) << "the disabled sensor stays still";
  pollSession(*settings_, 1);
  EXPECT_FALSE(isTouchedByOtherUser("door")) << "the name lasts one frame";
  // Sixty frames of 5 ms leave about 300 ms for the remaining events. If "lamp" matched Lamp, y
  // would grow, and if the unknown user 44 counted, x would reach 2.
  for (int frame = 0; frame < 60; ++frame) {
    pollSession(*settings_, 1);
    drawFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(moved->translation.value, (Vec3<float>{1, 0, 0}));
  closeSession();
  EXPECT_FALSE(isTouchedByOtherUser("door"));
  g_editorHooks = saved;
  resizeScriptFunctionList(0);
  resizeScriptMemberFunctionList(0);
  resizeScriptVariableList(0);
}

}  // namespace
