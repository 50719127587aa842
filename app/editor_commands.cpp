#include "app/editor_commands.h"

#include "app/data_folders.h"
#include "app/key_binding_tables.h"
#include "app/option_nodes.h"
#include "app/recovery.h"
#include "app/scene_tree_context_menu.h"
#include "commands/key_dispatch.h"
#include "commands/panel_openers.h"
#include "commands/undo_redo.h"
#include "net/chat_win.h"
#include "ui/scene_tree_menu.h"
#include "ui/window_stack.h"

namespace {

String snapshotFile(int number) {
  return g_dataFolders.recovery + g_sessionPrefix + String(number) + ".qltx";
}

}  // namespace

void installEditorCommandServices() {
  g_sceneTreeCopyCommand = remember;
  g_sceneTreeMenuBuilder = buildSceneTreeMenu;
  g_snapshotFiles.path = snapshotFile;
  g_snapshotFiles.newest = [] { return g_redoTop; };
  g_chatWindowQueries.open = [] { return chatWindow && isWindowOpen(chatWindow.get()); };
  g_chatWindowQueries.isChatWindow = [](const Window* window) {
    return dynamic_cast<const ChatWin*>(window) != nullptr;
  };
}

void installShortcutKeys() {
  fillInitialKeyMaps();
  registerShortcutKeys();
}

void openMovieExport() {
  showNodeInNodePanel(g_exportMovie.get());
}

void openVrmlX3dExport() {
  showNodeInNodePanel(g_exportVrmlX3d.get());
}
