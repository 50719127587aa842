#pragma once

// The model file the open scene belongs to.

#include <memory>

#include "core/string.h"
#include "platform/lock_file.h"

// The shell's files (editor state: file and session): the model file, the recovery snapshots, the
// folder the dialogs show and the pending file actions. The design names of the members are
// references in the headers of the code that uses them.
struct ShellFileState {
  // The path of the current model file; empty for a scene never saved.
  String currentFilePath;
  // The path a recovered scene will be saved under: the file named by the lock
  // of the left-over run being offered.
  String backupOwnerPath;
  // The text of the last model-file save, kept so that the next save reuses its buffer.
  String savedModelText;
  // app/chosen_files.h.
  bool needsSaveAs = true;
  // What writes the chosen file once the overwrite question is answered yes.
  bool (*pendingWriter)(const String& path) = nullptr;
  // app/file_commands.h.
  void (*afterSaveCallback)() = nullptr;
  int pendingRecentIndex = 0;
  // app/recovery.h.
  String sessionPrefix;
  // The lock of this run's recovery session; a fresh one holds nothing (dropping a held lock lets
  // go of it and leaves its file in place, as the next session's opening does).
  std::unique_ptr<LockFile> sessionLock = std::make_unique<LockFile>();
  int redoTop = 0;
  String backupPrefix;
  // app/data_folders.h.
  String currentFolder;
};
extern ShellFileState g_shellFiles;

inline auto& g_currentFilePath = g_shellFiles.currentFilePath;
inline auto& g_backupOwnerPath = g_shellFiles.backupOwnerPath;
