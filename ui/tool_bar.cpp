#include "ui/tool_bar.h"

Ptr<Window> mainToolBar;

// The tool bar has no toggle pictures yet.
void updateToolBarToggleIcons() {}
