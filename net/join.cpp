/*
 * Carries a join from the go button to a logged-in session. joinWorld works out the world address
 * and the session host, and openJoinedWorld starts the download with a callback that runs
 * sendLogin once the world has loaded. The steps hand their results on through shared globals such
 * as currentWorldUrl, multiUserServerAddress and ownAvatar, so these must be set before the
 * download starts and stay untouched until the login is built.
 */
#include "net/join.h"

#include <string>

#include "core/array.h"
#include "core/debug_log.h"
#include "core/editor_hooks.h"
#include "core/editor_state.h"
#include "core/global_lists.h"
#include "core/modified.h"
#include "core/multi_user_joined.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "net/avatar_socket.h"
#include "net/chat_win.h"
#include "net/messages.h"
#include "net/multi_user_server.h"
#include "net/open_net_file.h"
#include "net/session.h"
#include "net/session_poll.h"
#include "net/walk.h"
#include "net/world_download.h"
#include "nodes/lights_fog.h"
#include "platform/message_box.h"
#include "sceneio/import_scene.h"
#include "ui/button.h"

NetClientState g_netClient;
EDITOR_STATE(g_netClient)

WorldDownload& joinedWorld() {
  if (!g_netClient.joinedWorld) g_netClient.joinedWorld = std::make_unique<WorldDownload>();
  return *g_netClient.joinedWorld;
}

namespace {

// The settings node whose go button waits for the save question.
struct PendingJoin {
  Ptr<OpenNetFile> settings;
};
PendingJoin g_pendingJoin;
EDITOR_STATE(g_pendingJoin)

void joinAfterQuestion() {
  // The reference is taken over before the pending one is released, so the node stays alive during
  // joinWorld and a second call finds nothing left to join.
  Ptr<OpenNetFile> settings = g_pendingJoin.settings;
  g_pendingJoin.settings.release();
  if (settings) joinWorld(*settings);
}

void openJoinedWorld(OpenNetFile& settings, int sessionPort) {
  joinedWithServer = true;
  // The callback runs after this function has returned, so it holds a counted pointer; a plain
  // reference could outlive the settings node.
  Ptr<OpenNetFile> loginSettings(&settings);
  // The open scene becomes a joined world only once the world has replaced it: a world that does
  // not download or read leaves the user's own scene, which saves and exports as before.
  joinedWorld().afterLoad = [loginSettings, sessionPort] {
    g_multiUserJoined = true;
    sendLogin(*loginSettings, sessionPort);
  };
  joinedWorld().openUrl(currentWorldUrl);
}

// The session host the server script names, when it names one.
void askServerScriptForHost(const String& scriptUrl) {
  String reply;
  // When the request fails or the reply is refused below, multiUserServerAddress keeps the value
  // it had.
  if (!httpGetBodyLine(reply, scriptUrl + "?session=join")) return;
  if (!isServerAddressSyntax(reply)) {
    appendDebugLog(String("refused session host ") + reply);
    return;
  }
  multiUserServerAddress = reply;
}

WorldInfo* firstWorldInfo() {
  M_<Ptr<Node>> nodes;
  if (currentScene) collectNodesUnder(currentScene.get(), nodes);
  for (int i = 0; i < nodes.count; ++i)
    if (auto* info = dynamic_cast<WorldInfo*>(nodes.data[i].get())) return info;
  return nullptr;
}

}  // namespace

void pressGoButton(OpenNetFile& settings) {
  if (sessionConnected) closeSession();
  // Edits are unsaved when the change count differs from the one noted at the last save. A world
  // that is already joined skips the question even then.
  const bool unsaved = g_changeCount != g_savedChangeCount;
  if (g_multiUserJoined || !unsaved) {
    joinWorld(settings);
    return;
  }
  g_pendingJoin.settings = Ptr<OpenNetFile>(&settings);
  confirmBeforeJoin(joinAfterQuestion);
}

bool serverScriptUrl(const String& worldUrl, String& scriptUrl, String& worldOut) {
  if (!worldUrl.length()) return false;
  const std::string text = worldUrl.text();
  const size_t embedded = text.find("/http://");
  if (embedded == std::string::npos) return true;
  if (embedded == 0) return false;
  scriptUrl = String(text.substr(0, embedded + 1).c_str()) + "qltx_server.php";
  worldOut = String(text.substr(embedded + 1).c_str());
  return true;
}

void joinWorld(OpenNetFile& settings, int sessionPort) {
  if (!settings.nickname.value.length()) {
    showMessage("please give yourself a nickname", messageOk | messageIconInformation);
    return;
  }
  // From here on the old avatar, queued downloads and session avatars are gone even if a later
  // check ends the join; only a missing nickname leaves them alone.
  ownAvatar = newAvatarSocket();
  resizeDownloadQue(0);
  forgetSessionAvatars();
  if (!startWinSock()) return;
  const bool dotted = prepareServerAddress(settings.serverUrl.value);
  keepFirstWord(settings.worldUrl.value);
  String scriptUrl;
  currentWorldUrl = String();
  if (!serverScriptUrl(settings.worldUrl.value, scriptUrl, currentWorldUrl)) {
    showMessage("please give the address of a world to join", messageOk | messageIconInformation);
    return;
  }
  if (dotted) {
    // This replaces any embedded address that serverScriptUrl split off: with dotted set, the
    // world address is used whole and no script is asked.
    currentWorldUrl = settings.worldUrl.value;
  } else {
    // An empty scriptUrl means no address was embedded, so the script is looked for on the server
    // from the settings.
    if (!scriptUrl.length()) {
      scriptUrl = settings.serverUrl.value + "/qltx_server.php";
      currentWorldUrl = settings.worldUrl.value;
    }
    askServerScriptForHost(scriptUrl);
  }
  openJoinedWorld(settings, sessionPort);
}

bool connectSession(int port) {
  sessionSocket.close();
  const ConnectStatus status = sessionSocket.connect(multiUserServerAddress.text(), port);
  if (status == ConnectStatus::hostNotFound) {
    reportSocketError("gethostbyname error: ", sessionSocket.lastError());
    return false;
  }
  appendDebugLog("gethostbyname ok");
  if (status != ConnectStatus::connected) {
    closeSession();
    return false;
  }
  appendDebugLog("connect");
  // Switched only after connecting, so that the connect itself can wait while later receives
  // return at once when no data is there.
  sessionSocket.setNonBlocking(true);
  if (ownAvatar) ownAvatar->receiver.reset();
  sessionConnected = true;
  appendDebugLog("logged in");
  return true;
}

void sendLogin(OpenNetFile& settings, int sessionPort) {
  WorldInfo* info = firstWorldInfo();
  if (!info || !ownAvatar) return;
  // Must come before the login is filled in, because the login carries this position.
  ownAvatar->position.value.y = settings.landOffset.value;
  findLandPatch();
  placeChatWindow(settings, mainClientWidth(), mainClientHeight());
  if (!connectSession(sessionPort)) return;
  ownAvatar->id.value = 0;
  appendDebugLog("start ok");
  LoginValues login;
  login.worldUrl = currentWorldUrl;
  login.worldTitle = info->title.value;
  login.user.nickname = settings.nickname.value;
  login.user.avatarUrl = settings.avatarUrl.value;
  login.user.male = settings.male.value;
  login.user.voice = settings.voice.value;
  login.user.orientation = ownAvatar->orientation.value;
  login.user.position = ownAvatar->position.value;
  M_<char> buffer;
  buildLogin(buffer, login);
  sendToServer(buffer);
}
