#pragma once

// The connection to the multi-user session server and sending on it.

#include "core/array.h"
#include "core/string.h"
#include "platform/socket.h"

// The TCP connection to the session server, and whether it is up.
extern TcpSocket sessionSocket;
extern bool sessionConnected;

// Closes the session: the socket closes, the flag drops and the avatar list and the touched
// sensors' names empty (the avatars stay in the scene).
void closeSession();

// Logs label and code as "label: code" and shows the same text in an error box.
void reportSocketError(const String& label, int code);

// Stores the length and sends the message in one piece. A message above 65535 bytes is refused
// (logged, not sent); a failed send is reported and closes the session.
void sendToServer(M_<char>& buffer);
