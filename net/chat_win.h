#pragma once

// The chat window of a shared world.

#include "core/array.h"
#include "core/ptr.h"
#include "core/string.h"
#include "ui/text_cell.h"
#include "ui/window.h"

class OpenNetFile;

class ChatWin : public Window {
 public:
  // The line the user types into.
  class CWTextCell : public CaretWindow {
   public:
    explicit CWTextCell(ChatWin* chat) : CaretWindow(chat), chat(chat) {}
    // The cell's own menu at the main-window point: cut, copy, paste, the chat log and, on the
    // selected characters, a web search for them.
    bool rightDown(int x, int y);

    ChatWin* chat;
  };

  // Copy, the chat log and, with text selected in the chat, a web search for it; a press inside the
  // input cell opens the cell's menu instead.
  bool rightDown(int x, int y) override;

  // Places the input cell at the window's foot and counts the chat rows that fit above it.
  void layOutCell();

  // The text selected in the chat lines; empty when none.
  String selectedText;
  CWTextCell inputCell{this};
  // How many chat rows the window shows.
  int visibleRows = 0;
};

// Every chat line of the run, oldest first.
extern M_<String> chatLines;

// Adds a line to the chat, repaints the chat window and appends the line to "chat.txt" in the data
// folder (the line is still shown when the log cannot be written).
void addChatLine(const String& text);

// Appends the current GMT time as "year/month/day hour:minute" and " GMT - ".
void appendTimeStamp(String& text);

// Puts the chat window (made on first use) at the settings' place and size, kept inside a 3D view
// of the given size, and brings it to the front.
void placeChatWindow(const OpenNetFile& settings, int viewWidth, int viewHeight);

// The program-wide chat window; it drops its reference when the program exits.
extern Ptr<ChatWin> chatWindow;
