#pragma once

// The program's run: start-up in a fixed order, the main loop, shut-down, all inside one last-resort
// handler that logs a thrown error, shuts down what start-up made and ends the run.

#include <functional>

#include "core/string.h"

struct StartUpOptions {
  // The file to open, as the command line named it (empty: none).
  String commandLine;
  // Makes the drawing device for the main window; false ends the run before the window is shown.
  std::function<bool()> initRender;
  // Told the name of every start-up step as it begins.
  std::function<void(const char*)> stepSpy;
  // Whether the main window is shown (tests keep it hidden).
  bool showWindow = true;
};

// The whole run; answers the exit status: 0, or 1 when a thrown error ended it.
int runProgram(const StartUpOptions& options);

// Start-up up to the main loop; false when the device could not be made (shut-down has then run).
bool startUp(const StartUpOptions& options);
// Ends the run: the windows, the open scene, the global objects and the main window are released in
// a fixed order (see startup.cpp), so none is left to the statics' destruction at exit.
void shutDown();

// Makes the main window at the settings' place with the 3D view's client size, hidden until
// start-up shows it; null when no window can be had (the reason is logged).
bool createMainWindow();
// The file the command line names, a relative name taken from the working folder (call it before
// the setup file moves that folder); a leading double quote and the last character are dropped.
// Empty when the command line names none.
String commandLinePath(const String& commandLine);
// Opens the file at the path; false when the path is empty.
bool openCommandLineFile(const String& path);
// The scene tree window's size and place from the settings.
void placeSceneTreeFromSettings();
