#pragma once

// ControlPanel: the panel that shows one node's fields, each edited by a field button, with one
// text cell for the value being typed. The panel's layout and painting of its rows are the field
// editors' work; here are its focus rules and its text cell.

#include "core/ptr.h"
#include "ui/field_button.h"
#include "ui/text_cell.h"
#include "ui/window.h"

class Node;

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

  bool mouseMove(int x, int y) override { return mouseMoveSideGrips(x, y); }
  void mouseMoveLocal(int x, int y) override;
  // The cell stops editing and its caret leaves the surface.
  void onDeactivate() override;
  // The caret is drawn anew at the cell's position.
  void onActivate() override;
  void beforeButtonAct() override;
  void copyText(bool cut) override { textCell.copySelection(cut); }
  // A character typed into the panel's cell; true when the panel handled it. None by default.
  virtual bool takeCellChar(int) { return false; }
  // The background, every field button, then the cell's text.
  void paint() override;

  Ptr<Node> shownNode;
  M_<Ptr<FieldButton>> fieldButtons;
  CPTextCell textCell{this};
};

// The panel that shows the selected node's fields.
extern Ptr<ControlPanel> nodeControlPanel;

// Repaints every control panel on the window stack.
void paintControlPanels();
