#pragma once

// The connection to the multi-user session server and sending on it.

#include <memory>

#include "core/array.h"
#include "core/ptr.h"
#include "core/string.h"
#include "platform/socket.h"

class AvatarSocket;
class WorldDownload;

// The multi-user session (editor state): the connection, the join and the server's last word.
struct NetClientState {
  // The TCP connection to the session server, and whether it is up.
  TcpSocket socket;
  bool connected = false;
  // Set by a join: movement and touch events go to the server, and a downloaded world logs in.
  bool joinedWithServer = false;
  // The address of the world being joined.
  String currentWorldUrl;
  // The local user's avatar.
  Ptr<AvatarSocket> ownAvatar;
  // The frame clock when the server was last heard from (or the last keep-alive went out).
  double lastServerMessageTime = 0;
  // The download of the world a join opens; made on first use (joinedWorld()).
  std::unique_ptr<WorldDownload> joinedWorld;
  // The message being sent: each send builds it here, so its storage is reused.
  M_<char> outgoing;
};
extern NetClientState g_netClient;
// The design names of its members.
inline auto& sessionSocket = g_netClient.socket;
inline auto& sessionConnected = g_netClient.connected;
inline auto& joinedWithServer = g_netClient.joinedWithServer;
inline auto& currentWorldUrl = g_netClient.currentWorldUrl;
inline auto& ownAvatar = g_netClient.ownAvatar;
inline auto& lastServerMessageTime = g_netClient.lastServerMessageTime;

// Closes the session: the socket closes, the flag drops and the avatar list and the touched
// sensors' names empty (the avatars stay in the scene).
void closeSession();

// Logs label and code as "label: code" and shows the same text in an error box.
void reportSocketError(const String& label, int code);

// Stores the length and sends the message in one piece. A message above 65535 bytes is refused
// (logged, not sent); a failed send is reported and closes the session.
void sendToServer(M_<char>& buffer);
