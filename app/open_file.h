#pragma once

// Opening a model file by its path (the command line, a dropped file) and starting an empty scene.

#include "core/string.h"

// Reads the file into a new scene that replaces the open one only when the read succeeded; then the
// file is the current file and first among the recent files, the tree and the title are refreshed
// and a new recovery session starts from it. A file that cannot be read leaves the open scene as it
// was and shows a message naming the file and the reason. Answers whether the file was opened.
bool openFileByPath(const String& path);

// Makes a new, empty scene the open one, with no file of its own.
void startNewScene();
// Opens the file of the settings' recent-file list at that index; nothing past the list. (Also
// spelt openRecentFileCommand.)
void openRecentFile(int index);
