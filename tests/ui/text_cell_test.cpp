/*
 * Tests the editable text cell, first alone in a plain window and then inside a control panel.
 * Keys and mouse moves change the text, the caret and the anchor, whose span is the selection;
 * each change of text is passed on through applyText, which the recording cell logs and the
 * panel's cell parses into a node's field. A cell being edited sits on the shared live callback
 * list, and a drag is held in a global, so the fixture resets both around each test.
 */
#include "ui/text_cell.h"

#include <gtest/gtest.h>

#include "core/editor_hooks.h"
#include "core/node.h"
#include "core/node_type_declaration.h"
#include "tests/ui/ui_fixture.h"
#include "ui/control_panel.h"

namespace {

// A cell in a plain window that records every applied text.
class RecordingCell : public CaretWindow {
 public:
  using CaretWindow::CaretWindow;
  // Replaces the base behaviour, so the list holds one entry per call and shows both how often and
  // with what text it was made.
  void applyText() override { applied.push_back(text.text()); }
  std::vector<std::string> applied;
};

class TextCellTest : public UiTest {
 protected:
  void SetUp() override {
    // Must come first: the reset closes all windows and would take the new one with it.
    UiTest::SetUp();
    window = openWindow(50, 40, 200, 40);
    cell = std::make_unique<RecordingCell>(window);
    cell->x = 10;
    cell->y = 5;
    cell->width = 80;  // ten characters
    cell->height = 16;
    cell->anchor = 0;
  }
  void type(const char* text) {
    // The cast keeps characters above 127 from arriving as negative numbers.
    for (const char* c = text; *c; ++c) cell->onChar(static_cast<unsigned char>(*c));
  }
  std::string selection() const {
    // The lower end is included and the upper one is not. Both must be inside the text, so an
    // anchor of -1 cannot be used here.
    int a = std::min(cell->caret, cell->anchor), b = std::max(cell->caret, cell->anchor);
    return std::string(cell->text.text() + a, size_t(b - a));
  }

  ButtonWindow* window = nullptr;
  std::unique_ptr<RecordingCell> cell;
};

TEST_F(TextCellTest, CaretAndAnchorAreClampedAndTheCellScrollsToKeepTheCaretInView) {
  cell->text = "abcdefghijklmnop";
  // The caret is cut to the length, 16, and the anchor raised to 0. Ten characters fit, so the
  // view starts at 16 - 10 = 6.
  cell->caret = 99;
  cell->anchor = -4;
  cell->clampCaretAndScroll();
  EXPECT_EQ(cell->caret, 16);
  EXPECT_EQ(cell->anchor, 0);
  EXPECT_EQ(cell->firstVisible, 6);  // the caret stands at the right edge
  cell->caret = 2;
  cell->clampCaretAndScroll();
  EXPECT_EQ(cell->firstVisible, 2);  // and at the left edge going back
  // More steps than there are characters to the left: the caret stops at 0 and takes anchor and
  // view with it.
  for (int i = 0; i < 5; ++i) cell->caretLeft();
  EXPECT_EQ(cell->caret, 0);
  EXPECT_EQ(cell->anchor, 0);
  EXPECT_EQ(cell->firstVisible, 0);
}

TEST_F(TextCellTest, DoubleClickSelectsTheWordUpToAColon) {
  g_editorHooks.isDoubleClick = [] { return true; };
  cell->text = "left:right";
  struct Case {
    int caret;
    const char* word;
  };
  // The colon is character 4. A caret right before it still belongs to "left", and one at the very
  // end, 10, to "right".
  for (Case c : {Case{10, "right"}, Case{4, "left"}, Case{6, "right"}, Case{0, "left"}}) {
    cell->caret = c.caret;
    cell->selectWordAtCaret();
    EXPECT_EQ(selection(), c.word) << c.caret;
  }
  cell->text = "one two";
  cell->caret = 5;
  cell->selectWordAtCaret();
  EXPECT_EQ(selection(), "two");

  cell->text = "";
  cell->caret = cell->anchor = 0;
  cell->selectWordAtCaret();
  EXPECT_EQ(cell->caret, 0);
  EXPECT_EQ(cell->anchor, 0);

  // On a single click the call must leave caret and anchor together.
  g_editorHooks.isDoubleClick = [] { return false; };
  cell->text = "single";
  cell->caret = cell->anchor = 3;
  cell->selectWordAtCaret();
  EXPECT_EQ(selection(), "");
}

TEST_F(TextCellTest, DraggingSelectsOnlyOnceThePointerHasMovedMoreThanSixPixels) {
  cell->text = "0123456789";
  int textLeft = window->x + cell->x;
  // Set before the press because pressAt is given only an x; the moves below are measured from
  // this point.
  g_mousePosition = {textLeft + 16, 48};
  cell->pressAt(textLeft + 16);
  EXPECT_EQ(cell->caret, 2);
  EXPECT_EQ(g_currentDrag, cell.get());
  // Exactly 6 pixels is not enough. By position alone the caret would already go to 3, since 22 /
  // 8 = 2.75 rounds up, so staying at 2 shows the threshold at work.
  routeMouseMove(textLeft + 22, 48);
  EXPECT_EQ(cell->caret, 2);
  routeMouseMove(textLeft + 16, 54);
  EXPECT_EQ(cell->caret, 2);
  routeMouseMove(textLeft + 23, 48);
  EXPECT_EQ(cell->caret, 3);
  // Once moved, every move goes through.
  routeMouseMove(textLeft + 40, 48);
  EXPECT_EQ(cell->caret, 5);
  EXPECT_EQ(selection(), "234");
  routeLeftUp(textLeft + 40, 48);
  EXPECT_EQ(g_currentDrag, nullptr);
}

TEST_F(TextCellTest, DeleteRemovesExactlyTheSelectionWhicheverEndTheCaretIsAt) {
  for (bool caretFirst : {true, false}) {
    cell->text = "abcdefgh";
    // Either way the selection is "cde", characters 2 to 4.
    cell->caret = caretFirst ? 2 : 5;
    cell->anchor = caretFirst ? 5 : 2;
    cell->applied.clear();
    cell->deleteKey();
    EXPECT_STREQ(cell->text.text(), "abfgh");
    EXPECT_EQ(cell->caret, 2);
    EXPECT_EQ(cell->anchor, 2);
    // The whole selection goes in one change, not one per character.
    EXPECT_EQ(cell->applied.size(), 1u);
  }
  // Nothing is selected now, so only the "f" after the caret goes.
  cell->deleteKey();
  EXPECT_STREQ(cell->text.text(), "abgh");
  cell->caret = cell->anchor = 4;
  cell->deleteKey();
  EXPECT_STREQ(cell->text.text(), "abgh");
}

TEST_F(TextCellTest, TypingAppliesEveryChangeAndBackspaceEatsTheSelection) {
  type("1.5");
  EXPECT_STREQ(cell->text.text(), "1.5");
  EXPECT_EQ(cell->applied, (std::vector<std::string>{"1", "1.", "1.5"}));
  // The caret is at 3 after typing, so this selects the whole text and one backspace empties it.
  cell->anchor = 0;
  cell->onChar(8);
  EXPECT_STREQ(cell->text.text(), "");
  type("ab");
  cell->onChar(8);
  EXPECT_STREQ(cell->text.text(), "a");
  cell->onChar(27);  // not printable: no change
  EXPECT_STREQ(cell->text.text(), "a");
}

TEST_F(TextCellTest, SelectionIsDrawnInvertedFromOnePixelRightOfItsStart) {
  cell->text = "abcdef";
  cell->caret = 1;
  cell->anchor = 3;
  // Painting fills the buffer with white, so it has to precede the text or it would wipe the
  // selection.
  window->paint();
  cell->drawText();
  Canvas c = window->canvas();
  EXPECT_EQ(c.at(cell->x + 8, cell->y + 15), 0xFFFFFFu);    // column x + 8 stays
  // All 32 bits are flipped, the top byte too: 0x00FFFFFF becomes 0xFF000000.
  EXPECT_EQ(c.at(cell->x + 9, cell->y + 15), 0xFF000000u);  // inverted white
  EXPECT_EQ(c.at(cell->x + 23, cell->y), 0xFF000000u);
  EXPECT_EQ(c.at(cell->x + 24, cell->y + 15), 0xFFFFFFu);
}

// A node with one float field whose Properties the test sets.
class ValueNode : public Node, public MField<1> {
 public:
  ValueNode() {
    setFields(&value);
    props.append(Properties(String("value")));
  }
  Field* field(int i) override { return fieldAt(i); }
  int fieldCount() const override { return 1; }
  int typeId() const override { return 100; }
  M_<Properties>& properties() override { return props; }
  FD<float, Single> value{0};
  M_<Properties> props;
};

class FloatButton : public FieldButton {
 public:
  ButtonPoint partCenter(int) const override { return {}; }
  void draw() override {}
  void act() override {}
  String valueText() const override { return String(static_cast<ValueNode*>(node)->value.value); }
  bool parseText(const String& text, int index, const Properties&) override {
    // Noted before the comparison, so it tells that a parse was tried even when the value is
    // unchanged.
    lastIndex = index;
    float parsed = std::strtof(text.text(), nullptr);
    auto& field = static_cast<ValueNode*>(node)->value;
    // Text that changes without changing the number, as from "2" to "2.", reports no change.
    if (parsed == field.value) return false;
    field.set(parsed);
    return true;
  }
  int lastIndex = -1;
};

TEST_F(TextCellTest, APanelCellParsesEveryChangeIntoTheFieldAndLeavingAppliesNothing) {
  Ptr<ControlPanel> panel = new ControlPanel;
  panel->resize(200, 100);
  Ptr<ValueNode> node = new ValueNode;
  panel->shownNode = node.get();
  auto* button = new FloatButton;
  button->node = node.get();
  button->owner = panel.get();
  button->boxX = 40;
  button->boxY = 20;
  button->boxWidth = 64;
  button->boxHeight = 16;
  panel->fieldButtons.append(button);
  showWindowOnTop(panel.get());

  ControlPanel::CPTextCell& cell = panel->textCell;
  // Loads the field's value as text, marks button and cell as in use and puts the cell on the live
  // list; leaving undoes all three marks.
  cell.startEdit(button);
  EXPECT_TRUE(button->editing);
  EXPECT_TRUE(cell.active);
  EXPECT_EQ(cell.x, 40);
  EXPECT_EQ(cell.y, 25);
  EXPECT_STREQ(cell.text.text(), "0");
  EXPECT_EQ(liveCallBacks.count, 1);

  // Selects the "0", so the first typed character replaces it.
  cell.anchor = 0;
  cell.caret = 1;
  for (char c : std::string("2.5")) {
    cell.onChar(c);
    EXPECT_EQ(node->value.value, std::strtof(cell.text.text(), nullptr));
  }
  EXPECT_EQ(node->value.value, 2.5f);
  EXPECT_EQ(button->lastIndex, 0);

  node->value.value = 7;  // changed elsewhere: leaving the cell must not write the text back
  panel->onDeactivate();
  EXPECT_FALSE(cell.active);
  EXPECT_FALSE(button->editing);
  EXPECT_EQ(liveCallBacks.count, 0);
  EXPECT_EQ(node->value.value, 7.0f);

  // An element before the field's start index is not edited.
  node->props[0].startAtIndex = 1;
  cell.startEdit(button);
  // Reset after the earlier edit left 0 here, so any parse would show.
  button->lastIndex = -1;
  cell.onChar('9');
  EXPECT_EQ(button->lastIndex, -1);
  closeWindow(panel.get());
}

}  // namespace
