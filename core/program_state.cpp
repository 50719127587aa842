#include "core/program_state.h"

Ptr<Scene> currentScene;
String dataFolderPath;
