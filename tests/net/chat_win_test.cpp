#include "net/chat_win.h"

#include <gtest/gtest.h>

#include "net/open_net_file.h"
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
  };
  for (const Case& c : cases) {
    Ptr<OpenNetFile> settings = new OpenNetFile();
    settings->chatPos.value = c.pos;
    settings->chatSize.value = c.size;
    placeChatWindow(*settings, c.viewWidth, c.viewHeight);
    ASSERT_TRUE(chatWindow);
    const ChatWin& chat = *chatWindow;
    EXPECT_EQ(chat.x, c.x) << c.pos.x;
    EXPECT_EQ(chat.y, c.y) << c.pos.y;
    EXPECT_EQ(chat.width, c.width);
    EXPECT_EQ(chat.height, c.height);
    EXPECT_EQ(chat.inputCell.x, 7);
    EXPECT_EQ(chat.inputCell.y, c.height - 26);
    EXPECT_EQ(chat.inputCell.width, c.width - 15);
    EXPECT_EQ(chat.visibleRows, (c.height - 50) / 16);
    EXPECT_EQ(topWindow(), chatWindow.get());
  }
  closeAllWindows();
  chatWindow.release();
}

}  // namespace
