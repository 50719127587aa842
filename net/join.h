#pragma once

// Joining a shared world: the world's address (and the server script that names the session
// server) is read from the settings node, the world downloads and replaces the open scene, and
// once it is shown the client connects to the session server and logs in.

#include "core/ptr.h"
#include "core/string.h"
#include "net/session.h"
#include "net/world_list.h"

class AvatarSocket;
class OpenNetFile;
class WorldDownload;


// The download of the world a join opens.
WorldDownload& joinedWorld();

// The go button: closes a running session, then joins (after the question when needed).
void pressGoButton(OpenNetFile& settings);

// The join command. Stops with a message when no nickname is given, or when the world address
// is empty or starts with "/http://". A host the server script names is taken only when it is a
// host name or address. The scene counts as a joined world (g_multiUserJoined) once the
// downloaded world has replaced it.
void joinWorld(OpenNetFile& settings, int sessionPort = kSessionPort);

// A world address made of a server base, a '/' and a complete address starting "http://" names
// both: scriptUrl becomes the base and '/' + "qltx_server.php", worldOut the embedded address.
// False for an empty address or one starting with "/http://"; true, outputs unchanged, when there
// is no embedded address.
bool serverScriptUrl(const String& worldUrl, String& scriptUrl, String& worldOut);

// Connects to the session server on port, non-blocking; false (reported when the host is unknown,
// silent when refused) when it cannot.
bool connectSession(int port = kSessionPort);

// After a joined world is shown: with a WorldInfo in it, the own avatar stands at the land offset,
// the session connects and the login goes out. A world without WorldInfo opens no session.
void sendLogin(OpenNetFile& settings, int sessionPort = kSessionPort);
