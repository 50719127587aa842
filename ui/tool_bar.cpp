#include "ui/tool_bar.h"

Ptr<Window> mainToolBar;
Ptr<Window> g_modeToolBar;

// The tool bar has no toggle pictures yet.
void updateToolBarToggleIcons() {}

// The tool bar is not shown yet, so it has no position.
bool mainToolBarPosition(Vec2<float>&) {
  return false;
}
