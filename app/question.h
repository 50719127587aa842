#pragma once

// The question the recovery offer asks with three answers (in a message box),
// and the file dialog that opens a recovered snapshot.

#include "core/string.h"

enum class Answer3 { yes, no, cancel };

// Asks text with Yes, No and Cancel and answers the button chosen.
Answer3 askQuestion3(const String& text);

// What a request to open the file dialog asked for.
struct FileDialogRequest {
  String caption;
  String buttonWord;
  String namePattern;
  String folder;
  bool sortByDate = false;
};

// Opens the program's file dialog on the request's folder and pattern; the
// chosen snapshot opens as a recovered scene. False when a dialog is already
// open. The request is kept in lastFileDialogRequest.
bool openModelFileDialog(const FileDialogRequest& request);
const FileDialogRequest& lastFileDialogRequest();
