#include "core/program_state.h"

#include "core/edit_mode.h"

Ptr<Scene> currentScene;
String dataFolderPath;
String applicationDataPath;
String currentFileName = "untitled.qltx";
double g_clock = 0;
double g_frameTime = 0;

int editModeBits() {
  return currentScene ? currentScene->mode.value : 0;
}
