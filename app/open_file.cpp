/*
 * Opens a file by its extension, or replaces the open scene with an empty, unnamed one.
 */
#include "app/open_file.h"

#include "app/chosen_files.h"
#include "app/current_file.h"
#include "core/modified.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "sceneio/load_scene.h"

bool openFileByPath(const String& path) {
  return openFileByExtension(false, path);
}

void startNewScene() {
  forgetSceneProtoTypes();
  currentScene = new Scene();
  currentFileName = "untitled.qltx";
  g_currentFilePath = "";
  g_needsSaveAs = true;
  // Both counts restart equal, so the empty scene has nothing unsaved.
  g_changeCount = 0;
  g_savedChangeCount = 0;
  g_changedSinceSnapshot = false;
}
