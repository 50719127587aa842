/*
 * Starts outside programs for the chat log, the browser, the encoder, media files, folders and
 * POV-Ray. Each start passes its result through logged, so a failure adds a line to the debug log
 * and still reaches the caller as false.
 */
#include "app/launchers.h"

#include "core/debug_log.h"
#include "net/chat_win.h"
#include "platform/spawn.h"

namespace {

bool logged(bool started, const char* program, const std::string& target) {
  if (!started) appendDebugLog(String("could not start ") + program + " for " + target.c_str());
  return started;
}

}  // namespace

bool openChatLog() {
  const std::string path = chatLogPath().text();
  // Without a path nothing is launched: logged writes its line and hands back the false it was
  // given.
  if (path.empty()) return logged(false, "the text editor", "the chat log (no data folder)");
  return logged(openWithDesktop(path), "the text editor", path);
}

bool openInBrowser(const String& target, const String& browser) {
  return logged(openWithCommand(browser.text(), target.text()), "the browser", target.text());
}

std::string ffmpegPath() {
  return encoderProgram();
}

bool runFfmpeg(const std::vector<std::string>& arguments) {
  return logged(launchEncoder(arguments), "the encoder", ffmpegPath());
}

bool openInMediaPlayer(const String& path) {
  return logged(openWithDesktop(path.text()), "the media player", path.text());
}

bool openInFileManager(const String& folder) {
  return logged(openWithDesktop(folder.text()), "the file manager", folder.text());
}

bool openInPovRay(const String& path) {
  return logged(launchPovRay(path.text()), "POV-Ray", path.text());
}
