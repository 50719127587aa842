#pragma once

// The scene being shown and edited, and the folder of the program's own files.

#include "core/ptr.h"
#include "core/scene.h"
#include "core/string.h"

// The open scene and its file (editor state: the session).
struct SceneFileState {
  Ptr<Scene> currentScene;
  // The path of the open scene file; "untitled.qltx" for a new scene. Output files are named
  // after it.
  String currentFileName = "untitled.qltx";
  // The program's clock in seconds, refreshed at the start of every frame: the
  // timers, the autosave and the change time compare against it.
  double clock = 0;
  // Seconds of the millisecond clock, taken by the renderer once at the start of every frame: the
  // clock of the animations, sensors and the user interface's timers.
  double frameTime = 0;
  // The changed state of the open scene (core/modified.h).
  int changeCount = 0;
  int savedChangeCount = 0;
  bool changedSinceSnapshot = false;
  double lastChangeTime = 0;
  // Raised by the screen recorder and the movie output while they record frames of the 3D view
  // without the program's windows; editor-only nodes hide then.
  bool movieRecording = false;
};
extern SceneFileState g_sceneFile;

// The members' design names.
inline auto& currentScene = g_sceneFile.currentScene;
inline auto& currentFileName = g_sceneFile.currentFileName;
inline auto& g_clock = g_sceneFile.clock;
inline auto& g_frameTime = g_sceneFile.frameTime;

// The program's folders, found once by the shell at start-up (program wiring, not reset).
struct ProgramFolders {
  // The user's documents folder followed by the program's folder name; ends with '/'.
  String dataFolderPath;
  // The program's data folder under it (the setup file, the debug log, the chat log); ends with
  // '/'; empty until the shell has found it.
  String applicationDataPath;
};
extern ProgramFolders g_programFolders;

// The members' design names.
inline auto& dataFolderPath = g_programFolders.dataFolderPath;
inline auto& applicationDataPath = g_programFolders.applicationDataPath;
