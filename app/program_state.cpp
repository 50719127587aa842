/*
 * Defines the program-wide current scene and data folder path.
 */
#include "app/program_state.h"

Ptr<Scene> currentScene;
String dataFolderPath;
