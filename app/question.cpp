#include "app/question.h"

#include "app/chosen_files.h"
#include "core/debug_log.h"
#include "platform/message_box.h"
#include "ui/file_dialog.h"

namespace {

FileDialogRequest& lastRequest() {
  static FileDialogRequest request;
  return request;
}

}  // namespace

Answer3 askQuestion3(const String& text) {
  switch (showMessage(text.text(), messageYesNoCancel | messageIconQuestion)) {
    case answerYes:
      return Answer3::yes;
    case answerNo:
      return Answer3::no;
    default:
      return Answer3::cancel;
  }
}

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
