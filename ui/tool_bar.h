#pragma once

// The main tool bar over the 3D view.

#include "core/ptr.h"
#include "core/values.h"
#include "ui/window.h"

extern Ptr<Window> mainToolBar;

// Sets the pictures of the tool bar's toggles from the edit-mode bits.
void updateToolBarToggleIcons();

// The main tool bar's position on the main window; false while it is not shown.
bool mainToolBarPosition(Vec2<float>& position);
