#pragma once

// The parts of a control panel's layout and painting that belong to particular node types: the
// fixed places of a part's first fields, the size and editor places of a few types, the texture
// mapper's grid and the world list of the multi-user settings node.

#include "core/array.h"
#include "core/ptr.h"
#include "ui/button.h"

class Art;
class ControlPanel;
class Node;

// One button that the control panel's layout placed: its editor box's x and y in the panel.
struct PanelRowEntry {
  int x = 0;
  int y = 0;
  Ptr<Button> button;
};
// The row being laid out (editor state).
struct PanelRowState {
  M_<PanelRowEntry> entries;
};
extern PanelRowState g_panelRow;
// The member's design name.
inline auto& panelRowEntries = g_panelRow.entries;
M_<PanelRowEntry>& appendPanelRowEntry(PanelRowEntry entry);
void resizePanelRowEntries(int n);

// Lays out fields 0 to 13 of a part in their fixed places; answers the row y after them and sets the
// group of the element-selector row it added.
int layoutPartFields(Art& part, ControlPanel& panel, int& selectorGroup);
// Moves the editors of the node types with their own arrangement and answers the panel height for
// the layout that ended at row y.
int adjustPanelLayout(Node* node, ControlPanel& panel, int rowY);

void paintTextureMapperGrid(ControlPanel& panel, Node& mapper);

void paintWorldList(ControlPanel& panel);
// A press at a panel-local point: true when the world list takes it (it lies at or below the list's
// top while the list is shown); handled is set when it joined a world.
bool clickWorldList(ControlPanel& panel, int x, int y, int& handled);
// The hand cursor over an entry, the default elsewhere.
void worldListCursorAt(ControlPanel& panel, int x, int y);
