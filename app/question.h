#pragma once

// Questions the shell asks with three answers, and the file dialog's open
// request. Both windows are not part of this version: the question is asked in
// a message box, and the file dialog refuses (see question.cpp).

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

// Opens the program's file dialog to choose a model file; false when it did
// not open. The dialog is not part of this version: the request is logged as
// refused, kept in lastFileDialogRequest, and nothing is chosen.
bool openModelFileDialog(const FileDialogRequest& request);
const FileDialogRequest& lastFileDialogRequest();
