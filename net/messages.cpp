/*
 * Builds and decodes the messages exchanged with the session server, and collects them from a
 * socket piece by piece. A message is a kind byte, a two-byte total length with the low byte
 * first, and then its fields without any tags, so writers and readers must agree on the order.
 * Builders leave the length zero until finishMessage fills it in. Readers share a cursor that each
 * one moves past its field, and they throw the buffer's address when a field does not fit.
 * MessageReceiver also accepts text replies with HTTP-style headers, told apart by their first
 * byte.
 */
#include "net/messages.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/debug_log.h"
#include "core/version.h"
#include "platform/socket.h"

namespace {

void appendBytes(M_<char>& buffer, const void* bytes, int n) {
  const char* run = static_cast<const char*>(bytes);
  for (int i = 0; i < n; ++i) buffer.append(run[i]);
}

// Floats travel as the four bytes they have in memory, with no conversion, so both ends need the
// same float layout and byte order.
void appendFloat(M_<char>& buffer, float value) {
  appendBytes(buffer, &value, sizeof value);
}

// Throws the buffer's address unless n bytes from the cursor lie inside the message.
void requireBytes(const M_<char>& buffer, int cursor, int n) {
  // The sum is formed in 64 bits so that a large cursor cannot wrap around. With 10 bytes in the
  // buffer and the cursor at 8, n = 2 passes and n = 3 throws.
  if (cursor < 0 || n < 1 || std::int64_t(cursor) + n > buffer.count) throw &buffer;
}

float readFloat(const M_<char>& buffer, int& cursor) {
  requireBytes(buffer, cursor, 4);
  float value;
  std::memcpy(&value, buffer.data + cursor, sizeof value);
  cursor += 4;
  return value;
}

// Writes no id, since a login is sent before the server has given one. The rest must keep the
// order in which readUserRecord reads it.
void appendUserTail(M_<char>& buffer, const UserRecord& user) {
  appendMessageString(buffer, user.nickname);
  appendMessageString(buffer, user.avatarUrl);
  buffer.append(char(user.male ? 1 : 0));
  appendMessageString(buffer, user.voice);
  appendRotation(buffer, user.orientation);
  appendVec3(buffer, user.position);
}

}  // namespace

// Empties the buffer, so one buffer can serve many messages, and reserves two zero bytes for the
// length.
void startMessage(M_<char>& buffer, int kind) {
  buffer.resize(0);
  buffer.append(char(kind));
  buffer.append(0);
  buffer.append(0);
}

void startMessageWithId(M_<char>& buffer, int kind, int id) {
  startMessage(buffer, kind);
  appendUnsignedShort(buffer, id);
}

// Keeps the low 16 bits only: 300 is stored as the bytes 2C 01 in hexadecimal, while 70000 would
// come out as 4464.
void appendUnsignedShort(M_<char>& buffer, int value) {
  buffer.append(char(value & 0xFF));
  buffer.append(char((value >> 8) & 0xFF));
}

void appendVersion(M_<char>& buffer) {
  appendFloat(buffer, kProgramVersion);
}

void appendRotation(M_<char>& buffer, const Rotation& rotation) {
  for (float value : {rotation.x, rotation.y, rotation.z, rotation.angle}) appendFloat(buffer, value);
}

void appendVec3(M_<char>& buffer, const Vec3<float>& vector) {
  for (float value : {vector.x, vector.y, vector.z}) appendFloat(buffer, value);
}

void appendMessageString(M_<char>& buffer, const String& text) {
  appendBytes(buffer, text.text(), text.length());
  buffer.append(0);
}

void insertUnsignedShort(int value, M_<char>& buffer) {
  buffer[1] = char(value & 0xFF);
  buffer[2] = char((value >> 8) & 0xFF);
}

// Call it after the last field, because the length counts the whole message including its header.
// A chat saying "hi" has 3 header bytes, 2 for the id and 3 for the text with its zero, so 8 is
// stored. A message that is too long returns false with its length field unchanged.
bool finishMessage(M_<char>& buffer) {
  if (buffer.count < kMessageHeaderBytes) throw &buffer;
  if (buffer.count > kLargestMessageBytes) return false;
  insertUnsignedShort(buffer.count, buffer);
  return true;
}

void buildLogin(M_<char>& buffer, const LoginValues& login) {
  startMessage(buffer, CLIENT_LOGIN);
  appendVersion(buffer);
  appendMessageString(buffer, login.worldUrl);
  appendMessageString(buffer, login.worldTitle);
  appendUserTail(buffer, login.user);
}

void buildChat(M_<char>& buffer, int ownId, const String& text) {
  startMessageWithId(buffer, CHAT, ownId);
  appendMessageString(buffer, text);
}

void buildPoseUpdate(M_<char>& buffer, int ownId, const Rotation& orientation, const Vec3<float>& position) {
  startMessageWithId(buffer, POSE_UPDATE, ownId);
  appendRotation(buffer, orientation);
  appendVec3(buffer, position);
}

void buildStartAnimation(M_<char>& buffer, int ownId, int animationIndex) {
  startMessageWithId(buffer, START_ANIMATION, ownId);
  appendUnsignedShort(buffer, animationIndex);
}

void buildNetEvent(M_<char>& buffer, int ownId, const String& sensorName) {
  startMessageWithId(buffer, NET_EVENT, ownId);
  // Fills the two bytes that readServerMessage reads and drops before the sensor name.
  appendUnsignedShort(buffer, 0);
  appendMessageString(buffer, sensorName);
}

// The result is signed despite the name: FF FF reads as -1. Going through unsigned bytes first
// keeps a low byte of 80 or more in hexadecimal from spilling its sign into the high half.
int readUnsignedShort(const M_<char>& buffer, int& cursor) {
  requireBytes(buffer, cursor, 2);
  const auto low = std::uint8_t(buffer.data[cursor]);
  const auto high = std::uint8_t(buffer.data[cursor + 1]);
  cursor += 2;
  return std::int16_t(std::uint16_t(low | (high << 8)));
}

int readByte(const M_<char>& buffer, int& cursor) {
  requireBytes(buffer, cursor, 1);
  return std::uint8_t(buffer.data[cursor++]);
}

Rotation readRotation(const M_<char>& buffer, int& cursor) {
  // Checking all 16 bytes first means that a rotation cut short throws before the cursor has
  // moved.
  requireBytes(buffer, cursor, 16);
  Rotation rotation;
  rotation.x = readFloat(buffer, cursor);
  rotation.y = readFloat(buffer, cursor);
  rotation.z = readFloat(buffer, cursor);
  rotation.angle = readFloat(buffer, cursor);
  return rotation;
}

Vec3<float> readVec3(const M_<char>& buffer, int& cursor) {
  requireBytes(buffer, cursor, 12);
  Vec3<float> vector;
  vector.x = readFloat(buffer, cursor);
  vector.y = readFloat(buffer, cursor);
  vector.z = readFloat(buffer, cursor);
  return vector;
}

// Appends to text instead of replacing it, so callers pass an empty string. The search for the
// closing zero stops at the end of the received bytes, and a string without one throws. With "hi"
// at cursor 5 the length is 2 and the cursor ends at 8, past the zero.
void readMessageString(const M_<char>& buffer, int& cursor, String& text) {
  requireBytes(buffer, cursor, 1);
  const void* end = std::memchr(buffer.data + cursor, 0, size_t(buffer.count - cursor));
  if (!end) throw &buffer;
  const int length = int(static_cast<const char*>(end) - (buffer.data + cursor));
  text.append(buffer.data + cursor, unsigned(length));
  cursor += length + 1;
}

UserRecord readUserRecord(const M_<char>& buffer, int& cursor) {
  UserRecord user;
  user.id = readUnsignedShort(buffer, cursor);
  readMessageString(buffer, cursor, user.nickname);
  readMessageString(buffer, cursor, user.avatarUrl);
  user.male = readByte(buffer, cursor) != 0;
  readMessageString(buffer, cursor, user.voice);
  user.orientation = readRotation(buffer, cursor);
  user.position = readVec3(buffer, cursor);
  return user;
}

int messageKind(const M_<char>& buffer) {
  // Signed, so bytes from 128 up become negative kinds and fall on the session message side of the
  // comparison with 'A' in receiveHead.
  return std::int8_t(buffer[0]);
}

// Sets handled only when the kind is known and all its fields were read. An unknown kind comes
// back early without it, and a message cut short throws instead of returning.
ServerMessage readServerMessage(const M_<char>& buffer) {
  ServerMessage message;
  message.kind = messageKind(buffer);
  int cursor = kMessageHeaderBytes;
  switch (message.kind) {
    case SERVER_REPLY_FOR_JOIN: {
      message.userId = readUnsignedShort(buffer, cursor);
      const int others = readUnsignedShort(buffer, cursor);
      // The count comes from the message itself; if it promises more users than were sent, the
      // read past the end throws.
      for (int i = 0; i < others; ++i) message.users.append(readUserRecord(buffer, cursor));
      break;
    }
    case SERVER_REPLY_NEED_HIGHER_VERSION:
      break;
    case SERVER_USER_JOINED:
      message.users.append(readUserRecord(buffer, cursor));
      break;
    case SERVER_USER_LEFT:
      message.userId = readUnsignedShort(buffer, cursor);
      break;
    case CHAT:
      message.userId = readUnsignedShort(buffer, cursor);
      readMessageString(buffer, cursor, message.text);
      break;
    case SERVER_TEXT:
      readMessageString(buffer, cursor, message.text);
      break;
    case POSE_UPDATE:
      message.userId = readUnsignedShort(buffer, cursor);
      message.orientation = readRotation(buffer, cursor);
      message.position = readVec3(buffer, cursor);
      break;
    case MOVE_FLAGS:
      message.userId = readUnsignedShort(buffer, cursor);
      message.flags = readByte(buffer, cursor);
      break;
    case START_ANIMATION:
      message.userId = readUnsignedShort(buffer, cursor);
      message.animationIndex = readUnsignedShort(buffer, cursor);
      break;
    case NET_EVENT:
      message.userId = readUnsignedShort(buffer, cursor);
      readUnsignedShort(buffer, cursor);
      readMessageString(buffer, cursor, message.text);
      break;
    default:
      return message;
  }
  message.handled = true;
  return message;
}

namespace {

std::string_view bytesOf(const M_<char>& buffer) {
  return {buffer.data, size_t(buffer.count)};
}

bool isSkippable(char c) {
  // The cast keeps bytes above 127 from counting as blanks where char is signed.
  return std::uint8_t(c) <= ' ' || c == ',';
}

// The Content-Length value: decimal, or hexadecimal after "0x"; -1 when malformed or too large.
long long readContentLength(std::string_view text, size_t position) {
  while (position < text.size() && isSkippable(text[position])) ++position;
  int base = 10;
  if (text.substr(position, 2) == "0x" || text.substr(position, 2) == "0X") {
    base = 16;
    position += 2;
  }
  long long value = 0;
  size_t digits = 0;
  for (; position < text.size(); ++position, ++digits) {
    const char c = text[position];
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      break;
    value = value * base + digit;
    // Testing after each digit keeps value small enough that the next multiplication cannot
    // overflow. "0x1F" goes through 1 to 1 * 16 + 15 = 31.
    if (value > kLargestReplyBytes) return -1;
  }
  // The digit count tells a real zero from a field without a number.
  return digits ? value : -1;
}

}  // namespace

// Loops because a comment may be followed by more blanks or another comment. Each comment is
// skipped up to its line break, which the next round takes as a blank.
void skipBlanksAndComments(std::string_view text, size_t& position) {
  for (;;) {
    while (position < text.size() && isSkippable(text[position])) ++position;
    if (position >= text.size() || text[position] != '#') return;
    while (position < text.size() && text[position] != '\n') ++position;
  }
}

size_t replyBodyStart(std::string_view text) {
  const size_t blankLine = text.find("\r\n\r\n");
  if (blankLine == std::string_view::npos) return std::string_view::npos;
  size_t position = blankLine + 4;
  skipBlanksAndComments(text, position);
  // A chunked body opens with the size of its first chunk, so that word and the blanks after it
  // are passed over: for "1F", a line break and "abc", the result points at the 'a'.
  if (text.find("Transfer-Encoding: chunked") == std::string_view::npos) return position;
  while (position < text.size() && std::uint8_t(text[position]) >= '!' && text[position] != ',') ++position;
  while (position < text.size() && isSkippable(text[position])) ++position;
  return position;
}

// Ends the message in progress as well, so the next receive starts with an empty buffer instead of
// adding to the broken one.
ReceiveStatus MessageReceiver::fail(const String& logLine) {
  appendDebugLog(logLine);
  inProgress_ = false;
  return ReceiveStatus::failed;
}

// Here complete means that at least one byte came, not that maxBytes did, so callers loop.
// maxBytes must be above zero, because a receive of 0 bytes is taken as the end of the connection.
ReceiveStatus MessageReceiver::receiveAtMost(TcpSocket& socket, int maxBytes) {
  char piece[1024];
  const long received = socket.receive(piece, size_t(std::min(maxBytes, int(sizeof piece))));
  if (received == 0) return fail("recv() 0");
  if (received < 0) return socket.wouldBlock() ? ReceiveStatus::pending : fail("recv() INVALID_SOCKET");
  for (long i = 0; i < received; ++i) buffer_.append(piece[i]);
  return ReceiveStatus::complete;
}

// The kind byte and, for a session message, the length field.
ReceiveStatus MessageReceiver::receiveHead(TcpSocket& socket) {
  // One byte is enough to tell the two forms apart: below 'A' is a session message, while a reply
  // starts with a letter such as the 'H' of "HTTP". Never asking for more than the header leaves
  // the following bytes in the socket.
  while (buffer_.count < 1 || (buffer_.count < kMessageHeaderBytes && messageKind(buffer_) < 'A')) {
    const ReceiveStatus status = receiveAtMost(socket, kMessageHeaderBytes - buffer_.count);
    if (status != ReceiveStatus::complete) return status;
  }
  if (messageKind(buffer_) < 'A') {
    // The announced total includes the header: 2C 01 gives 300, so 297 bytes are still to come. It
    // cannot be negative, which keeps -1 free to mean that the length is not known yet.
    totalLength_ = std::uint8_t(buffer_.data[1]) | (std::uint8_t(buffer_.data[2]) << 8);
    return ReceiveStatus::complete;
  }
  return receiveReplyHead(socket);
}

// A text reply: its head is read in pieces of at most 200 bytes until the blank line after the
// header fields has arrived (or no length is announced), then the length is known.
ReceiveStatus MessageReceiver::receiveReplyHead(TcpSocket& socket) {
  while (!replyHeadDone_) {
    const ReceiveStatus status = receiveAtMost(socket, 200);
    if (status != ReceiveStatus::complete) return status;
    // The whole buffer is searched again after each piece, because the field name or the blank
    // line may be split between two pieces.
    const std::string_view text = bytesOf(buffer_);
    const size_t lengthField = text.find("Content-Length:");
    const bool headEnded = text.find("\r\n\r\n") != std::string_view::npos;
    if (lengthField == std::string_view::npos || lengthField == 0) {
      if (headEnded || lengthField == 0) {
        totalLength_ = buffer_.count;  // no announced length: complete with what was read
        replyHeadDone_ = true;
      }
    } else if (headEnded) {
      replyHeadDone_ = true;
    }
    // Without this limit a reply whose head never ends would let the buffer grow for as long as
    // data arrives.
    if (!replyHeadDone_ && buffer_.count >= kLargestReplyBytes) return fail("reply head too long");
  }
  if (totalLength_ >= 0) return ReceiveStatus::complete;
  return setReplyLength() ? ReceiveStatus::complete : fail("Content-Length not accepted");
}

// Runs only after both the length field and the blank line were found, so neither search comes
// back empty here.
bool MessageReceiver::setReplyLength() {
  const std::string_view text = bytesOf(buffer_);
  const size_t lengthField = text.find("Content-Length:");
  const long long contentLength = readContentLength(text, lengthField + 16);
  if (contentLength < 0) return false;
  const size_t headerLength = replyBodyStart(text);
  // Added in 64 bits and checked before the cast, so the total fits an int.
  if (contentLength + (long long)headerLength > kLargestReplyBytes) return false;
  totalLength_ = int(contentLength + (long long)headerLength);
  return true;
}

// Call again with the same receiver while it returns pending: the bytes so far, the head state and
// the length are kept between calls. A call after complete or failed starts a new message and
// clears the buffer, so the finished one must be used before that.
ReceiveStatus MessageReceiver::receive(TcpSocket& socket) {
  if (!inProgress_) {
    buffer_.resize(0);
    inProgress_ = true;
    replyHeadDone_ = false;
    totalLength_ = -1;
  }
  if (totalLength_ < 0) {
    const ReceiveStatus status = receiveHead(socket);
    if (status != ReceiveStatus::complete) return status;
  }
  while (buffer_.count < totalLength_) {
    // Asks only for what is missing, so the start of the next message is not swallowed.
    const ReceiveStatus status = receiveAtMost(socket, std::min(totalLength_ - buffer_.count, 1024));
    if (status != ReceiveStatus::complete) return status;
  }
  inProgress_ = false;
  return ReceiveStatus::complete;
}

// Waits for one whole message by polling whenever the receiver is pending. The limit applies to
// each wait, not to the message as a whole, so a slow sender can take longer in total. The
// caller's buffer is replaced only on success; after a failure the partial bytes go with the local
// receiver.
bool receiveMessage(TcpSocket& socket, M_<char>& buffer) {
  MessageReceiver receiver;
  ReceiveStatus status;
  do {
    status = receiver.receive(socket);
    if (status == ReceiveStatus::pending && !socket.poll(10000).readable) {
      appendDebugLog("recv() INVALID_SOCKET");
      return false;
    }
  } while (status == ReceiveStatus::pending);
  if (status == ReceiveStatus::failed) return false;
  buffer = receiver.message();
  return true;
}
