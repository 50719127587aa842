#pragma once

// FieldButton: the editor of one field of the node a control panel shows. What the panels' text
// cells need of it: its value as text, the parse of an edited text back into the field, and the box
// the value is shown in. The editors of each field type build on it.

#include "core/string.h"
#include "ui/button.h"

class Node;
class Properties;

class FieldButton : public Button {
 public:
  // The field's value (its current element's, for a list field) as the cell edits it.
  virtual String valueText() const = 0;
  // Parses the text into element index of the field; true when the value changed.
  virtual bool parseText(const String& text, int index, const Properties& properties) = 0;

  Node* node = nullptr;
  int fieldIndex = 0;
  bool editing = false;
  // The value box in the panel's buffer.
  int boxX = 0, boxY = 0, boxWidth = 0, boxHeight = 0;
};
