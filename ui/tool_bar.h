#pragma once

// The main tool bar over the 3D view.

#include "core/ptr.h"
#include "ui/window.h"

extern Ptr<Window> mainToolBar;

// Sets the pictures of the tool bar's toggles from the edit-mode bits.
void updateToolBarToggleIcons();
