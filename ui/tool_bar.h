#pragma once

// The main tool bar over the 3D view.

#include "core/ptr.h"
#include "core/values.h"
#include "ui/window.h"

extern Ptr<Window> mainToolBar;
// The mode tool bar at the bottom of the 3D view.
extern Ptr<Window> g_modeToolBar;

// Sets the pictures of the tool bar's toggles from the edit-mode bits.
void updateToolBarToggleIcons();

// The main tool bar's position on the main window; false while it is not shown.
bool mainToolBarPosition(Vec2<float>& position);
