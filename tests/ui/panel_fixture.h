// A node with a field of every edited type, two groups of list fields and Properties the test
// sets, and a control panel on the window stack to show it in.
#pragma once

#include <gtest/gtest.h>

#include "core/field.h"
#include "core/held_keys.h"
#include "core/node.h"
#include "core/node_type_declaration.h"
#include "core/node_type_ids.h"
#include "nodes/settings.h"
#include "tests/ui/ui_fixture.h"
#include "ui/control_panel.h"
#include "ui/element_selectors.h"

// A node whose enum constants serve as index into its fields, their names and their Properties
// alike. A new field therefore needs the same position in the enum, in setFields and in names, and
// the count 15 raised in both the base class and fieldCount.
class FieldsNode : public Node, public MField<15> {
 public:
  enum {
    flag,
    count,
    amount,
    time,
    place,
    position,
    colour,
    turn,
    label,
    child,
    points,
    weights,
    fix,
    key,
    values
  };

  FieldsNode() {
    setFields(&flagField, &countField, &amountField, &timeField, &placeField, &positionField, &colourField,
              &turnField, &labelField, &childField, &pointsField, &weightsField, &fixField, &keyField,
              &valuesField);
    const char* names[] = {"flag",  "count", "amount", "time",    "place", "position", "colour", "turn",
                           "label", "child", "points", "weights", "fix",   "key",      "values"};
    for (const char* name : names) props.append(Properties(String(name)));
    // count is bounded on both sides, 0 to 10, while amount gets only a lower bound.
    props[count].rangeFrom = 0;
    props[count].rangeTo = 10;
    props[amount].rangeFrom = 0;
    // These loops rely on the enum order: points, weights and fix form group 0, key and values
    // form group 1.
    for (int i = points; i <= fix; ++i) props[unsigned(i)].group = 0;
    for (int i = key; i <= values; ++i) props[unsigned(i)].group = 1;
    // One current element index is kept per group, so the lists of a group share it; both start at
    // element 0.
    groupIndex.resize(2);
    groupIndex[0] = groupIndex[1] = 0;
  }
  Field* field(int i) override { return fieldAt(i); }
  int fieldCount() const override { return 15; }
  // The node reports the type id of Group without deriving from that class, so code that goes by
  // the id treats it as one.
  int typeId() const override { return int(NodeTypeId::Group); }
  M_<Properties>& properties() override { return props; }
  int fieldInt(int& group) override { return groupIndex[unsigned(group)]; }
  void setFieldInt(int& group, int& value) override { groupIndex[unsigned(group)] = value; }

  FD<bool, Single> flagField;
  FD<int, Single> countField{5};
  FD<float, Single> amountField{0.5f};
  FD<double, Single> timeField{0};
  FD<Vec2<float>, Single> placeField;
  FD<Vec3<float>, Single> positionField;
  FD<Color3f, Single> colourField{Color3f{0.5f, 0.5f, 0.5f}};
  FD<Rotation, Single> turnField;
  FD<String, Single> labelField;
  FD<Ptr<Node>, Single> childField;
  FD<Vec3<float>, Multiple> pointsField;
  FD<float, Multiple> weightsField;
  FD<bool, Multiple> fixField;
  FD<float, Multiple> keyField;
  FD<int, Multiple> valuesField;
  M_<Properties> props;
  M_<int> groupIndex;
};

// Puts an empty control panel on the window stack beside a fresh FieldsNode. Tests lay the node
// out in the panel themselves before they ask editorOf for an editor.
class PanelTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    heldKeys().clear();
    if (!settingsNode) settingsNode = new Settings;
    panel = new ControlPanel;
    showWindowOnTop(panel.get());
    node = new FieldsNode;
  }
  void TearDown() override {
    heldKeys().clear();
    // The panel lets go of the node's layout first, since its editors point at fields that live
    // inside the node.
    panel->layoutNode(nullptr);
    panel.release();
    node.release();
    UiTest::TearDown();
  }
  // The editor of the field in the panel's layout of the node.
  FieldButton* editorOf(int fieldIndex) {
    // An element selector can carry the same field as an editor, so selectors are skipped. The
    // result is null when the layout holds no editor for the field.
    for (const Ptr<FieldButton>& b : panel->fieldButtons)
      if (b->field == node->field(fieldIndex) && !isElementSelector(*b)) return b.get();
    return nullptr;
  }
  // Presses the editor's arrow of the given part.
  void press(FieldButton* button, int part) {
    button->part = part;
    button->act();
  }
  bool typeInto(FieldButton* button, const char* text) {
    return button->parseText(String(text), button->elementIndex(), *button->properties);
  }

  Ptr<ControlPanel> panel;
  Ptr<FieldsNode> node;
};
