/*
 * Connects the editor's shared hook table to the recovery snapshots, the chat window and the scene
 * tree commands, and gives the shell short entry points for the key maps and two export option
 * nodes.
 */
#include "app/editor_commands.h"

#include "app/data_folders.h"
#include "app/key_binding_tables.h"
#include "app/option_nodes.h"
#include "app/recovery.h"
#include "app/scene_tree_context_menu.h"
#include "commands/key_dispatch.h"
#include "commands/model_in_flags.h"
#include "commands/panel_openers.h"
#include "commands/scene_tree_commands.h"
#include "commands/undo_redo.h"
#include "core/editor_hooks.h"
#include "net/chat_win.h"
#include "ui/scene_tree_menu.h"
#include "ui/window_stack.h"

namespace {

// Nothing is put between the folder and the session prefix, so a separator has to be part of one
// of them already. Number 7 ends the path in 7.qltx; whether that file exists is not checked.
String snapshotFile(int number) {
  return g_dataFolders.recovery + g_sessionPrefix + String(number) + ".qltx";
}

}  // namespace

void installEditorCommandServices() {
  EditorHooks& hooks = g_editorHooks;
  hooks.copySceneTreeRows = remember;
  hooks.snapshotFilePath = snapshotFile;
  hooks.newestSnapshot = [] { return g_redoTop; };
  hooks.chatWindowOpen = [] { return g_chat.window && isWindowOpen(g_chat.window.get()); };
  // A null window answers false, because dynamic_cast of a null pointer gives null.
  hooks.isChatWindow = [](const Window* window) { return dynamic_cast<const ChatWin*>(window) != nullptr; };
  hooks.addSceneTreeMenuEntries = buildSceneTreeMenu;
  hooks.releaseSelectedModelIn = releaseSelectedModelInFlag;
  hooks.lowerSelectedModelIn = [] { setSelectedModelIn(false); };
  installSceneTreeCommandItems();
}

void installShortcutKeys() {
  fillInitialKeyMaps();
  registerShortcutKeys();
}

void openMovieExport() {
  showNodeInNodePanel(g_setupTools.exportMovie.get());
}

void openVrmlX3dExport() {
  showNodeInNodePanel(g_setupTools.exportVrmlX3d.get());
}
