#include "app/open_file.h"

#include "app/current_file.h"
#include "app/recovery.h"
#include "app/window_title.h"
#include "core/modified.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "nodes/settings.h"
#include "sceneio/load_scene.h"
#include "ui/message_window.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_refresh.h"
#include "ui/window_layout.h"

namespace {

constexpr int kWarning = 0x30;

void putFirstAmongRecentFiles(const String& path) {
  if (!settingsNode) return;
  M_<String>& recent = settingsNode->file.value;
  for (int i = recent.count - 1; i >= 0; --i)
    if (recent.data[i] == path) {
      for (int j = i; j + 1 < recent.count; ++j) recent.data[j] = recent.data[j + 1];
      recent.resize(recent.count - 1);
    }
  recent.insert(0, path);
}

}  // namespace

bool openFileByPath(const String& path) {
  String error;
  if (!loadSceneFile(path, error)) {
    showMessage(kWarning, error);
    return false;
  }
  currentFileName = path;
  g_currentFilePath = path;
  putFirstAmongRecentFiles(path);
  closeRecoverySession();
  g_savedChangeCount = g_changeCount;
  g_changedSinceSnapshot = false;
  openRecoverySession(true);
  rebuildSceneTreeList();
  restoreCollapsedRows(currentScene.get());
  refreshSceneTreeAndTitle();
  restoreWindowLayout(currentScene.get());
  showWindowTitle();
  return true;
}

void startNewScene() {
  currentScene = new Scene();
  currentFileName = "untitled.qltx";
  g_currentFilePath = "";
  g_changeCount = 0;
  g_savedChangeCount = 0;
  g_changedSinceSnapshot = false;
}

void openRecentFile(int index) {
  if (!settingsNode || index < 0 || index >= settingsNode->file.value.count) return;
  const String path = settingsNode->file.value.data[index];
  openFileByPath(path);
}
