#pragma once

// The main window's title: the current file's name, " *" while there are
// unsaved changes, the program and its version, and the DEF name of the
// selected node.

#include "core/string.h"

// Longer titles are cut to this many characters.
constexpr int kMaxWindowTitleLength = 515;

// For example "house.qltx * - Quiltex3d 3.007 DX8.1 32 bit C - body".
String formatWindowTitle();

// Builds the title and gives it to the main window.
void showWindowTitle();

// Records the open scene as saved and shows the title without the change mark.
void setTitleSaved();

// The title last given to the main window.
const String& mainWindowTitle();
