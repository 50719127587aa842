/*
 * Keeps the numbered snapshots of this run and offers those that an ended run left behind. A
 * session starts by taking a run number and its lock; from then on saveRecoverySnapshot writes
 * under g_sessionPrefix, and closing the session deletes the files. The offer works on
 * g_backupPrefix instead, so the two runs do not mix: offerRecovery sets it, and counting,
 * deleting and the dialog read it. The answers to the question decide whether start-up goes on,
 * asks about the next run or opens the dialog.
 */
#include "app/recovery.h"

#include <cctype>

#include "app/current_file.h"
#include "app/data_folders.h"
#include "app/main_window_proc.h"
#include "app/model_files.h"
#include "app/question.h"
#include "core/debug_log.h"
#include "core/modified.h"
#include "core/program_state.h"
#include "nodes/settings.h"
#include "platform/file_ops.h"
#include "platform/folders.h"
#include "platform/lock_file.h"
#include "sceneio/file_text.h"
#include "ui/button.h"
#include "ui/question_window.h"

void (*g_openStartUpFile)() = nullptr;

namespace {

LockFile& sessionLock() {
  return *g_shellFiles.sessionLock;
}

String recoveryPath(const String& name) {
  return g_dataFolders.recovery + name;
}

String snapshotPath(const String& prefix, int number) {
  return recoveryPath(prefix + String(number) + ".qltx");
}

String lockPath(const String& prefix) {
  return recoveryPath(prefix + ".lock");
}

// A run's lock and every snapshot it wrote, numbered with gaps or not, and the
// temporary files of a snapshot write that a crash interrupted.
void deleteRunFiles(const String& prefix) {
  // The lock goes first. Should the deletion be cut short after that, the remaining snapshots are
  // no longer offered, because offerRecovery looks for locks.
  deleteFile(lockPath(prefix).text());
  const std::string folder = g_dataFolders.recovery.text();
  const std::string run = prefix.text();
  for (const std::string& pattern : {run + "*.qltx", "." + run + "*.qltx.*"})
    for (const FolderEntry& entry : listFolder(folder, pattern))
      if (!entry.isFolder) deleteFile(folder + entry.name);
}

// Only locks named as this program names them ("n_.lock") belong to a run.
bool isRunPrefix(const std::string& prefix) {
  // Accepts "12_" and refuses "_" (no digit) and "a1_". The cast is needed because isdigit is
  // undefined for negative char values.
  if (prefix.size() < 2 || prefix.back() != '_') return false;
  for (size_t i = 0; i + 1 < prefix.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(prefix[i]))) return false;
  return true;
}

// Cuts the six characters "*.qltx" off the pattern: "12_*.qltx" has nine characters, so the first
// three, "12_", remain. g_backupPrefix must have been set by offerRecovery.
String offeredRunPrefix() {
  return g_backupPrefix.substring(0, unsigned(g_backupPrefix.length() - 6));
}

void continueStartUp() {
  if (!g_shellRun.startUpFilePending) return;
  if (g_openStartUpFile) g_openStartUpFile();
}

void showRecoverDialog() {
  // With the flag cleared, continueStartUp no longer opens the command-line file, which would
  // replace the recovered scene.
  g_shellRun.startUpFilePending = false;
  FileDialogRequest request;
  request.caption = "Recover File from Cache";
  request.buttonWord = "open";
  request.namePattern = g_backupPrefix;
  request.folder = g_dataFolders.recovery;
  request.sortByDate = true;
  openModelFileDialog(request);
}

void discardOfferedBackups() {
  deleteBackups();
  if (!offerRecovery()) continueStartUp();
}

void keepOfferedBackups() {
  g_backupOwnerPath = "";
  continueStartUp();
}

// The answers of the recovery question: open the dialog on the backups, delete them, or keep them
// for a later run.
void answerRecoverYes() {
  closeQuestion();
  showRecoverDialog();
}

void answerRecoverNo() {
  // The question is closed before the backups are discarded, because discarding may ask about the
  // next left-over run in a new question.
  closeQuestion();
  discardOfferedBackups();
}

void answerRecoverCancel() {
  closeQuestion();
  keepOfferedBackups();
}

// Needs g_backupPrefix in place, since countBackups takes the run from it. The lock's text is the
// path of the run's model file, as openRecoverySession wrote it.
void askAboutLeftOverRun(const String& lock) {
  const int count = countBackups();
  g_backupOwnerPath = readWholeFile(lock);
  const String text =
      String(count) + " backups detected for " + fileNameOf(g_backupOwnerPath) + ", recover ?";
  appendDebugLog(text);
  showQuestion3(text, answerRecoverYes, answerRecoverNo, answerRecoverCancel);
}

}  // namespace

bool openRecoverySession(bool fromFile) {
  LockFile& lock = sessionLock();
  lock.release();
  g_sessionPrefix = "";
  for (int n = 0; n < kMaxRecoveryRuns; ++n) {
    const String prefix = String(n) + "_";
    // A number whose snapshot 0 exists is passed over even without a lock, so old snapshots are
    // not overwritten.
    if (fileExists(snapshotPath(prefix, 0).text())) continue;
    if (!lock.create(lockPath(prefix).text(), g_currentFilePath.text())) continue;
    g_sessionPrefix = prefix;
    return saveRecoverySnapshot(fromFile);
  }
  appendDebugLog("no recovery lock could be made: this run keeps no recovery snapshots");
  return false;
}

void closeRecoverySession() {
  // Files are deleted just while the lock is held. With an empty prefix the pattern in
  // deleteRunFiles would become "*.qltx" and match the snapshots of other runs.
  if (sessionLock().held()) {
    sessionLock().remove();
    deleteRunFiles(g_sessionPrefix);
  }
  g_sessionPrefix = "";
  g_changeCount = 0;
}

bool saveRecoverySnapshot(bool fromFile) {
  // The snapshot ends the change period, so the next change counts anew, also after a save that
  // came before the main loop's snapshot was due.
  g_changedSinceSnapshot = false;
  if (!sessionLock().held()) return false;
  const String path = snapshotPath(g_sessionPrefix, g_changeCount);
  const M_<String>* recent = settingsNode ? &settingsNode->file.value : nullptr;
  // A scene recovered from a snapshot was not read from the recent file.
  const bool copyOpenedFile = fromFile && recent && recent->count > 0 && g_savedChangeCount != -1;
  const bool written = copyOpenedFile ? copyFile((*recent)[0].text(), path.text()) : saveModelFile(path);
  g_redoTop = g_changeCount;
  if (fromFile) g_savedChangeCount = g_changeCount;
  return written;
}

bool autosaveDue(double now) {
  if (heldButton() || !g_changedSinceSnapshot) return false;
  const double delay = settingsNode ? settingsNode->backupDelay.value : 0.4;
  // With a delay of 0.4 and a last change at 10.0, a snapshot is not due at 10.3 but is due at
  // 10.5. A further change restarts the wait.
  return g_lastChangeTime + delay < now;
}

void takeDueRecoverySnapshot() {
  if (!autosaveDue(g_clock)) return;
  saveRecoverySnapshot(false);
}

bool offerRecovery() {
  const std::string folder = g_dataFolders.recovery.text();
  for (const FolderEntry& entry : listFolder(folder, "*.lock")) {
    if (entry.isFolder) continue;
    // Removes the five characters ".lock", so "3_.lock" gives "3_".
    const std::string prefix = entry.name.substr(0, entry.name.size() - 5);
    if (!isRunPrefix(prefix) || g_sessionPrefix == prefix.c_str()) continue;
    const String lock = (folder + entry.name).c_str();
    if (probeLock(lock.text()) != LockState::leftBehind) continue;
    g_backupPrefix = String(prefix.c_str()) + "*.qltx";
    askAboutLeftOverRun(lock);
    // Stops at the first left-over run; further ones are reached when the answer No calls this
    // function again.
    return true;
  }
  return false;
}

int countBackups() {
  const String prefix = offeredRunPrefix();
  int count = 0;
  while (fileExists(snapshotPath(prefix, count).text())) ++count;
  return count;
}

void deleteBackups() {
  deleteRunFiles(offeredRunPrefix());
  g_backupOwnerPath = "";
}
