/*
 * Checks the chat window from its placement to its painted pixels. Lines go in through
 * addChatLine, which fills the global chatLineInfos with wrapped rows, newest first; the tests
 * read those rows directly, or paint the window and sample its pixel buffer. Selections are given
 * in line numbers counted from the oldest line, whereas rows count from the newest, so the two
 * indexes run in opposite directions. The window, the row table, the own avatar and the settings
 * are globals that have to be reset between tests.
 */
#include "net/chat_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/program_state.h"
#include "net/avatar_socket.h"
#include "net/join.h"
#include "net/open_net_file.h"
#include "nodes/settings.h"
#include "render/renderer.h"
#include "tests/platform/device_fixture.h"
#include "tests/platform/folders_temp.h"
#include "ui/window_stack.h"

namespace {

TEST(ChatWindowPlace, TheSettingsPlaceAndSizeAreKeptInsideTheView) {
  struct Case {
    Vec2<float> pos, size;
    int viewWidth, viewHeight;
    int x, y, width, height;
  } cases[] = {
      {{175.9f, 83}, {400, 132.7f}, 640, 480, 175, 83, 400, 132},
      {{700, -5}, {400, 132}, 640, 480, 540, 0, 400, 132},     // past the right edge, above the top
      {{-20, 500}, {500, 200}, 640, 480, -20, 380, 500, 200},  // left of the view stays; below comes up
      {{70, 70}, {400, 132}, 60, 60, 0, 0, 400, 132},          // a view smaller than 100 pixels
      {{10, 10}, {300, 80}, 640, 480, 10, 10, 400, 100},       // below the minimum size
  };
  // Fractions are cut off, so 175.9 becomes 175. The right and bottom limits leave 100 pixels in
  // view: 700 becomes 640 - 100 = 540 and 500 becomes 480 - 100 = 380. In a view of 60 that limit
  // would be -40, and 0 is used instead.
  for (const Case& c : cases) {
    Ptr<OpenNetFile> settings = new OpenNetFile();
    settings->chatPos.value = c.pos;
    settings->chatSize.value = c.size;
    placeChatWindow(*settings, c.viewWidth, c.viewHeight);
    ASSERT_TRUE(g_chat.window);
    const ChatWin& chat = *g_chat.window;
    EXPECT_EQ(chat.x, c.x) << c.pos.x;
    EXPECT_EQ(chat.y, c.y) << c.pos.y;
    EXPECT_EQ(chat.width, c.width);
    EXPECT_EQ(chat.height, c.height);
    EXPECT_EQ(chat.inputCell.x, 7);
    EXPECT_EQ(chat.inputCell.y, c.height - 26);
    EXPECT_EQ(chat.inputCell.width, c.width - 15);
    // Whole rows only: a height of 132 gives 82 / 16 = 5 rows, and 100 gives 50 / 16 = 3.
    EXPECT_EQ(chat.visibleRows, (c.height - 50) / 16);
    EXPECT_EQ(topWindow(), g_chat.window.get());
    EXPECT_TRUE(chat.inputCell.active) << "the cell takes the typing";
  }
  closeAllWindows();
  g_chat.window.release();
}

TEST(ChatAddresses, AddressesStartAtTheSchemeOrWwwAndOnlyWebAddressesOpen) {
  struct Case {
    const char* line;
    int start, end;
    const char* opened;
  } cases[] = {
      {"bob : see www.example.org now", 10, 25, "http://www.example.org"},
      {"http://a.org/x?y=1 first", 0, 18, "http://a.org/x?y=1"},
      {"try https://b.net\tor www.c.org", 4, 17, "https://b.net"},
      {"no address here", -1, -1, ""},
  };
  for (const Case& c : cases) {
    const String line(c.line);
    const int start = findUrlStart(line);
    EXPECT_EQ(start, c.start) << c.line;
    // Without an address there is no start to search an end from, so the rest of the row does not
    // apply.
    if (start < 0) continue;
    const int end = findUrlEnd(line, start);
    EXPECT_EQ(end, c.end) << c.line;
    EXPECT_STREQ(webAddressToOpen(line.substring(start, unsigned(end - start))).text(), c.opened);
  }
  for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "ftp://x.org", ""})
    EXPECT_STREQ(webAddressToOpen(refused).text(), "") << refused;
}

// A chat window of 414 x 132 pixels: 50 characters a row, 5 rows.
class ChatWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The nickname has to be in place before lines are added, since it decides which rows count as
    // own.
    ownAvatar = newAvatarSocket();
    ownAvatar->nickname.value = "ann";
    g_chat.window = new ChatWin();
    g_chat.window->resize(414, 132);
    showWindowOnTop(g_chat.window.get());
  }
  void TearDown() override {
    if (settingsNode) settingsNode->invertWindowColor.value = false;
    closeAllWindows();
    g_chat.window.release();
    chatLineInfos.resize(0);
    ownAvatar.release();
    applicationDataPath = String();
    // The flash test points this global at a window owned by its own body, so the pointer must not
    // live on into the next test.
    g_mainWindow = nullptr;
  }

  ChatWin& chat() { return *g_chat.window; }
  // The mask drops the top byte, leaving 24 bits to compare with the colour constants.
  uint32_t pixel(int x, int y) { return uint32_t(chat().pixels[unsigned(y * chat().width + x)]) & 0xFFFFFF; }

  // The colours drawn in a character cell of a row (the row's 8 x 16 pixels at that character).
  std::vector<uint32_t> colorsAt(int row, int character) {
    const ChatLineInfo& info = chatLineInfos[unsigned(row)];
    // The character index counts from the start of the line, so the row's first character is taken
    // off to get the column. Row 0 is the lowest: at a height of 132 its baseline is 98, and row 1
    // lies 16 pixels higher at 82.
    const int left = 7 + 8 * (character - info.first), baseline = chat().height - 34 - 16 * row;
    std::vector<uint32_t> colors;
    // White is left out as background, so a cell of plain text yields one colour. The range
    // reaches below the baseline and takes in a link's underline too.
    for (int y = baseline - 11; y < baseline + 4; ++y)
      for (int x = left; x < left + 8; ++x)
        if (pixel(x, y) != 0xFFFFFF && std::find(colors.begin(), colors.end(), pixel(x, y)) == colors.end())
          colors.push_back(pixel(x, y));
    return colors;
  }
  std::vector<std::pair<int, int>> rowSpans() {
    std::vector<std::pair<int, int>> spans;
    for (const ChatLineInfo& row : chatLineInfos) spans.push_back({row.first, row.end});
    return spans;
  }
};

using Spans = std::vector<std::pair<int, int>>;

TEST_F(ChatWindowTest, LinesWrapAtWordsIntoRowsLaidNewestFirst) {
  addChatLine(std::string(200, 'x').c_str());
  EXPECT_EQ(rowSpans(), (Spans{{150, 200}, {100, 150}, {50, 100}, {0, 50}}))
      << "a word longer than a row is cut";

  // The word that reaches past the row moves to the next row; blanks at a row's start are skipped.
  const std::string words = "bob : " + std::string(40, 'a') + " bbbbbbbbbbbb   cc";
  // The name and the 40 letters fill 46 characters and the blank makes 47. The next word would end
  // at 59, past the limit of 50, so it starts the second row at 47. The two new rows push the
  // oldest row, 0 to 50, out of the five.
  addChatLine(words.c_str());
  ASSERT_EQ(chatLineInfos.count, 5);
  EXPECT_EQ(rowSpans(), (Spans{{47, 64}, {0, 47}, {150, 200}, {100, 150}, {50, 100}}));
  // The text starts at the colon, index 4 in "bob : ", not at the first letter after it.
  EXPECT_EQ(chatLineInfos[1u].textStart, 4);
  EXPECT_EQ(chatLineInfos[0u].textStart, -1) << "only the line's first row has the name";
  EXPECT_EQ(chatLineInfos[0u].line, 1);

  // Only as many lines as fill the rows are looked at.
  for (int i = 0; i < 4; ++i) addChatLine("ann : short");
  EXPECT_EQ(chatLineInfos.count, 5);
  EXPECT_EQ(chatLineInfos[4u].line, 1);
  EXPECT_TRUE(chatLineInfos[0u].own);
  EXPECT_FALSE(chatLineInfos[0u].notice);
}

TEST_F(ChatWindowTest, OwnLinesBeginWithTheWholeNickname) {
  // The nickname counts when the line ends after it or a character such as a blank or comma
  // follows; a further letter or digit makes it another name. Five lines exactly fill the five
  // rows, so none is lost before the check.
  for (const char* line : {"ann : hi", "ann", "anne : hi", "ann2 : hi", "ann, : hi"}) addChatLine(line);
  std::vector<bool> own;
  // Rows are newest first, so walking backwards restores the order in which the lines were added.
  for (int i = chatLineInfos.count - 1; i >= 0; --i) own.push_back(chatLineInfos[unsigned(i)].own);
  EXPECT_EQ(own, (std::vector<bool>{true, true, false, false, true}));
}

TEST_F(ChatWindowTest, RowsArePaintedInTheColoursOfTheirKind) {
  addChatLine("bob : hi");
  addChatLine("ann : yo");
  addChatLine("bob has left this world");
  addChatLine("www.x.org is it");
  chat().paint();
  // Newest first: the link line, the notice, own chat, the other user's chat.
  EXPECT_EQ(colorsAt(0, 0), std::vector<uint32_t>{0x0000FF}) << "a link at a line's first character";
  EXPECT_EQ(colorsAt(0, 10), std::vector<uint32_t>{0xFF00FF});
  EXPECT_EQ(colorsAt(1, 0), std::vector<uint32_t>{0xFF00FF});
  EXPECT_EQ(colorsAt(2, 0), std::vector<uint32_t>{0xFF0000});
  EXPECT_EQ(colorsAt(2, 4), std::vector<uint32_t>{0x000000});
  EXPECT_EQ(colorsAt(3, 0), std::vector<uint32_t>{0x008000});
  EXPECT_EQ(colorsAt(3, 4), std::vector<uint32_t>{0x700000});
  EXPECT_EQ(colorsAt(3, 6), std::vector<uint32_t>{0x700000});
  // The link's underline runs under its nine characters and stops there.
  const int underline = chat().height - 34 + 2;
  for (int x = 7; x < 7 + 8 * 9; ++x) EXPECT_EQ(pixel(x, underline), 0x0000FFu) << x;
  EXPECT_EQ(pixel(7 + 8 * 9 + 1, underline), 0xFFFFFFu);

  // A selection is drawn inverted; the window's colours invert as a whole when the setting says so.
  chat().selectChat(3, 10, 3, 12);
  chat().paint();
  // One pixel above the area colorsAt scans, so this samples the background of a cell and not its
  // letters.
  const int top = chat().height - 34 - 12;
  EXPECT_EQ(pixel(7 + 8 * 10, top), 0x000000u);
  EXPECT_EQ(pixel(7 + 8 * 12, top), 0xFFFFFFu);
  EXPECT_STREQ(chat().selectedText.text(), "is");
  const Ptr<Settings> previous = settingsNode;
  if (!settingsNode) settingsNode = new Settings();
  settingsNode->invertWindowColor.value = true;
  chat().paint();
  EXPECT_EQ(pixel(7 + 8 * 10, top), 0xFFFFFFu);
  EXPECT_EQ(pixel(7 + 8 * 12, top), 0x000000u);
  // With the background now black, colorsAt no longer filters it out, so the name's colour is
  // searched for among several.
  const std::vector<uint32_t> inverted = colorsAt(3, 0);
  EXPECT_NE(std::find(inverted.begin(), inverted.end(), 0x008000u ^ 0xFFFFFFu), inverted.end());
  // The flag is put back before the pointer: when a settings node existed already, previous is
  // that same node and would otherwise stay inverted.
  settingsNode->invertWindowColor.value = false;
  settingsNode = previous;
}

TEST_F(ChatWindowTest, ASelectionOverSeveralLinesJoinsThemWithCrLf) {
  addChatLine("bob : one two");
  addChatLine("notice");
  addChatLine("ann : three");
  // The selection is given backwards, from the newest line to the oldest, and still reads in chat
  // order. Character 10 of "bob : one two" is the "t" of "two".
  chat().selectChat(2, 6, 0, 10);
  EXPECT_STREQ(chat().selectedText.text(), "two\r\nnotice\r\nann : ");
  chat().clearChatSelection();
  EXPECT_STREQ(chat().selectedText.text(), "");
  for (const ChatLineInfo& row : chatLineInfos) EXPECT_EQ(row.selectionFirst, -1);
}

TEST_F(ChatWindowTest, TheSizeStaysAtLeastTheMinimumAndIsWrittenToTheSettings) {
  Ptr<OpenNetFile> settings = new OpenNetFile();
  placeChatWindow(*settings, 640, 480);
  chat().resize(300, 80);
  EXPECT_EQ(chat().width, 400);
  EXPECT_EQ(chat().height, 100);
  EXPECT_EQ(chat().visibleRows, 3);
  EXPECT_EQ(settings->chatSize.value, (Vec2<float>{400, 100}));

  // The left grip pushed past the minimum stops the left edge: the right edge stays put.
  TugBorder& grip = ResizeableWindow::TB_Left;
  chat().grip = &grip;
  grip.window = &chat();
  grip.startDrag();
  const int right = chat().x + chat().width;
  // Following the pointer would leave a width of 50. The width stops at its minimum, and the left
  // edge must stop with it or the whole window would be pushed to the right.
  grip.moveTo(right - 50, chat().y + 40);
  releaseCurrentDrag(0, 0);
  EXPECT_EQ(chat().x + chat().width, right);
  EXPECT_EQ(settings->chatPos.value.x, float(chat().x));
}

TEST_F(ChatWindowTest, LinesAreLoggedWhereTheDataFolderIsAndShownWhereItIsNot) {
  TempFolder folder;
  applicationDataPath = folder.path().c_str();
  addChatLine("first");
  addChatLine("second");
  // The line break is written before each line, so the log starts with one and does not end with
  // one.
  EXPECT_EQ(folder.read("chat.txt"), "\nfirst\nsecond");
  // The folder does not exist, so nothing can be logged there, yet the line must still reach the
  // window's list.
  applicationDataPath = (folder.path() + "missing/").c_str();
  addChatLine("third");
  EXPECT_EQ(g_chat.lines.count, 3);
  EXPECT_STREQ(g_chat.lines.data[2].text(), "third");
}

TEST_F(ChatWindowTest, ALineArrivingWhileTheProgramIsInactiveAsksForTheTaskBarFlash) {
  if (!displayAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
  std::unique_ptr<MainWindow> window = hiddenTestWindow("chat flash", 64);
  ASSERT_TRUE(window) << MainWindow::error();
  g_mainWindow = window.get();
  ASSERT_FALSE(window->isActive()) << "a hidden window has no focus";
  addChatLine("bob : are you there?");
  EXPECT_EQ(window->flashRequests(), 1);
}

}  // namespace
