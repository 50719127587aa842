#pragma once

// Element selectors: the row over the grouped list fields of a node. The IndexButton chooses the
// group's current element (the node's element index of the group); the LengthButton adds or
// removes elements in every list of the group at once.
//
// Growing and shrinking: the step is the first field's initElLen when the group is empty, or when
// shrinking from exactly initElLen elements; otherwise incElLen. Each field of the group then
// follows: an empty field starts from its initElVal text, a field with sameAsLast repeats its last
// element, a field with an incElVal text appends it, others take the new length (less their start
// index). A field named "key" of type MFFloat is respaced evenly from 0 to 1. A node that implements
// ListElementOperations may make the change itself; a first field with disableLen is never changed.

#include "ui/field_button.h"

#include "ui/panel_state.h"

class ControlPanel;
class Node;
struct ControlPoint;
class Properties;

// Point-cursor mode: while the shown node is a part whose model animates its control points, and an
// animation panel is open or colour-ownership painting is on (ownershipPaletteMode), the part's selector row steps through
// the selected control points (selectedControlPoints) instead of its vertices; g_pointCursor is the
// current one. Its length arrows then change nothing.
inline auto& g_pointCursor = g_panelState.pointCursor;
bool inPointCursorMode(Node& node);
// The selected control point under g_pointCursor (the cursor wrapped to 0 when past the end); null
// when no point is selected or the entry names no point of a patch.
const ControlPoint* controlPointUnderCursor();
// The same, made the selected point of its patch (the patch's first element index).
const ControlPoint* selectControlPointUnderCursor();

class ElementSelector : public FieldButton {
 public:
  ElementSelector(ControlPanel& panel, Node& node, int firstField, int x, int rowY, int boxX);
  void mouseAt(int localX, int localY) override { arrowsMouseAt(1, localX, localY); }
  ButtonPoint partCenter(int p) const override { return arrowPartCenter(1, p); }
  void draw() override { drawArrows(1); }
  void drawLabel() override;

  // The number of consecutive fields from the first with its group number.
  int fieldsInGroup() const;
  int firstLength() const;
  // The first field's element count, or in point-cursor mode the number of selected control points.
  int shownLength() const;

 protected:
  virtual const char* label() const = 0;
};

class IndexButton : public ElementSelector {
 public:
  IndexButton(ControlPanel& panel, Node& node, int firstField, int rowY);
  // The group's current index; nothing when the first list is empty.
  String valueText() const override;
  void draw() override;
  void act() override;

 protected:
  const char* label() const override { return "index"; }

 private:
  void stepPointCursor();
};

class LengthButton : public ElementSelector {
 public:
  LengthButton(ControlPanel& panel, Node& node, int firstField, int rowY);
  // The element count of the group's first field.
  String valueText() const override;
  void act() override;

 protected:
  const char* label() const override { return "length"; }
};

// A linked lathe's fix toggle of point b (allowed by the curve) moves the linked Stem's segments
// along (followFixToggle).
void updateLinkedStemForFixToggle(Node& node, const M_<bool>& fix, int b);

// Changes the group's length as the arrow's part says (1 up, 0 down), by the rules above.
void changeGroupLength(Node& node, int firstField, int part);

// When the field's list is not empty and the group's index lies past its end, the index moves to
// the last element.
void clampGroupIndex(Node& node, int field, const Properties& properties);
// Appends the IndexButton and LengthButton of the group whose first field is given, at row y.
void addElementSelectorRow(ControlPanel& panel, Node& node, int firstField, int rowY);
bool isElementSelector(const FieldButton& button);
