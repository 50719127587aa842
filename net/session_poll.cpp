/*
 * Runs the client side of a multi-user session. Each pollSession call clears the touched-sensor
 * names and lets handleServerMessage receive through the own avatar's receiver; a complete message
 * is parsed, then dispatch changes avatars, the chat or netEvents. Users are found by id in
 * avatarList, whose avatars g_sessionAvatars keeps alive, so a leaving user must go from the list,
 * the download queue, the scene and the kept pointers. The senders share g_netClient.outgoing, so
 * each message is built and sent before the next is begun.
 */
#include "net/session_poll.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/debug_log.h"
#include "core/editor_hooks.h"
#include "core/editor_state.h"
#include "core/global_lists.h"
#include "core/program_state.h"
#include "core/scene_text.h"
#include "core/version.h"
#include "net/avatar_socket.h"
#include "net/chat_win.h"
#include "net/join.h"
#include "net/messages.h"
#include "net/open_net_file.h"
#include "net/session.h"
#include "nodes/sensors.h"
#include "nurbs/point_math.h"
#include "platform/message_box.h"
#include "sceneio/import_scene.h"
#include "ui/control_panel.h"
#include "ui/scene_tree_list.h"


namespace {

constexpr double kKeepAliveSeconds = 300;
constexpr float kMoveFlagTurn = 0.0314159f;
constexpr float kMoveFlagStep = 0.05f;

// Keeps the avatars the session made alive while they wait in the download queue or in the avatar
// list outside the scene.
struct SessionAvatars {
  std::vector<Ptr<AvatarSocket>> kept;
};
SessionAvatars g_sessionAvatars;
EDITOR_STATE(g_sessionAvatars)

bool beginsWithWord(const String& text, const char* word) {
  const int n = int(std::strlen(word));
  // The word must end there: "pos 1 2 3" matches "pos", "position 1" does not.
  return text.length() >= n && std::strncmp(text.text(), word, size_t(n)) == 0 &&
         (text.length() == n || !isIdentifierChar(static_cast<unsigned char>(text.text()[n])));
}

// Reads count numbers after the first word; false unless all of them are there.
bool readNumbersAfterWord(const String& text, int wordLength, float* numbers, int count) {
  const char* cursor = text.text() + wordLength;
  for (int i = 0; i < count; ++i) {
    while (*cursor == ',' || (*cursor > 0 && *cursor <= ' ')) ++cursor;
    char* end = nullptr;
    numbers[i] = std::strtof(cursor, &end);
    // strtof leaves end at cursor when it finds no number, as for the third value of "pos 1 2";
    // numbers is then partly filled and must not be used.
    if (end == cursor) return false;
    cursor = end;
  }
  return true;
}

// "g" followed by a digit names a gesture by its index (at most what a message carries); -1 for any
// other text.
int gestureIndexOf(const String& text) {
  if (text.length() < 2 || text.text()[0] != 'g' || text.text()[1] < '0' || text.text()[1] > '9') return -1;
  const long index = std::strtol(text.text() + 1, nullptr, 10);
  // Trailing text is ignored, so "g12 hello" gives 12; "g70000" is cut down to 65535.
  return index > 0xFFFF ? 0xFFFF : int(index);
}

int ownId() {
  return ownAvatar ? ownAvatar->id.value : 0;
}

void sendStartAnimation(int index) {
  M_<char>& buffer = g_netClient.outgoing;
  buildStartAnimation(buffer, ownId(), index);
  sendToServer(buffer);
}

// An unknown id gives null, and the lookup itself has by then sent the warning chat to the server.
AvatarSocket* avatarOf(int id) {
  const int index = findAvatarIndex(id);
  return index < 0 ? nullptr : avatarList.data[index];
}

Ptr<AvatarSocket> newSessionAvatar(const UserRecord& user) {
  Ptr<AvatarSocket> avatar = newAvatarSocket();
  avatar->id.value = user.id;
  avatar->nickname.value = user.nickname;
  avatar->avatarUrl.value = user.avatarUrl;
  avatar->male.value = user.male;
  avatar->voice.value = user.voice;
  avatar->orientation.value = user.orientation;
  avatar->position.value = user.position;
  return avatar;
}

void listAndQueue(const Ptr<AvatarSocket>& avatar) {
  // The list and the queue are given only the bare pointer, so the avatar is kept here first.
  g_sessionAvatars.kept.push_back(avatar);
  addAvatar(avatar.get());
  addPendingDownload(avatar.get());
}

void acknowledgeJoin(const ServerMessage& message, OpenNetFile& settings) {
  appendDebugLog("SERVER_REPLY_FOR_JOIN");
  if (!ownAvatar) return;
  AvatarSocket& own = *ownAvatar;
  own.id.value = message.userId;
  own.nickname.value = settings.nickname.value;
  own.avatarUrl.value = settings.avatarUrl.value;
  own.male.value = settings.male.value;
  own.voice.value = settings.voice.value;
  listAndQueue(ownAvatar);
  for (int i = 0; i < message.users.count; ++i) listAndQueue(newSessionAvatar(message.users.data[i]));
  String line;
  appendTimeStamp(line);
  addChatLine(line + "your existence has been acknowledged by the server " + own.nickname.value);
}

void welcomeUser(const UserRecord& user, OpenNetFile& settings) {
  listAndQueue(newSessionAvatar(user));
  String line;
  appendTimeStamp(line);
  addChatLine(line + user.nickname + " has joined this world ");
  // Two avatars, such as the own one and the newcomer, sound the alarm; a third user joins
  // silently.
  if (avatarList.count == 2 && settings.alarmFile.value.length()) playInMediaPlayer(settings.alarmFile.value);
}

void moveByFlags(AvatarSocket& avatar, int flags) {
  Rotation& orientation = avatar.orientation.value;
  Vec3<float>& position = avatar.position.value;
  // Turning comes before stepping, so flags 9 (1 + 8) turns by 0.0314159 and then moves 0.05 along
  // the new local z axis. Opposite bits set together cancel out.
  if (flags & 1) orientation = orientation * Rotation{0, 1, 0, kMoveFlagTurn};
  if (flags & 2) orientation = orientation * Rotation{0, 1, 0, -kMoveFlagTurn};
  if (flags & 4) position = plus(position, orientation.rotateVector({0, 0, -kMoveFlagStep}));
  if (flags & 8) position = plus(position, orientation.rotateVector({0, 0, kMoveFlagStep}));
}

String clientInfo() {
  String info;
  for (int i = avatarList.count - 1; i >= 0; --i) {
    const AvatarSocket& avatar = *avatarList.data[i];
    info += avatar.nickname.value;
    info += " > position = ";
    info.appendVec3(avatar.position.value);
    info += "; ";
  }
  return info;
}

void handleChat(const ServerMessage& message) {
  AvatarSocket* avatar = avatarOf(message.userId);
  if (!avatar) return;
  const String& text = message.text;
  avatar->chatText = text;
  const String line = avatar->nickname.value + " : " + text;
  // The own chat coming back must not move the own avatar; both ids are cut to 16 bits because
  // received ones are signed.
  if (std::int16_t(message.userId) != std::int16_t(ownId())) placeAvatarByChat(*avatar, text);
  if (text == "version?") {
    addChatLine(line);
    sendChat(String("version = ").appendFloat(kProgramVersion));
    return;
  }
  if (text == "client info?") {
    addChatLine(line);
    sendChat(clientInfo());
    return;
  }
  const int gesture = gestureIndexOf(text);
  if (gesture >= 0) avatar->startGesture(gesture);
  addChatLine(line);
}

void dispatch(const ServerMessage& message, OpenNetFile& settings) {
  if (!message.handled) {
    sendChat("received unknown instruction from server!");
    return;
  }
  switch (message.kind) {
    case SERVER_REPLY_FOR_JOIN:
      acknowledgeJoin(message, settings);
      return;
    case SERVER_REPLY_NEED_HIGHER_VERSION:
      showMessage("You need a higher version of Quiltex3d to login", messageOk | messageIconExclamation);
      appendDebugLog("SERVER_REPLY_NEED_HIGHER_VERSION");
      return;
    case SERVER_USER_JOINED:
      welcomeUser(message.users.data[0], settings);
      return;
    case SERVER_USER_LEFT:
      removeLeavingUser(message.userId);
      return;
    case CHAT:
      handleChat(message);
      return;
    case SERVER_TEXT:
      addChatLine(message.text);
      return;
    default:
      break;
  }
  // The remaining kinds act on a listed avatar; with an unknown id the message has no further
  // effect.
  AvatarSocket* avatar = avatarOf(message.userId);
  if (!avatar) return;
  if (message.kind == POSE_UPDATE) {
    avatar->orientation.value = message.orientation;
    avatar->position.value = message.position;
  } else if (message.kind == MOVE_FLAGS) {
    moveByFlags(*avatar, message.flags);
  } else if (message.kind == START_ANIMATION) {
    avatar->startGesture(message.animationIndex);
  } else if (message.kind == NET_EVENT) {
    netEvents.append(message.text);
  }
}

// Takes the avatar out of whichever node field of the open scene holds it.
void detachFromScene(Node* avatar) {
  if (!currentScene) return;
  M_<Ptr<Node>> nodes;
  // The scene goes in as well, so that its own node fields are searched; holding Ptrs keeps each
  // node alive while fields let go of it.
  nodes.append(Ptr<Node>(currentScene.get()));
  collectNodesUnder(currentScene.get(), nodes);
  for (int n = 0; n < nodes.count; ++n) {
    Node* parent = nodes.data[n].get();
    if (!parent) continue;
    for (int f = 0; f < parent->fieldCount(); ++f) {
      Field* field = parent->field(f);
      if (auto* list = dynamic_cast<FD<Ptr<Node>, Multiple>*>(field)) {
        // Backward, so that an erase does not shift entries still to be checked.
        for (int i = list->value.count - 1; i >= 0; --i)
          if (list->value.data[i].get() == avatar) list->value.erase(i);
      } else if (auto* single = dynamic_cast<FD<Ptr<Node>, Single>*>(field)) {
        if (single->value.get() == avatar) single->value.release();
      }
    }
  }
}

void dropFromDownloadQueue(Download* download) {
  for (int i = g_downloadQue.count - 1; i >= 0; --i)
    if (g_downloadQue.data[i] == download) g_downloadQue.erase(i);
}

}  // namespace

void placeAvatarByChat(AvatarSocket& avatar, const String& text) {
  float numbers[4];
  if (beginsWithWord(text, "pos")) {
    if (readNumbersAfterWord(text, 3, numbers, 3))
      avatar.position.value = {numbers[0], numbers[1], numbers[2]};
  } else if (beginsWithWord(text, "ori") && readNumbersAfterWord(text, 3, numbers, 4)) {
    avatar.orientation.value = Rotation{numbers[0], numbers[1], numbers[2], numbers[3]};
  }
}

void pollSession(OpenNetFile& settings, double now) {
  // Sensor names last one frame: they are cleared before this frame's message can add one.
  netEvents.resize(0);
  const SocketReadiness readiness = sessionSocket.poll(0);
  // A failed socket is read too, so that the receiver's failed status can close the session.
  if ((readiness.readable || readiness.failed) && ownAvatar) handleServerMessage(*ownAvatar, settings, now);
  // Handling the message may have closed the session.
  if (!sessionConnected) return;
  if (now - lastServerMessageTime > kKeepAliveSeconds && ownId() != 0) {
    // Restarting the clock here spaces keep-alives 300 s apart while the server stays silent:
    // heard at 100, one goes out just after 400 and the next after 700.
    lastServerMessageTime = now;
    String text;
    appendTimeStamp(text);
    sendChat(text + "waiting");
  }
}

void handleServerMessage(AvatarSocket& own, OpenNetFile& settings, double now) {
  const ReceiveStatus status = own.receiver.receive(sessionSocket);
  // A part of a message does not count as hearing from the server; the receiver keeps it and a
  // later frame goes on.
  if (status == ReceiveStatus::pending) return;
  if (status == ReceiveStatus::failed) {
    closeSession();
    return;
  }
  lastServerMessageTime = now;
  ServerMessage message;
  try {
    message = readServerMessage(own.receiver.message());
  } catch (const M_<char>*) {
    appendDebugLog(String("a message of kind ") + String(messageKind(own.receiver.message())) +
                   " ended early and was dropped");
    return;
  }
  dispatch(message, settings);
}

int findAvatarIndex(int id) {
  // Comparing the low 16 bits matches a stored 40000 with the -25536 that the signed read gives.
  for (int i = avatarList.count - 1; i >= 0; --i)
    if (std::int16_t(avatarList.data[i]->id.value) == std::int16_t(id)) return i;
  sendChat("**Warning Unknown Identity!!**");
  return -1;
}

void sendChat(const String& text) {
  const int gesture = gestureIndexOf(text);
  if (gesture >= 0) {
    if (ownAvatar) ownAvatar->startGesture(gesture);
    sendStartAnimation(gesture);
    return;
  }
  if (ownAvatar) {
    const int count = ownAvatar->gestureCount();
    for (int i = count - 1; i >= 0; --i) {
      const String& name = ownAvatar->gestureName(i);
      // strstr finds an empty name in any text, so unnamed gestures are skipped; the match is
      // case-sensitive, and "wave" also occurs in "waves".
      if (!name.length() || !std::strstr(text.text(), name.text())) continue;
      ownAvatar->startGesture(i);
      sendStartAnimation(i);
    }
  }
  // Built after the loop because sendStartAnimation fills the same buffer.
  M_<char>& buffer = g_netClient.outgoing;
  buildChat(buffer, ownId(), text);
  sendToServer(buffer);
}

void sendNetEvent(TouchSensor& sensor) {
  if (!joinedWithServer) return;
  M_<char>& buffer = g_netClient.outgoing;
  buildNetEvent(buffer, ownId(), sensor.name);
  sendToServer(buffer);
}

void removeLeavingUser(int id) {
  const int index = findAvatarIndex(id);
  if (index < 0) return;
  // Holds the avatar until the function ends, while the list, queue, scene and kept pointers give
  // it up.
  Ptr<AvatarSocket> avatar(avatarList.data[index]);
  String line;
  appendTimeStamp(line);
  addChatLine(line + avatar->nickname.value + " has left this world");
  avatarList.erase(index);
  dropFromDownloadQueue(avatar.get());
  detachFromScene(avatar.get());
  std::erase_if(g_sessionAvatars.kept,
                [&](const Ptr<AvatarSocket>& kept) { return kept.get() == avatar.get(); });
  rebuildSceneTreeList();
  if (currentScene && currentScene->selLine.value >= sceneTreeRows.count && sceneTreeRows.count > 0)
    currentScene->selLine.value = sceneTreeRows.count - 1;
  paintNodePanel();
}

void forgetSessionAvatars() {
  // Only the kept pointers are released; emptying the avatar list is left to closeSession, so the
  // old entries must not be used after this.
  g_sessionAvatars.kept.clear();
}
