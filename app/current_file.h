#pragma once

// The model file the open scene belongs to.

#include "core/string.h"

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
  // app/file_commands.h.
  void (*afterSaveCallback)() = nullptr;
  int pendingRecentIndex = 0;
  // app/recovery.h.
  String sessionPrefix;
  int redoTop = 0;
  String backupPrefix;
  // app/data_folders.h.
  String currentFolder;
};
extern ShellFileState g_shellFiles;

inline auto& g_currentFilePath = g_shellFiles.currentFilePath;
inline auto& g_backupOwnerPath = g_shellFiles.backupOwnerPath;
