/*
 * Connects the settings node to the panel and the join: setting worldList or go runs a method, and
 * reload and panel opening both clear worldListFetched to have the list read again.
 */
#include "net/open_net_file.h"

#include "commands/panel_openers.h"
#include "core/multi_user_joined.h"
#include "net/join.h"
#include "ui/control_panel.h"
#include "ui/scene_tree_panel.h"
#include "ui/window_stack.h"

OpenNetFile::OpenNetFile() {
  // The twelve fields here match the 12 in the class's base; a new field changes both.
  setFields(&worldList, &worldUrl, &serverUrl, &nickname, &avatarUrl, &landOffset, &male, &voice, &alarmFile,
            &go, &chatPos, &chatSize);
}

void OpenNetFile::reloadWorldList(const bool& value) {
  worldList.value = value;
  if (nodeControlPanel && nodeControlPanel->shownNode.get() == this)
    nodeControlPanel->worldListFetched = false;
}

void OpenNetFile::pressGo(const bool&) {
  pressGoButton(*this);
}

void showNetSettingsPanel(OpenNetFile& settings) {
  if (sceneTreeWindow) bringWindowToFront(sceneTreeWindow.get());
  if (!nodeControlPanel) nodeControlPanel = new ControlPanel;
  nodeControlPanel->worldListFetched = false;
  if (!g_walkMode && nodeControlPanel->width < 600) nodeControlPanel->resize(600, nodeControlPanel->height);
  showNodeInPanel(*nodeControlPanel, &settings);
}
