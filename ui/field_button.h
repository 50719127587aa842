#pragma once

// FieldButton: the editor of one field of the node a control panel shows. It shows the value as
// text in its value box, takes typed text back through the panel's text cell, and offers arrows, a
// check box or a push button to change the value with the mouse.
//
// FB<T, Single> and FB<T, Multiple> are the editors of each field type; Field::newButton makes the
// right one (ui/field_button.cpp). A list editor edits one element: the node's current index of the
// field's group minus the field's start index. A list editor whose element lies outside its own list
// (the lists of a group can differ in length) shows nothing, and its arrows and typing do nothing.
//
// Typed text that does not parse (no number where one is needed, a word other than TRUE or FALSE)
// changes nothing. An int outside its range is refused silently; colours are stored as typed.

#include "core/field.h"
#include "core/string.h"
#include "ui/button.h"
#include "ui/panel_state.h"

class Art;
class Node;
class Properties;
class ControlPanel;

class FieldButton : public Button {
 public:
  // The field's value (its current element's, for a list field) as the cell edits it.
  virtual String valueText() const = 0;
  // Parses the text into element index of the field; true when the value changed. Nothing by default.
  virtual bool parseText(const String&, int, const Properties&) { return false; }
  // The field name right-aligned in the label colour, its last character 12 pixels left of the button.
  virtual void drawLabel();
  // Whether a press at the panel-local point starts a text edit of the value: never for a single
  // bool, never without a value box; column is the character boundary nearest the point.
  virtual bool isOverValueText(int x, int y, int& column) const;
  ButtonPoint partCenter(int) const override { return {width / 2, height / 2}; }

  // The element this editor shows: the group's current index minus the start index; 0 without a
  // group.
  int elementIndex() const;
  const Properties& fieldProperties() const;
  // After an arrow or toggle changed the value: the panels, aids and views follow.
  void valueChanged();

  Node* node = nullptr;
  Field* field = nullptr;
  Properties* properties = nullptr;
  int fieldIndex = 0;
  bool editing = false;
  // The value box in the panel's buffer.
  int boxX = 0, boxY = 0, boxWidth = 0, boxHeight = 0;
};

// Set by a field handler that has already refreshed (a dialog answer): the toggle that set the field
// skips its own refresh; cleared after every toggle.
inline auto& g_skipFieldRefresh = g_panelState.skipFieldRefresh;  // also spelt suppressFieldRefresh

// The editor of a field of type T: one class per field type and form.
template <class T, class K>
class FB;

// Builds the editor of the field for the panel, at (x, y): the member of the family for the field's
// type, or none (node fields, images).
FieldButton* newFieldButton(Node* node, int fieldIndex, Properties* properties, int x, int y,
                            ControlPanel& panel);
// The coord row of a part: its vertex list editor, which in point-cursor mode shows and steps the
// selected control point under the cursor instead.
FieldButton* newArtCoordPointButton(Art& part, int x, int y, ControlPanel& panel);
