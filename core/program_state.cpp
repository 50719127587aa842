/*
 * Holds the open scene's state and the program's folders, and reads the scene's mode bits, 0
 * without a scene.
 */
#include "core/program_state.h"

#include "core/edit_mode.h"
#include "core/editor_state.h"

SceneFileState g_sceneFile;
EDITOR_STATE(g_sceneFile)

ProgramFolders g_programFolders;

int editModeBits() {
  return currentScene ? currentScene->mode.value : 0;
}
