#pragma once

// The scene being shown and edited, and the folder of the program's own files.

#include "core/ptr.h"
#include "core/scene.h"
#include "core/string.h"

extern Ptr<Scene> currentScene;

// The program's clock in seconds, refreshed at the start of every frame: the
// timers, the autosave and the change time compare against it.
extern double g_clock;

// Seconds of the millisecond clock, taken by the renderer once at the start of every frame: the clock
// of the animations, sensors and the user interface's timers.
extern double g_frameTime;

// The user's documents folder followed by the program's folder name; ends with '/'.
extern String dataFolderPath;
// The program's data folder under it (the setup file, the debug log, the chat log); ends with '/';
// empty until the shell has found it.
extern String applicationDataPath;

// The path of the open scene file; "untitled.qltx" for a new scene. Output files are named
// after it.
extern String currentFileName;
