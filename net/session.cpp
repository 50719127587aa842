/*
 * Sends messages over the one session socket and ends the session. A message is built by the
 * caller, gets its length here and goes out whole; a failed send closes the session.
 */
#include "net/session.h"

#include <cstdio>

#include "core/debug_log.h"
#include "core/global_lists.h"
#include "core/multi_user_joined.h"
#include "net/messages.h"
#include "platform/message_box.h"


void closeSession() {
  sessionSocket.close();
  sessionConnected = false;
  avatarList.resize(0);
  netEvents.resize(0);
}

void reportSocketError(const String& label, int code) {
  char text[256];
  std::snprintf(text, sizeof text, "%s: %d", label.text(), code);
  appendDebugLog(text);
  showMessage(text, messageOk | messageIconStop);
}

void sendToServer(M_<char>& buffer) {
  if (!finishMessage(buffer)) {
    appendDebugLog("*insertUnsignedShort excedes 16 bits*!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!");
    appendDebugLog(String("message of ") + String(buffer.count) + " bytes not sent");
  } else if (!sessionSocket.sendAll(buffer.data, size_t(buffer.count))) {
    // The error code is read before closeSession closes the socket it belongs to.
    reportSocketError("send()", sessionSocket.lastError());
    closeSession();
  }
  appendDebugLog("sendToServer");
}
