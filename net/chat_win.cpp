#include "net/chat_win.h"

Ptr<ChatWin> chatWindow;
