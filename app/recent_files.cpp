/*
 * Shows the recent files as links in a panel and opens the one that is pressed. One global node is
 * relabelled and reused, while each showing gets a new ControlPanel, which is found again by the
 * node it shows.
 */
#include "app/recent_files.h"

#include "app/file_commands.h"
#include "commands/panel_openers.h"
#include "core/node_factory.h"
#include "core/node_type_declaration.h"
#include "ui/control_panel.h"
#include "ui/field_button.h"
#include "ui/input_state.h"
#include "ui/window_stack.h"

void RecentFiles::Select::set(const bool&) {
  // Opening replaces the scene and closes this panel: the link's button refreshes nothing, and the
  // file opens once the press has finished with it.
  g_skipFieldRefresh = true;
  removeButtonsFromLiveCallBacks();
  // The index is copied into the lambda, so the delayed call does not need this link to exist any
  // more.
  runAfterPress([index = index] { openRecentFileCommand(index); });
}

// With two files, links 0 and 1 are named and enabled and links 2 to 5 get DISABLE; a seventh file
// is ignored.
void labelRecentFiles(RecentFiles& node, const M_<String>& files) {
  M_<Properties>& list = node.properties();
  for (int i = 0; i < list.count && i < 6; ++i) {
    if (i < files.count) {
      list.data[i].name = files.data[i];
      list.data[i].flags &= ~DISABLE;
    } else {
      list.data[i].flags |= DISABLE;
    }
  }
}

void showRecentFilesNode(const M_<String>& files) {
  if (files.count == 0) return;
  if (!dynamic_cast<RecentFiles*>(g_recentFiles.get())) g_recentFiles = new RecentFiles;
  labelRecentFiles(static_cast<RecentFiles&>(*g_recentFiles), files);
  Ptr<ControlPanel> panel = new ControlPanel;
  showNodeInPanel(*panel, g_recentFiles.get());
}

void closeRecentFilesPanel() {
  if (!g_recentFiles) return;
  for (int i = g_windowStack.count - 1; i >= 0; --i) {
    auto* panel = dynamic_cast<ControlPanel*>(g_windowStack.data[i].get());
    if (panel && panel->shownNode.get() == g_recentFiles.get()) {
      // Holds a reference so that the panel outlives its removal from the window stack.
      Ptr<Window> keep = panel;
      closeWindow(panel);
      return;
    }
  }
}

void registerRecentFilesClass() {
  registerNodeClass<RecentFiles>();
}
