#pragma once

// Messages of the multi-user session: one kind byte, a 16-bit little-endian total length (the
// three header bytes included) and the payload fields of the kind. Builders append to a reused
// byte buffer; readers advance a cursor that starts just after the header and throw the buffer's
// address (as const M_<char>*) for a read that begins at or past the message's end.

#include <cstddef>
#include <string_view>

#include "core/array.h"
#include "core/string.h"
#include "core/values.h"

class TcpSocket;

enum MessageKind : int {
  CLIENT_LOGIN = 1,
  SERVER_REPLY_FOR_JOIN = 2,
  SERVER_REPLY_NEED_HIGHER_VERSION = 3,
  SERVER_USER_JOINED = 4,
  SERVER_USER_LEFT = 5,
  CHAT = 6,
  SERVER_TEXT = 7,
  POSE_UPDATE = 8,
  MOVE_FLAGS = 9,
  START_ANIMATION = 10,
  NET_EVENT = 11,
};

inline constexpr int kMessageHeaderBytes = 3;
inline constexpr int kLargestMessageBytes = 65535;
// A text reply on the session connection (an HTTP response) longer than this is refused.
inline constexpr int kLargestReplyBytes = 1 << 20;

// One user as the server describes it; the same values, in the same order, close the login.
struct UserRecord {
  int id = 0;
  String nickname;
  String avatarUrl;
  bool male = false;
  String voice;
  Rotation orientation;
  Vec3<float> position;
};

void startMessage(M_<char>& buffer, int kind);
void startMessageWithId(M_<char>& buffer, int kind, int id);
void appendUnsignedShort(M_<char>& buffer, int value);
void appendVersion(M_<char>& buffer);
void appendRotation(M_<char>& buffer, const Rotation& rotation);
void appendVec3(M_<char>& buffer, const Vec3<float>& vector);
// The text's bytes as they are, then one zero byte.
void appendMessageString(M_<char>& buffer, const String& text);
// Writes value into the length bytes 1 and 2.
void insertUnsignedShort(int value, M_<char>& buffer);
// Stores the buffer's byte count as its length; false (length left alone) when the count does
// not fit in 16 bits.
bool finishMessage(M_<char>& buffer);

// The five kinds the client sends, ready for finishMessage / sendToServer.
struct LoginValues {
  String worldUrl;
  String worldTitle;
  UserRecord user;  // the id is not sent
};
void buildLogin(M_<char>& buffer, const LoginValues& login);
void buildChat(M_<char>& buffer, int ownId, const String& text);
void buildPoseUpdate(M_<char>& buffer, int ownId, const Rotation& orientation, const Vec3<float>& position);
void buildStartAnimation(M_<char>& buffer, int ownId, int animationIndex);
void buildNetEvent(M_<char>& buffer, int ownId, const String& sensorName);

// User ids come back as signed 16-bit numbers.
int readUnsignedShort(const M_<char>& buffer, int& cursor);
int readByte(const M_<char>& buffer, int& cursor);
Rotation readRotation(const M_<char>& buffer, int& cursor);
Vec3<float> readVec3(const M_<char>& buffer, int& cursor);
// Appends the text up to the zero byte; a text without one inside the message is a read past
// its end.
void readMessageString(const M_<char>& buffer, int& cursor, String& text);
UserRecord readUserRecord(const M_<char>& buffer, int& cursor);

// The kind byte read as a signed byte.
int messageKind(const M_<char>& buffer);

// A received message with its payload read. Fields a kind does not carry keep their defaults.
struct ServerMessage {
  int kind = 0;
  bool handled = false;  // false for kinds the client does not know (text replies included)
  int userId = 0;
  M_<UserRecord> users;  // the join reply's other users, or the one user who joined
  String text;           // chat text, server text or event name
  Rotation orientation;
  Vec3<float> position;
  int flags = 0;
  int animationIndex = 0;
};
// Reads the whole payload; a cut message throws const M_<char>* and nothing is returned.
ServerMessage readServerMessage(const M_<char>& buffer);

// Moves past blanks, control characters, commas and '#' comments (each to the end of its line).
void skipBlanksAndComments(std::string_view text, std::size_t& position);

// Where the body of a text reply starts: past the blank line that ends the head, the blanks,
// commas and '#' comments after it and, for a chunked reply, past the first chunk-size word and
// the blanks after it. npos when the head has not ended.
std::size_t replyBodyStart(std::string_view text);

enum class ReceiveStatus { complete, pending, failed };

// Cuts one message at a time out of the session's byte stream: a session message by its length
// field, or a text reply (an HTTP response on the same connection) by its Content-Length. On a
// non-blocking socket a message whose rest has not arrived yet stays pending and is finished by
// a later call; the next message starts only after the previous one was complete or failed.
class MessageReceiver {
 public:
  ReceiveStatus receive(TcpSocket& socket);
  // Forgets a message in progress (a new connection starts afresh).
  void reset() { inProgress_ = false; }
  const M_<char>& message() const { return buffer_; }
  M_<char>& message() { return buffer_; }

 private:
  ReceiveStatus receiveAtMost(TcpSocket& socket, int maxBytes);
  ReceiveStatus receiveHead(TcpSocket& socket);
  ReceiveStatus receiveReplyHead(TcpSocket& socket);
  bool setReplyLength();
  ReceiveStatus fail(const String& logLine);

  M_<char> buffer_;
  bool inProgress_ = false;
  bool replyHeadDone_ = false;
  int totalLength_ = -1;  // unknown until the head is read
};

// Receives exactly one message into buffer, waiting on a blocking socket; false when the
// connection failed or closed (logged).
bool receiveMessage(TcpSocket& socket, M_<char>& buffer);
