/*
 * Opens message windows with showMessage and checks their size and place, their sounds, their
 * painted pixels, how they close and how long text wraps. The tests read the newest window through
 * currentMessageWin and hold their own Ptr where they still need a window after another message or
 * a close. The fixture sets the main window to 400 by 300, from which the expected positions
 * follow, and sends sounds to a recorder that the tests read back.
 */
#include "ui/message_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sound.h"
#include "platform/keys.h"
#include "tests/ui/ui_fixture.h"
#include "ui/icon_sheet.h"

namespace {

class MessageWindowTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    saved = setSoundSink(&sounds);
    g_clientWidth = 400;
    g_clientHeight = 300;
  }
  void TearDown() override {
    // The earlier sink goes back before the recorder is destroyed with the fixture, so later
    // sounds do not reach a dead object.
    setSoundSink(saved);
    clearCurrentMessageWin();
    UiTest::TearDown();
  }
  RecordingSoundSink sounds;
  SoundSink* saved = nullptr;
};

TEST_F(MessageWindowTest, SizeFollowsTheLinesAndTheWindowIsCentred) {
  struct Case {
    const char* text;
    int width, height;
  };
  // The numbers follow 24 + 8 per character of the longest line and 75 + 14 per line: "ab\nabcd"
  // gives 24 + 32 = 56 and 75 + 28 = 103. A trailing newline adds no line, and an empty text has
  // none.
  for (Case c : {Case{"abc", 48, 89}, Case{"abc\n", 48, 89}, Case{"ab\nabcd", 56, 103}, Case{"", 24, 75}}) {
    showMessage(0x40, String(c.text));
    MessageWin& window = *currentMessageWin;
    EXPECT_EQ(window.width, c.width) << c.text;
    EXPECT_EQ(window.height, c.height) << c.text;
    EXPECT_EQ(window.x, 200 - c.width / 2);
    EXPECT_EQ(window.y, 150 - c.height / 2);
    ASSERT_EQ(window.buttons.count, 1);
    EXPECT_EQ(window.buttons[0]->x, c.width / 2 - 12);
    EXPECT_EQ(window.buttons[0]->y, c.height - 35);
    EXPECT_TRUE(window.modal);
    EXPECT_EQ(topWindow(), &window);
  }
  EXPECT_TRUE(sounds.systemSounds().empty());  // information plays no sound
  for (int flags : {0x30, 0x10, 0x20}) showMessage(flags, String("x"));
  EXPECT_EQ(sounds.systemSounds(), (std::vector<std::string>(3, "SystemExclamation")));
}

TEST_F(MessageWindowTest, PaintsTitleTextAndWhiteInterior) {
  showMessage(0x40, String("hi"));
  MessageWin& window = *currentMessageWin;
  Canvas c = window.canvas();
  EXPECT_EQ(c.at(9, 26), 0xFFFFFFu);
  EXPECT_EQ(c.at(3, 30), iconSheetColor(447, 10));  // left border colour column
  EXPECT_EQ(c.at(window.width - 1, 30), iconSheetColor(460, 10));
  EXPECT_EQ(c.at(20, 3), iconSheetColor(470, 3));  // first band of the title ramp
  int inked = 0;
  for (int y = 30; y < 46; ++y)
    for (int x = 8; x < 24; ++x) inked += c.at(x, y) == 0;
  EXPECT_GT(inked, 0);
}

TEST_F(MessageWindowTest, ModalClicksElsewhereSoundAndEachOkClosesItsOwnWindow) {
  showMessage(0x40, String("first"));
  Ptr<MessageWin> first = currentMessageWin;
  showMessage(0x40, String("second one"));
  Ptr<MessageWin> second = currentMessageWin;
  EXPECT_EQ(topWindow(), second.get());

  // The second window is 24 + 80 = 104 wide, so it starts at x = 148 and this point lies outside
  // it.
  routeLeftDown(2, 2);
  EXPECT_EQ(sounds.systemSounds(), (std::vector<std::string>{"SystemDefault"}));
  EXPECT_TRUE(isWindowOpen(second.get()));

  // The first window's OK still closes the first window, though the second is current.
  first->buttons[0]->act();
  EXPECT_FALSE(isWindowOpen(first.get()));
  EXPECT_TRUE(isWindowOpen(second.get()));

  Button& ok = *second->buttons[0];
  // Button positions are relative to their window while the route functions take main window
  // positions, so the window's origin is added, plus 3 to land inside the button.
  int okX = second->x + ok.x + 3, okY = second->y + ok.y + 3;
  routeMouseMove(okX, okY);
  EXPECT_EQ(hoveredButton(), &ok);
  routeLeftDown(okX, okY);
  EXPECT_FALSE(isWindowOpen(second.get()));
  EXPECT_EQ(currentMessageWin.get(), nullptr);
  EXPECT_EQ(g_windowStack.count, 0);
}

TEST_F(MessageWindowTest, EnterAndEscPressOk) {
  for (int key : {int(vkReturn), int(vkEscape)}) {
    showMessage(0x40, String("done"));
    Ptr<MessageWin> window = currentMessageWin;
    EXPECT_TRUE(window->keyPlain(vkLetter('A'))) << "other keys stop at the message";
    EXPECT_TRUE(isWindowOpen(window.get()));
    EXPECT_TRUE(window->keyPlain(key));
    EXPECT_FALSE(isWindowOpen(window.get())) << key;
  }
}

// A message longer than the main window is wide wraps at spaces (a word wider than a line breaks)
// and its window lies inside the main window, every line inked.
TEST_F(MessageWindowTest, ALongMessageWrapsInsideTheMainWindow) {
  EXPECT_EQ(wrapText(String("aaa bbb ccc"), 7), "aaa bbb\nccc");
  EXPECT_EQ(wrapText(String("abcdefghij"), 4), "abcd\nefgh\nij");
  EXPECT_EQ(wrapText(String("ab\ncd ef"), 5), "ab\ncd ef");
  std::string text;
  // The words alone make 200 characters, far more than the (400 - 24) / 8 = 47 that fit on one
  // line.
  for (int i = 0; i < 30; ++i) text += "word" + std::to_string(i) + " ";
  text += "/a/very/long/path/without/any/space/in/it/that/is/wider/than/the/whole/window.wrl";
  showMessage(0x30, String(text.c_str()));
  MessageWin& window = *currentMessageWin;
  EXPECT_GE(window.x, 0);
  EXPECT_LE(window.x + window.width, 400);
  EXPECT_STREQ(window.text.text(), text.c_str()) << "the text itself is kept";
  Canvas c = window.canvas();
  // This turns the height formula round to get the number of wrapped lines.
  const int lines = (window.height - 75) / 14;
  EXPECT_GT(lines, 3);
  for (int line = 0; line < lines; ++line) {
    int inked = 0;
    for (int y = 30 + 14 * line; y < 42 + 14 * line; ++y)
      for (int x = 8; x < window.width - 9; ++x) inked += c.at(x, y) == 0;
    EXPECT_GT(inked, 10) << "line " << line;
  }
}

}  // namespace
