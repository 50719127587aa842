#pragma once

// The chat window of a shared world.

#include "core/ptr.h"
#include "core/string.h"
#include "ui/text_cell.h"
#include "ui/window.h"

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

  // The text selected in the chat lines; empty when none.
  String selectedText;
  CWTextCell inputCell{this};
};

// The program-wide chat window; it drops its reference when the program exits.
extern Ptr<ChatWin> chatWindow;
