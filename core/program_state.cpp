#include "core/program_state.h"

Ptr<Scene> currentScene;
String dataFolderPath;
String applicationDataPath;
String currentFileName = "untitled.qltx";
double g_clock = 0;
double g_frameTime = 0;
