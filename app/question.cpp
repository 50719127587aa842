#include "app/question.h"

#include "app/chosen_files.h"
#include "core/debug_log.h"
#include "ui/file_dialog.h"

namespace {

FileDialogRequest& lastRequest() {
  static FileDialogRequest request;
  return request;
}

}  // namespace

bool openModelFileDialog(const FileDialogRequest& request) {
  lastRequest() = request;
  if (findOpenFileDialog()) return false;
  openFileDialog(request.caption.text(), request.buttonWord.text(), openChosenBackup, modelFileKind,
                 request.sortByDate, request.namePattern.length() > 0 ? request.namePattern.text() : "*.*",
                 String(), request.folder);
  return true;
}

const FileDialogRequest& lastFileDialogRequest() {
  return lastRequest();
}
