#pragma once

// The chat window of a shared world: the newest chat lines, wrapped into rows with names, notices
// and web addresses in their colours, above the one-line cell the user types into. Rows can be
// selected with the mouse and copied; a click on a web address opens it in the browser.

#include "core/array.h"
#include "core/global_lists.h"
#include "core/ptr.h"
#include "core/string.h"
#include "net/open_net_file.h"
#include "ui/text_cell.h"
#include "ui/window.h"

class ChatWin : public ResizeableWindow {
 public:
  // The line the user types into: Enter sends it as chat.
  class CWTextCell : public CaretWindow {
   public:
    explicit CWTextCell(ChatWin* chat) : CaretWindow(chat), chat(chat) {}
    // Enter sends the line; Backspace and printable characters edit it; other control characters
    // are ignored.
    void onChar(int code) override;
    // The cell's own menu at the main-window point: cut, copy, paste, the chat log and, on the
    // selected characters, a web search for them.
    bool rightDown(int x, int y);

    ChatWin* chat;
  };

  // Copy, the chat log and, with text selected in the chat, a web search for it; a press inside the
  // input cell opens the cell's menu instead (the menus are the editor's: app/context_menus.cpp,
  // reached through the layer operations).
  bool rightDown(int x, int y) override;
  ~ChatWin() override;

  // Keeps at least 400 x 100 (a left or top grip pushed past that stops the edge instead of
  // moving the window), places the cell, lays the rows out again and writes the size and place
  // into the settings.
  void resize(int newWidth, int newHeight) override;
  void paint() override;
  // In the cell: the caret goes to the character (a double click selects a word) and the chat
  // selection clears. On a row's web address: the address opens in the browser. Elsewhere on a
  // row: a selection starts there (a double click selects the word). Anywhere else the drag moves
  // the window. Near a border the grip drags.
  bool leftDown(int x, int y) override;
  // The resize cursors near the borders, the hand over a web address.
  bool mouseMove(int x, int y) override;
  void mouseMoveLocal(int x, int y) override;
  // Extends a selection in progress to the row and character under the mouse; otherwise moves
  // the window and writes its place into the settings.
  void moveTo(int x, int y) override;
  void release(int x, int y) override;
  // The cell's selection when it has one, else the chat selection, lines joined by "\r\n".
  void copyText(bool cut) override;
  void onActivate() override;
  void onClose() override;

  // Places the input cell at the window's foot and counts the chat rows that fit above it.
  void layOutCell();
  // Fills the visible rows (chatLineInfos, the lowest row first) from the newest chat line back
  // until they are full.
  void layOutRows();
  // Makes the input cell the one typed characters go to.
  void takeTyping();
  // Sends the typed line as chat ("pos" and "ori" also move the own avatar at once) and empties
  // the cell.
  void sendTypedLine();
  // Selects the characters from (firstLine, firstChar) to (lastLine, lastChar) of the chat lines,
  // in either order, and sets selectedText.
  void selectChat(int fromLine, int fromChar, int toLine, int toChar);
  void clearChatSelection();

  // The text selected in the chat lines, lines joined by "\r\n"; empty when none.
  String selectedText;
  CWTextCell inputCell{this};
  // How many chat rows the window shows.
  int visibleRows = 0;
  // The chat selection, first before last; firstLine -1 when nothing is selected.
  int selectionFirstLine = -1, selectionFirstChar = 0, selectionLastLine = -1, selectionLastChar = 0;
  // A drag from a row is selecting; where it began.
  bool selecting = false;
  int anchorLine = 0, anchorChar = 0;
  // The settings the window writes its place and size into; none before the first login.
  Ptr<OpenNetFile> settings;
};

// Every chat line of the run, oldest first, and the program-wide chat window, whose reference is
// dropped when the program exits (editor state: panels).
struct ChatState {
  Ptr<ChatWin> window;
  M_<String> lines;
};
extern ChatState g_chat;

// "chat.txt" in the program's data folder; empty while the data folder is not known.
String chatLogPath();

// Adds a line to the chat, lays out and repaints the chat window, flashes the main window's
// task-bar entry while another program is active, and appends the line to the chat log (the line
// is still shown when the log cannot be written).
void addChatLine(const String& text);

// Appends the current GMT time as "year/month/day hour:minute" and " GMT - ".
void appendTimeStamp(String& text);

// The first character of the line's web address from start on: "http://" or "https://", else
// "www"; -1 when there is none. The address ends at the first blank or control character.
int findUrlStart(const String& line, int start = 0);
int findUrlEnd(const String& line, int urlStart);
// What the browser is given for an address from a chat line: "www" addresses get "http://" in
// front; anything but an http or https address gives an empty text (nothing is opened).
String webAddressToOpen(const String& address);

// Puts the chat window (made on first use) at the settings' place and size, kept inside a 3D view
// of the given size, brings it to the front and makes its cell take the typing.
void placeChatWindow(OpenNetFile& settings, int viewWidth, int viewHeight);

