// The chat window driven through the shell's input: typing sends chat to a session server on
// 127.0.0.1, clicks open links in a recording browser, a drag selects rows for the clipboard, Ctrl V
// pastes into the line, and dragging the title or a border writes the settings.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/editor_hooks.h"
#include "app/key_binding_tables.h"
#include "core/editor_hooks.h"
#include "core/program_state.h"
#include "net/avatar_socket.h"
#include "net/chat_win.h"
#include "net/join.h"
#include "net/messages.h"
#include "net/open_net_file.h"
#include "net/session.h"
#include "net/session_poll.h"
#include "platform/window.h"
#include "tests/app/recording_programs.h"
#include "tests/app/shell_input.h"
#include "tests/net/session_server.h"
#include "tests/system_clipboard_lock.h"

namespace {

std::string chatBytes(int id, const char* text) {
  M_<char> buffer;
  buildChat(buffer, id, text);
  EXPECT_TRUE(finishMessage(buffer));
  return std::string(buffer.data, size_t(buffer.count));
}

// The chat window at (20, 30), 414 x 132 pixels (50 characters a row, 5 rows; the lowest row's
// baseline at y 98 of the window), with the editor's hooks and keys and the nickname "ann".
class ChatWindowInput : public ShellInput {
 protected:
  void SetUp() override {
    ShellInput::SetUp();
    installEditorHooks();
    fillInitialKeyMaps();
    registerShortcutKeys();
    ownAvatar = newAvatarSocket();
    ownAvatar->nickname.value = "ann";
    settings = new OpenNetFile();
    settings->chatPos.value = {20, 30};
    settings->chatSize.value = {414, 132};
    placeChatWindow(*settings, 640, 480);
  }
  void TearDown() override {
    closeSession();
    resetUserInterface();
    g_chat.window.release();
    chatLineInfos.resize(0);
    ownAvatar.release();
    g_editorHooks = EditorHooks{};
    ShellInput::TearDown();
  }

  // A press and release one moment after the last, so that no two make a double click.
  void click(int x, int y) {
    g_clock += 10;
    mouse(WindowEventKind::mouseMove, x, y);
    mouse(WindowEventKind::buttonDown, x, y);
    mouse(WindowEventKind::buttonUp, x, y);
  }
  void drag(int fromX, int fromY, std::vector<std::pair<int, int>> path) {
    g_clock += 10;
    mouse(WindowEventKind::mouseMove, fromX, fromY);
    mouse(WindowEventKind::buttonDown, fromX, fromY);
    for (const auto& [x, y] : path) mouse(WindowEventKind::mouseMove, x, y);
    mouse(WindowEventKind::buttonUp, path.back().first, path.back().second);
  }
  static void type(const std::string& text) {
    for (char c : text) send(WindowEventKind::character, static_cast<unsigned char>(c));
  }
  static void ctrlKey(char letter) {
    heldKeys().press(vkLeftControl);
    keyDown(vkLetter(letter));
    heldKeys().release(vkLeftControl);
  }
  // A client point on row `row` (0 the lowest) at character `column` of the row.
  static std::pair<int, int> rowPoint(int row, int column) {
    return {20 + 7 + 8 * column + 2, 30 + 98 - 4 - 16 * row};
  }

  Ptr<OpenNetFile> settings;
};

TEST_F(ChatWindowInput, TypedLinesGoToTheServerAndPosMovesTheOwnAvatarAtOnce) {
  SessionServer server({});
  ASSERT_EQ(sessionSocket.connect("127.0.0.1", server.port()), ConnectStatus::connected);
  sessionConnected = true;
  ownAvatar->id.value = 7;

  type("hix\x08 \x01there");  // Backspace takes the x; control characters are ignored
  EXPECT_STREQ(g_chat.window->inputCell.text.text(), "hi there");
  type("\r");
  EXPECT_STREQ(g_chat.window->inputCell.text.text(), "");
  EXPECT_EQ(g_chat.window->inputCell.caret, 0);
  type("pos 1 2 3\r");
  EXPECT_EQ(ownAvatar->position.value, (Vec3<float>{1, 2, 3}));
  type("pos 4 5\r");  // a number missing: nothing moves
  type("ori 0 1 0 1.5\r");
  EXPECT_EQ(ownAvatar->position.value, (Vec3<float>{1, 2, 3}));
  EXPECT_EQ(ownAvatar->orientation.value, (Rotation{0, 1, 0, 1.5f}));
  closeSession();
  type("after\r");  // no session: nothing is sent and no error appears
  EXPECT_EQ(server.received(),
            (std::vector<std::string>{chatBytes(7, "hi there"), chatBytes(7, "pos 1 2 3"),
                                      chatBytes(7, "pos 4 5"), chatBytes(7, "ori 0 1 0 1.5")}));
}

TEST_F(ChatWindowInput, ALinkOpensInTheBrowserWithTheHandOverIt) {
  const ProgramRecorder browser{"xdg-open"};
  addChatLine("bob : see www.example.org; now");
  addChatLine("bob : hello world");
  const auto [linkX, linkY] = rowPoint(1, 12);
  mouse(WindowEventKind::mouseMove, linkX, linkY);
  EXPECT_EQ(g_currentCursor, SystemCursor::hand);
  const auto [plainX, plainY] = rowPoint(0, 2);
  mouse(WindowEventKind::mouseMove, plainX, plainY);
  EXPECT_EQ(g_currentCursor, SystemCursor::arrow);
  click(linkX, linkY);
  EXPECT_EQ(browser.recorded("xdg-open"), "http://www.example.org;\n") << "one argument, never a shell line";
  EXPECT_STREQ(g_chat.window->selectedText.text(), "") << "a link click selects nothing";
}

TEST_F(ChatWindowInput, ADragSelectsRowsThatCopyJoinedByCrLfAndCtrlVPastesThemIntoTheLine) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    GTEST_SKIP() << "no display for the clipboard";
  SystemClipboardLock clipboardLock;
  WindowOptions options;
  options.visible = false;
  std::unique_ptr<MainWindow> window = MainWindow::create(options);
  ASSERT_TRUE(window) << MainWindow::error();
  addChatLine("bob : see you there");
  addChatLine("bob : hello world");

  // From "hello" in the lowest row up to the fifth character of the row above.
  const auto [fromX, fromY] = rowPoint(0, 6);
  const auto [midX, midY] = rowPoint(0, 11);
  const auto [toX, toY] = rowPoint(1, 4);
  drag(fromX, fromY, {{midX, midY}, {toX, toY}});
  EXPECT_STREQ(g_chat.window->selectedText.text(), ": see you there\r\nbob : ");
  ctrlKey('C');
  EXPECT_EQ(clipboardText(), ": see you there\r\nbob : ");

  // A double click selects the word around the character.
  g_editorHooks.isDoubleClick = isDoubleClickNow;
  const auto [wordX, wordY] = rowPoint(0, 8);
  click(wordX, wordY);
  mouse(WindowEventKind::buttonDown, wordX, wordY);
  mouse(WindowEventKind::buttonUp, wordX, wordY);
  EXPECT_STREQ(g_chat.window->selectedText.text(), "hello");

  // A click in the line clears the chat's selection; Ctrl V pastes at the caret.
  ASSERT_TRUE(setClipboardText("pasted"));
  type("ab");
  click(20 + 7 + 8 * 1 + 1, 30 + 132 - 20);
  EXPECT_STREQ(g_chat.window->selectedText.text(), "");
  ctrlKey('V');
  EXPECT_STREQ(g_chat.window->inputCell.text.text(), "apastedb");
  // With characters selected in the line, Ctrl C copies them instead of the chat's selection.
  g_chat.window->selectChat(1, 0, 1, 3);
  g_chat.window->inputCell.anchor = 1;
  g_chat.window->inputCell.caret = 4;
  ctrlKey('C');
  EXPECT_EQ(clipboardText(), "pas");
}

TEST_F(ChatWindowInput, DraggingTheTitleMovesAndABorderResizesIntoTheSettings) {
  drag(100, 40, {{110, 45}, {150, 90}});
  EXPECT_EQ(g_chat.window->x, 70);
  EXPECT_EQ(g_chat.window->y, 80);
  EXPECT_EQ(settings->chatPos.value, (Vec2<float>{70, 80}));

  // The bottom-right corner: the resize cursor, then a drag that stops at the minimum size.
  const int right = 70 + 414 - 2, bottom = 80 + 132 - 2;
  mouse(WindowEventKind::mouseMove, right, bottom);
  EXPECT_EQ(g_currentCursor, SystemCursor::sizeNwSe);
  drag(right, bottom, {{right + 20, bottom + 20}, {right + 100, bottom + 68}});
  EXPECT_EQ(g_chat.window->width, 512);
  EXPECT_EQ(g_chat.window->height, 198);
  EXPECT_EQ(settings->chatSize.value, (Vec2<float>{512, 198}));
  EXPECT_EQ(g_chat.window->visibleRows, 9);
  const int newRight = 70 + 512 - 2, newBottom = 80 + 198 - 2;
  mouse(WindowEventKind::mouseMove, newRight, newBottom);
  drag(newRight, newBottom, {{newRight - 20, newBottom - 20}, {70 + 50, 80 + 20}});
  EXPECT_EQ(g_chat.window->width, 400);
  EXPECT_EQ(g_chat.window->height, 100);
  EXPECT_EQ(settings->chatSize.value, (Vec2<float>{400, 100}));
}

}  // namespace
