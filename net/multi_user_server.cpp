#include "net/multi_user_server.h"

#include "core/debug_log.h"

// Sockets need no start-up on this platform; the log line keeps the session
// record the same as where they do.
bool startWinSock() {
  appendDebugLog("start ok");
  return true;
}
