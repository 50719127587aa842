#pragma once

// The refresh after a field value changed (a field editor, a handle drag, an option node): the panel
// of a held field button repaints, the selected node's handles follow, the scene is marked modified
// and the other open panels repaint.

#include "ui/panel_state.h"

// When set, the next refreshAfterFieldChange leaves the scene unmarked; that refresh clears it.
inline auto& suppressModifiedMark = g_panelState.suppressModifiedMark;  // its design name

// rebuildAid: a part shown in the node panel rebuilds its handles too.
void refreshAfterFieldChange(bool rebuildAid);
