/*
 * Opens the file dialog for model files with openChosenBackup as its handler, and remembers the
 * request it was asked for.
 */
#include "app/question.h"

#include "app/chosen_files.h"
#include "core/debug_log.h"
#include "core/editor_state.h"
#include "ui/file_dialog.h"

namespace {

// The request the file dialog was opened with last.
struct LastDialogRequest {
  FileDialogRequest request;
};
LastDialogRequest g_lastDialogRequest;
EDITOR_STATE(g_lastDialogRequest)

FileDialogRequest& lastRequest() {
  return g_lastDialogRequest.request;
}

}  // namespace

bool openModelFileDialog(const FileDialogRequest& request) {
  // Stored before the test for an open dialog, so a refused request replaces the remembered one
  // too.
  lastRequest() = request;
  if (findOpenFileDialog()) return false;
  // An empty name pattern falls back to "*.*".
  openFileDialog(request.caption.text(), request.buttonWord.text(), openChosenBackup, modelFileKind,
                 request.sortByDate, request.namePattern.length() > 0 ? request.namePattern.text() : "*.*",
                 String(), request.folder);
  return true;
}

const FileDialogRequest& lastFileDialogRequest() {
  return lastRequest();
}
