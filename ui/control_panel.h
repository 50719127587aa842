#pragma once

// ControlPanel: the window that shows the fields of one node as a column of named editors, one
// field button per visible field, the list fields of a group behind one element-selector row, and
// the routes that leave each field. The node panel of the scene tree, the option and dialog nodes
// and the tool windows are control panels.
//
// Layout (showNode) turns the node's fields into editors from y 26 down, 25 pixels a row; a part
// and a few node types place some editors themselves. Painting draws the banded background (one
// band per run of editors of one group, alternating plain and tinted), the route and IS rows, the
// title bar with the type's icon and the node's name, the close box, then every editor with its
// label and value. A press in a value box starts a text edit there; a press in the title bar moves
// the panel.

#include "core/ptr.h"
#include "ui/button.h"
#include "ui/field_button.h"
#include "ui/text_cell.h"
#include "ui/window.h"

class Node;
class Properties;

// The world list of the multi-user settings node: the worlds its fetch found.
struct WorldListEntry {
  String name, description, address;
};

class ControlPanel : public ResizeableWindow {
 public:
  // The cell that edits a field button's value. Every change is parsed into the field at once, so
  // leaving the cell applies nothing more.
  class CPTextCell : public CaretWindow {
   public:
    explicit CPTextCell(ControlPanel* panel) : CaretWindow(panel), panel(panel) {}
    // Starts editing the button's value: the cell goes live (the caret blinks), takes the value's
    // text and sits over the value box.
    void startEdit(FieldButton* button);
    // Clears every field button's editing flag, leaves the live callbacks and repaints the panel.
    void endEdit() override;
    void applyText() override;
    // A typed character goes to the panel first (takeCellChar), then to the cell's own editing.
    void onChar(int code) override;

    FieldButton* button = nullptr;
    ControlPanel* panel;
  };

  ControlPanel();
  ~ControlPanel() override;

  // Lays the node out (its editors replace the previous ones), paints, and lets the selected node's
  // handles follow. None shows an empty panel.
  virtual void showNode(Node* node);
  // The layout alone: the editors, rows and size for the node.
  void layoutNode(Node* node);

  void resize(int newWidth, int newHeight) override;
  bool mouseMove(int x, int y) override { return mouseMoveSideGrips(x, y); }
  void mouseMoveLocal(int x, int y) override;
  bool leftDown(int x, int y) override;
  // The context menu of the point: of the selected text, a value box, a field row or a route line;
  // an animation's panel opens the animation menu (app/context_menus.cpp).
  bool rightDown(int x, int y) override;
  // The cell stops editing and its caret leaves the surface.
  void onDeactivate() override;
  // The caret is drawn anew at the cell's position.
  void onActivate() override;
  void beforeButtonAct() override;
  void copyText(bool cut) override { textCell.copySelection(cut); }
  // A character typed into the panel's cell; true when the panel handled it. None by default.
  virtual bool takeCellChar(int) { return false; }
  // Whether the value cell is editing: live, with its caret in the panel.
  bool editsText() const;
  void paint() override;
  // The close box was pressed: the panel closes (the animation panel also leaves its mode).
  virtual void closeFromBox();

  // Where the editor the panel asks a field for (Field::newButton) goes: set by the layout just
  // before it asks.
  struct EditorPlace {
    Node* node = nullptr;
    int fieldIndex = 0;
    Properties* properties = nullptr;
    int x = 0, y = 0;
  } editorPlace;

  ExitButton closeBox{this};
  // The node shown, or none.
  Ptr<Node> shownNode;
  // The field editors, in layout order.
  M_<Ptr<FieldButton>> fieldButtons;
  CPTextCell textCell{this};

 private:
  void stopEditing();
  // The editors of the layout before the last: a button may still be acting while a new layout
  // replaces the one it belongs to, so the list dies one layout later.
  M_<Ptr<FieldButton>> retiredButtons;

 public:
  // The world list of a shown OpenNetFile: fetched once, at the first paint after the node was shown.
  M_<WorldListEntry> worlds;
  String worldListStatus;
  bool worldListFetched = false;
};

// The panel that shows the selected node's fields.
inline auto& nodeControlPanel = g_windows.nodeControlPanel;  // its design name

// Repaints every control panel on the window stack.
void paintControlPanels();
// Repaints the panel that shows the selected node's fields, when there is one.
void paintNodePanel();
// Closes the topmost control panel that shows the node (an option node's "done" button); nothing
// while no panel shows it.
void closePanelShowingNode(Node* node);
// Moves a panel about to open to a place of its own (placeClearOfOpenWindows): the other panels and
// the tool bars stay in sight; where nothing else is free it covers the least of the other windows.
void placePanelClearOfOthers(ControlPanel& panel);
// Closes the topmost control panel that shows a node of the type (a tool node known only to a
// higher layer); nothing while none does.
void closePanelShowingNodeOfType(int typeId);

// The texture mapper's grid origin in panel pixels, and a click relative to it: true when handled.
inline constexpr int kTextureGridX = 180;
inline constexpr int kTextureGridY = 181;
bool clickTextureMapperGrid(Node& mapper, int x, int y);

// Fetches the list of worlds to join for the shown settings node; the status text is set when
// the fetch failed or the server has no worlds open. The network client fills the fetch (the
// fetchOpenWorlds hook); without one the list stays empty and the status says so.
bool fetchWorldList(Node& settings, M_<WorldListEntry>& worlds, String& status);
