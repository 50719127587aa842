#pragma once

// Opening a model file by its path (the command line, a dropped file) and starting an empty scene.

#include "core/string.h"

// Opens the file by its extension as the open scene (app/chosen_files.h, openFileByExtension).
bool openFileByPath(const String& path);

// Makes a new, empty scene the open one, with no file of its own.
void startNewScene();
