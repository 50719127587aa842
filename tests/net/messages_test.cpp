/*
 * Checks the session's binary messages in both directions: built buffers are compared byte for
 * byte, and hand-written bytes are read back into fields. A message is a kind byte, a two-byte
 * total length with the low byte first, and a payload. The helpers spell out the expected bytes
 * without calling the builders, so a mistake in a builder can't hide itself. Later tests use
 * loopback sockets, where a peer writes pieces with pauses and the receiving code joins them. The
 * last test works on the global session socket, connection flag and avatar list.
 */
#include "net/messages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "core/global_lists.h"
#include "net/session.h"
#include "platform/message_box.h"
#include "tests/platform/socket_test_server.h"

namespace {

std::string bytesOf(const M_<char>& buffer) {
  return std::string(buffer.data, size_t(buffer.count));
}

M_<char> bufferOf(const std::string& bytes) {
  M_<char> buffer;
  for (char c : bytes) buffer.append(c);
  return buffer;
}

std::string floatBytes(std::initializer_list<float> values) {
  std::string bytes;
  for (float value : values) bytes.append(reinterpret_cast<const char*>(&value), 4);
  return bytes;
}

const Rotation kTurn{0, 1, 0, 1.5f};
const Vec3<float> kPlace{1, 2, -3};
const std::string kTurnBytes = floatBytes({0, 1, 0, 1.5f});
const std::string kPlaceBytes = floatBytes({1, 2, -3});

// One user record is two id bytes, low first, then zero-terminated nickname and avatar URL, a byte
// for male, the zero-terminated voice, 16 bytes of rotation and 12 of position. Id 40000 is 0x9C40
// and becomes 40 9C.
std::string userBytes(int id, const std::string& nickname) {
  std::string bytes{char(id & 0xFF), char(id >> 8)};
  return bytes + nickname + '\0' + "http://a/b.qltx" + '\0' + '\1' + "low" + '\0' + kTurnBytes + kPlaceBytes;
}

bool lastLogLineIs(const char* line) {
  const M_<String>& lines = debugLogLines();
  // The count is tested first because on an empty log count - 1 would become the largest unsigned
  // value and index far outside the list.
  return lines.count > 0 && lines[unsigned(lines.count - 1)] == line;
}

struct BuilderCase {
  const char* name;
  std::function<void(M_<char>&)> build;
  std::string expected;
};

}  // namespace

TEST(Messages, ClientKindsAreBuiltByteExactly) {
  LoginValues login;
  login.worldUrl = "http://w/x.qltx";
  login.worldTitle = "";
  login.user.nickname = "ann";
  login.user.avatarUrl = "http://a/b.qltx";
  login.user.male = true;
  login.user.voice = "low";
  login.user.orientation = kTurn;
  login.user.position = kPlace;
  // A login carries the user record without an id, so substr(2) drops those two bytes. The empty
  // title is a lone zero byte.
  const std::string loginTail =
      floatBytes({3.007f}) + "http://w/x.qltx" + '\0' + '\0' + userBytes(0, "ann").substr(2);
  // Literals with zero bytes need an explicit size, or the string would end at the first zero. A
  // chat "hi" takes 1 + 2 + 2 + 3 = 8 bytes and a pose 5 + 16 + 12 = 33, hex 21. The event literal
  // is split before "door" because d is a hex digit and would join the escape. The login's length
  // fits one byte: 3 + 74 = 77.
  const std::vector<BuilderCase> cases = {
      {"chat", [](M_<char>& b) { buildChat(b, 5, "hi"); }, std::string("\x06\x08\x00\x05\x00hi\x00", 8)},
      {"empty chat", [](M_<char>& b) { buildChat(b, 5, ""); }, std::string("\x06\x06\x00\x05\x00\x00", 6)},
      {"large id", [](M_<char>& b) { buildChat(b, 40000, ""); }, std::string("\x06\x06\x00\x40\x9C\x00", 6)},
      {"pose", [](M_<char>& b) { buildPoseUpdate(b, 2, kTurn, kPlace); },
       std::string("\x08\x21\x00\x02\x00", 5) + kTurnBytes + kPlaceBytes},
      {"animation", [](M_<char>& b) { buildStartAnimation(b, 2, 300); },
       std::string("\x0A\x07\x00\x02\x00\x2C\x01", 7)},
      {"event", [](M_<char>& b) { buildNetEvent(b, 1, "door"); },
       std::string("\x0B\x0C\x00\x01\x00\x00\x00"
                   "door\x00",
                   12)},
      {"login", [&](M_<char>& b) { buildLogin(b, login); },
       std::string{'\x01', char(3 + loginTail.size()), '\0'} + loginTail},
  };
  // The buffer is reused without being cleared, so a builder that appended to the previous message
  // instead of starting afresh would fail the comparison.
  M_<char> buffer;
  for (const BuilderCase& c : cases) {
    c.build(buffer);
    ASSERT_TRUE(finishMessage(buffer)) << c.name;
    EXPECT_EQ(bytesOf(buffer), c.expected) << c.name;
  }
}

TEST(Messages, OversizedMessageIsRefusedNotSentWithZeroLength) {
  M_<char> buffer;
  buildChat(buffer, 1, "");
  ASSERT_TRUE(finishMessage(buffer));
  // Two bytes hold at most 65535. Written anyway, 70000 would shrink to 70000 - 65536 = 4464, and
  // a receiver would look for the next message in the wrong place.
  buffer.resize(70000);
  EXPECT_FALSE(finishMessage(buffer));
  EXPECT_EQ(buffer[1], '\x06');  // the earlier length stays; the caller does not send

  M_<char> tooShort = bufferOf("\x06");
  EXPECT_THROW(finishMessage(tooShort), M_<char>*);
}

TEST(Messages, ServerKindsAreReadWithSignedIds) {
  // The length bytes are zero and the records are still read, so the reader doesn't take the end
  // of the data from them.
  const std::string joinTwo =
      std::string("\x02\x00\x00\x07\x00\x02\x00", 7) + userBytes(3, "bo") + userBytes(40000, "");
  ServerMessage join = readServerMessage(bufferOf(joinTwo));
  EXPECT_TRUE(join.handled);
  EXPECT_EQ(join.userId, 7);
  ASSERT_EQ(join.users.count, 2);
  EXPECT_EQ(join.users[0].id, 3);
  EXPECT_EQ(join.users[0].nickname, String("bo"));
  EXPECT_EQ(join.users[0].avatarUrl, String("http://a/b.qltx"));
  EXPECT_TRUE(join.users[0].male);
  EXPECT_EQ(join.users[0].voice, String("low"));
  EXPECT_EQ(join.users[0].orientation, kTurn);
  EXPECT_EQ(join.users[0].position, kPlace);
  // Ids are read as signed 16-bit values, so 40000 comes back as 40000 - 65536 = -25536.
  EXPECT_EQ(join.users[1].id, -25536);
  EXPECT_EQ(join.users[1].nickname, String(""));

  struct ReaderCase {
    std::string bytes;
    int kind;
    int userId;
    const char* text;
  };
  // The event has hex 63 after its user id where the builder test has zero, and the sender and
  // name come out the same. The checks after the loop pick rows 2, 7, 8 and 9 by position, so new
  // rows belong at the end.
  const std::vector<ReaderCase> cases = {
      {std::string("\x02\x07\x00\x09\x00\x00\x00", 7), SERVER_REPLY_FOR_JOIN, 9, ""},
      {std::string("\x03\x03\x00", 3), SERVER_REPLY_NEED_HIGHER_VERSION, 0, ""},
      {std::string("\x04\x00\x00", 3) + userBytes(4, "cy"), SERVER_USER_JOINED, 0, ""},
      {std::string("\x05\x05\x00\xFF\xFF", 5), SERVER_USER_LEFT, -1, ""},
      {std::string("\x06\x08\x00\x05\x00hi\x00", 8), CHAT, 5, "hi"},
      {std::string("\x06\x06\x00\x05\x00\x00", 6), CHAT, 5, ""},
      {std::string("\x07\x09\x00hello\x00", 9), SERVER_TEXT, 0, "hello"},
      {std::string("\x08\x21\x00\x02\x00", 5) + kTurnBytes + kPlaceBytes, POSE_UPDATE, 2, ""},
      {std::string("\x09\x06\x00\x02\x00\x0A", 6), MOVE_FLAGS, 2, ""},
      {std::string("\x0A\x07\x00\x02\x00\x2C\x01", 7), START_ANIMATION, 2, ""},
      {std::string("\x0B\x0C\x00\x01\x00\x63\x00"
                   "door\x00",
                   12),
       NET_EVENT, 1, "door"},
  };
  for (const ReaderCase& c : cases) {
    const ServerMessage message = readServerMessage(bufferOf(c.bytes));
    EXPECT_TRUE(message.handled) << c.kind;
    EXPECT_EQ(message.kind, c.kind);
    EXPECT_EQ(message.userId, c.userId) << c.kind;
    EXPECT_EQ(message.text, String(c.text)) << c.kind;
  }
  const ServerMessage pose = readServerMessage(bufferOf(cases[7].bytes));
  EXPECT_EQ(pose.orientation, kTurn);
  EXPECT_EQ(pose.position, kPlace);
  EXPECT_EQ(readServerMessage(bufferOf(cases[8].bytes)).flags, 10);
  EXPECT_EQ(readServerMessage(bufferOf(cases[9].bytes)).animationIndex, 300);
  EXPECT_EQ(readServerMessage(bufferOf(cases[2].bytes)).users[0].nickname, String("cy"));
}

TEST(Messages, UnknownKindsAreNotHandled) {
  for (const char kind : {'\x00', '\x01', '\x0C', 'H', '\x80', '\xFF'}) {
    const ServerMessage message =
        readServerMessage(bufferOf(std::string(1, kind) + std::string("\x03\x00", 2)));
    EXPECT_FALSE(message.handled) << int(kind);
  }
  EXPECT_EQ(readServerMessage(bufferOf("\xC8\x03")).kind, -56);
}

TEST(Messages, CutMessagesAbandonOnlyThatMessage) {
  const std::string record = userBytes(3, "bo");
  // Four of these have a length field equal to their real size, such as the half id with 4, so
  // comparing sizes would not reveal the cut; it shows when a field is read. The eight-byte piece
  // of the record stops three characters into the URL, leaving a string without an end.
  const std::vector<std::string> cut = {
      std::string("\x05\x04\x00\x01", 4),                    // id cut in half
      std::string("\x06\x07\x00\x05\x00hi", 7),              // text without its zero byte
      std::string("\x08\x21\x00\x02\x00", 5) + kTurnBytes,   // no position
      std::string("\x09\x05\x00\x02\x00", 5),                // no flags
      std::string("\x02\x07\x00\x07\x00\x01\x00", 7),        // one record announced, none there
      std::string("\x04\x00\x00", 3) + record.substr(0, 8),  // record cut after the nickname
      std::string("\x04\x00\x00", 3) + record.substr(0, record.size() - 1),  // last byte missing
  };
  for (const std::string& bytes : cut) {
    const M_<char> buffer = bufferOf(bytes);
    EXPECT_THROW(readServerMessage(buffer), const M_<char>*) << bytes.size();
  }
  // The next message reads normally.
  EXPECT_EQ(readServerMessage(bufferOf(std::string("\x06\x06\x00\x05\x00\x00", 6))).userId, 5);
}

namespace {

// Connects to a server that writes the given pieces, with a pause between them.
class SessionPeer {
 public:
  // The lambda copies the pieces because it outlives the constructor's argument. The pause makes
  // it likely that they arrive in separate reads. After the last piece the handler returns, and
  // the tests then expect the connection to end.
  explicit SessionPeer(std::vector<std::string> pieces)
      : server_([pieces](int connection) {
          for (const std::string& piece : pieces) {
            LoopbackServer::sendText(connection, piece);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
          }
        }) {}
  int port() const { return server_.port(); }

 private:
  LoopbackServer server_;
};

// Polls a non-blocking socket like the frame routine until a message is complete or failed.
ReceiveStatus receiveByPolling(TcpSocket& socket, MessageReceiver& receiver) {
  // A poll without data uses up a frame too, so a result of pending means that 500 polls brought
  // no outcome.
  for (int frame = 0; frame < 500; ++frame) {
    if (!socket.poll(20).readable) continue;
    const ReceiveStatus status = receiver.receive(socket);
    if (status != ReceiveStatus::pending) return status;
  }
  return ReceiveStatus::pending;
}

}  // namespace

TEST(MessageReceiving, MessagesInPiecesAreFinishedOnLaterPolls) {
  const std::string chat("\x06\x08\x00\x05\x00hi\x00", 8);
  const std::string pose = std::string("\x08\x21\x00\x02\x00", 5) + kTurnBytes + kPlaceBytes;
  // The cuts fall after the kind byte, after the id, and ten bytes into the pose. The third piece
  // thus ends the chat and begins the next message, and those ten bytes must not be lost when the
  // chat is reported complete.
  SessionPeer peer(
      {chat.substr(0, 1), chat.substr(1, 4), chat.substr(5) + pose.substr(0, 10), pose.substr(10)});
  TcpSocket socket;
  ASSERT_EQ(socket.connect("127.0.0.1", peer.port()), ConnectStatus::connected);
  ASSERT_TRUE(socket.setNonBlocking(true));
  MessageReceiver receiver;
  ASSERT_EQ(receiveByPolling(socket, receiver), ReceiveStatus::complete);
  EXPECT_EQ(bytesOf(receiver.message()), chat);
  ASSERT_EQ(receiveByPolling(socket, receiver), ReceiveStatus::complete);
  EXPECT_EQ(bytesOf(receiver.message()), pose);
  EXPECT_EQ(receiveByPolling(socket, receiver), ReceiveStatus::failed);
  EXPECT_TRUE(lastLogLineIs("recv() 0"));
}

TEST(MessageReceiving, TextRepliesAreReadToTheirLength) {
  const std::string body(500, 'x');
  const std::string reply =
      "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  const std::string noLength = "HTTP/1.1 204 No Content\r\n\r\n";
  const std::string hexLength = "HTTP/1.1 200 OK\r\nContent-Length: 0x10\r\n\r\n" + std::string(16, 'y');
  // Content-Length 4 covers just abcd, while the body with its chunk size line has 7 bytes.
  // Stopping four bytes after the blank line would lose bcd.
  const std::string chunked =
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 4\r\n\r\n4\r\nabcd";
  for (const std::string& text : {reply, noLength, hexLength, chunked}) {
    SessionPeer peer({text.substr(0, 20), text.substr(20)});
    TcpSocket socket;
    ASSERT_EQ(socket.connect("127.0.0.1", peer.port()), ConnectStatus::connected);
    M_<char> buffer;
    ASSERT_TRUE(receiveMessage(socket, buffer)) << text;
    EXPECT_EQ(bytesOf(buffer), text);
    EXPECT_FALSE(readServerMessage(buffer).handled);
  }
}

TEST(MessageReceiving, BadLengthsClosedAndRefusedConnectionsFail) {
  // The first three lengths are negative, not a number and too large for 32 bits. The last two are
  // valid, but the peer stops after 5 of 50 body bytes and 4 of 8 message bytes.
  for (const std::string& text : {std::string("HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\n"),
                                  std::string("HTTP/1.1 200 OK\r\nContent-Length: abc\r\n\r\n"),
                                  std::string("HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\n"),
                                  std::string("HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nshort"),
                                  std::string("\x06\x08\x00\x05", 4)}) {
    SessionPeer peer({text});
    TcpSocket socket;
    ASSERT_EQ(socket.connect("127.0.0.1", peer.port()), ConnectStatus::connected);
    M_<char> buffer;
    EXPECT_FALSE(receiveMessage(socket, buffer)) << text;
  }
  TcpSocket refused;
  EXPECT_NE(refused.connect("127.0.0.1", LoopbackServer::closedPort()), ConnectStatus::connected);
}

TEST(Session, SendToServerSendsAndCloseOnFailure) {
  // The promise hands the bytes from the server's handler to the test, whose get() waits for them.
  // MSG_WAITALL makes recv wait for the full 8 bytes.
  std::promise<std::string> received;
  LoopbackServer server([&](int connection) {
    char bytes[8];
    const ssize_t count = recv(connection, bytes, sizeof bytes, MSG_WAITALL);
    received.set_value(std::string(bytes, size_t(count > 0 ? count : 0)));
  });
  ASSERT_EQ(sessionSocket.connect("127.0.0.1", server.port()), ConnectStatus::connected);
  sessionConnected = true;
  M_<char> buffer;
  buildChat(buffer, 5, "hi");
  sendToServer(buffer);
  EXPECT_EQ(received.get_future().get(), std::string("\x06\x08\x00\x05\x00hi\x00", 8));
  EXPECT_TRUE(lastLogLineIs("sendToServer"));

  RecordingMessageSink sink;
  MessageSink* previous = setMessageSink(&sink);
  // Closing the socket while the session still counts as connected makes the next send fail. The
  // null entry gives the avatar list something to lose, so a count of 0 shows that the failure
  // emptied it.
  sessionSocket.close();
  avatarList.append(nullptr);
  sendToServer(buffer);
  setMessageSink(previous);
  ASSERT_EQ(sink.requests().size(), 1u);
  EXPECT_EQ(sink.requests()[0].text.rfind("send(): ", 0), 0u);
  EXPECT_FALSE(sessionConnected);
  EXPECT_EQ(avatarList.count, 0);

  buffer.resize(70000);
  sendToServer(buffer);
  const M_<String>& lines = debugLogLines();
  EXPECT_EQ(lines[unsigned(lines.count - 3)],
            String("*insertUnsignedShort excedes 16 bits*!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!"));
}
