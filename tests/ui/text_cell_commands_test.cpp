// The text-cell key commands on the newest live cell, the timeline steps when no cell is live, and
// cut, copy and paste through the clipboard.

#include "ui/text_cell_commands.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "anim/anim.h"
#include "platform/window.h"
#include "tests/system_clipboard_lock.h"
#include "tests/ui/ui_fixture.h"
#include "ui/control_panel.h"
#include "ui/text_cell.h"

namespace {

// The commands take no cell argument and find their target among the live callbacks, so a test
// only has to make a cell live. TearDown empties that list before the fixture frees its cells.
class TextCellCommands : public UiTest {
 protected:
  // A live cell with the text, caret and anchor.
  CaretWindow& liveCell(const char* text, int caret, int anchor) {
    cells.push_back(std::make_unique<CaretWindow>(nullptr));
    // The reference stays valid when further cells are added, because the vector moves only the
    // pointers.
    CaretWindow& cell = *cells.back();
    cell.text = text;
    // Room for a hundred characters, so no text here scrolls.
    cell.width = 800;
    cell.caret = caret;
    cell.anchor = anchor;
    addLiveCallBack(&cell);
    return cell;
  }
  std::vector<std::unique_ptr<CaretWindow>> cells;
};

struct CommandCase {
  const char* name;
  void (*command)();
  int caret, anchor;
  const char* text;
  int caretAfter, anchorAfter;
  const char* textAfter;
};

TEST_F(TextCellCommands, CommandsMoveTheCaretExtendTheSelectionAndDelete) {
  // Columns: caret, anchor and text before, then the same three after. A plain move from caret 4
  // and anchor 2 goes to 5 and takes the anchor along; it does not stop at the selection's edge.
  // An anchor of -1 means no selection, so delete removes the one character after the caret and
  // leaves the anchor on the caret.
  const CommandCase cases[] = {
      {"right at the end", caretRight, 6, 6, "abcdef", 6, 6, "abcdef"},
      {"left at 0", caretLeft, 0, 0, "abcdef", 0, 0, "abcdef"},
      {"right collapses a selection", caretRight, 4, 2, "abcdef", 5, 5, "abcdef"},
      {"shift right keeps the anchor", extendSelectionRight, 3, 2, "abcdef", 4, 2, "abcdef"},
      {"shift home", extendSelectionHome, 3, 3, "abcdef", 0, 3, "abcdef"},
      {"shift end", extendSelectionEnd, 1, 1, "abcdef", 6, 1, "abcdef"},
      {"home", caretHome, 3, 1, "abcdef", 0, 0, "abcdef"},
      {"end", caretEnd, 3, 1, "abcdef", 6, 6, "abcdef"},
      {"delete a selection only", deleteAtCaretCommand, 1, 4, "abcdef", 1, 1, "aef"},
      {"delete at the end", deleteAtCaretCommand, 6, 6, "abcdef", 6, 6, "abcdef"},
      {"delete without an anchor", deleteAtCaretCommand, 0, -1, "abcdef", 0, 0, "bcdef"},
      {"shift delete empties", clearTextCell, 3, 1, "abcdef", 0, 0, ""},
  };
  for (const CommandCase& c : cases) {
    CaretWindow& cell = liveCell(c.text, c.caret, c.anchor);
    c.command();
    EXPECT_EQ(cell.caret, c.caretAfter) << c.name;
    EXPECT_EQ(cell.anchor, c.anchorAfter) << c.name;
    EXPECT_STREQ(cell.text.text(), c.textAfter) << c.name;
    // Takes the cell off the live list; the fixture still owns it.
    resizeLiveCallBacks(0);
  }
}

TEST_F(TextCellCommands, TheNewestLiveCellTakesTheCommand) {
  CaretWindow& older = liveCell("older", 0, 0);
  CaretWindow& newer = liveCell("newer", 0, 0);
  caretRight();
  EXPECT_EQ(older.caret, 0);
  EXPECT_EQ(newer.caret, 1);
}

TEST_F(TextCellCommands, WithoutACellTheCaretKeysStepTheShownAnimation) {
  caretRight();  // no cell, no animation: nothing
  auto* panel = new ControlPanel;
  Ptr<Anim> anim = new Anim;
  anim->period.value = 1;
  anim->stepsPerSecond.value = 25;
  panel->shownNode = anim.get();
  showWindowOnTop(panel);
  ASSERT_EQ(activeAnim(), anim.get());
  // With period 1 and 25 steps per second, one step is 0.04: 0.99 + 0.04 is cut to 1, and 1 - 0.04
  // gives 0.96. At 0 a step back changes nothing.
  anim->slider.value = 0.99f;
  caretRight();
  EXPECT_FLOAT_EQ(anim->slider.value, 1);
  caretLeft();
  EXPECT_NEAR(anim->slider.value, 0.96f, 1e-6);
  caretHome();
  EXPECT_FLOAT_EQ(anim->slider.value, 0);
  caretLeft();
  EXPECT_FLOAT_EQ(anim->slider.value, 0);
  caretEnd();
  EXPECT_FLOAT_EQ(anim->slider.value, 1);
}

class Clipboard : public TextCellCommands {
 protected:
  void SetUp() override {
    TextCellCommands::SetUp();
    // Skipping in SetUp keeps the test body from running, while TearDown still runs.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    WindowOptions options;
    options.visible = false;
    options.clientWidth = 64;
    options.clientHeight = 64;
    window = MainWindow::create(options);
    ASSERT_TRUE(window) << MainWindow::error();
  }
  // Declared before the window, so it is constructed first and destroyed after it.
  SystemClipboardLock clipboardLock;
  std::unique_ptr<MainWindow> window;
};

TEST_F(Clipboard, CutCopyAndPasteGoThroughTheClipboard) {
  CaretWindow& cell = liveCell("abcdef", 4, 1);
  // Caret 4 and anchor 1 select characters 1 to 3. The true argument cuts, which leaves the caret
  // where the selection began.
  cell.copySelection(true);
  EXPECT_EQ(clipboardText(), "bcd");
  EXPECT_STREQ(cell.text.text(), "aef");
  EXPECT_EQ(cell.caret, 1);

  cell.anchor = cell.caret;
  // Known content put there first, so that a copy of the empty selection would show as a change.
  ASSERT_TRUE(setClipboardText("kept"));
  cell.copySelection(false);
  EXPECT_EQ(clipboardText(), "kept") << "an empty selection copies nothing";

  ASSERT_TRUE(setClipboardText("xyz"));
  // Without an anchor the paste goes in at the caret: 2 plus three pasted characters puts both
  // ends at 5.
  CaretWindow& other = liveCell("abcd", 2, -1);
  other.pasteClipboard();
  EXPECT_STREQ(other.text.text(), "abxyzcd");
  EXPECT_EQ(other.caret, 5);
  EXPECT_EQ(other.anchor, 5);
  other.caret = 0;
  other.anchor = 2;
  other.pasteClipboard();
  EXPECT_STREQ(other.text.text(), "xyzxyzcd") << "the selection is replaced";
}

}  // namespace
