#pragma once

// The refresh after a field value changed (a field editor, a handle drag, an option node): the panel
// of a held field button repaints, the selected node's handles follow, the scene is marked modified
// and the other open panels repaint.

#include "ui/panel_state.h"

// When set, the next refreshAfterFieldChange leaves the scene unmarked; that refresh clears it.
inline auto& suppressModifiedMark = g_panelState.suppressModifiedMark;  // its design name

// rebuildAid: a part shown in the node panel rebuilds its handles too.
void refreshAfterFieldChange(bool rebuildAid);

class Field;
class Node;

// A value set in a panel's field editor, or nodes pasted into a field from the scene tree: a build
// (other than a patch, whose own fields mark it), a coordinate effect, tug or surface generator of a
// Stem, or a model has the model that holds it rebuilt at the next update step. The model's placing and display fields show without a rebuild.
void markModelOfEditedField(Node& edited, const Field& field);
