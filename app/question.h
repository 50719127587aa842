#pragma once

// The file dialog that opens a recovered snapshot.

#include "core/string.h"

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
