#include "app/question.h"

#include "core/debug_log.h"
#include "platform/message_box.h"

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
  appendDebugLog(String("file dialog \"") + request.caption + "\" refused: not part of this version");
  return false;
}

const FileDialogRequest& lastFileDialogRequest() {
  return lastRequest();
}
