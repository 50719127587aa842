#include "net/chat_win.h"

#include <cstdio>
#include <ctime>

#include "core/program_state.h"
#include "net/open_net_file.h"
#include "ui/window_stack.h"

Ptr<ChatWin> chatWindow;
M_<String> chatLines;

void ChatWin::layOutCell() {
  inputCell.x = 7;
  inputCell.y = height - 26;
  inputCell.width = width - 15;
  inputCell.height = 20;
  visibleRows = (height - 50) / 16;
}

void addChatLine(const String& text) {
  chatLines.append(text);
  if (chatWindow && chatWindow->shown) chatWindow->paint();
  const String path = dataFolderPath + "chat.txt";
  FILE* log = std::fopen(path.text(), "a");
  if (!log) return;
  std::fprintf(log, "\n%s", text.text());
  std::fclose(log);
}

void appendTimeStamp(String& text) {
  const std::time_t now = std::time(nullptr);
  std::tm gmt{};
  gmtime_r(&now, &gmt);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%i/%.2i/%.2i %.2i:%.2i", gmt.tm_year + 1900, gmt.tm_mon + 1,
                gmt.tm_mday, gmt.tm_hour, gmt.tm_min);
  text += stamp;
  text += " GMT - ";
}

namespace {

// A coordinate past the far edge of the view comes back 100 pixels from that edge.
int keepInside(int position, int viewSize) {
  if (position < 0) return 0;
  if (position > viewSize - 1) return viewSize - 100 < 0 ? 0 : viewSize - 100;
  return position;
}

}  // namespace

void placeChatWindow(const OpenNetFile& settings, int viewWidth, int viewHeight) {
  if (!chatWindow) chatWindow = Ptr<ChatWin>(new ChatWin());
  ChatWin& chat = *chatWindow;
  const int width = int(settings.chatSize.value.x), height = int(settings.chatSize.value.y);
  if (width != chat.width || height != chat.height) chat.resize(width, height);
  chat.x = int(settings.chatPos.value.x);
  chat.y = int(settings.chatPos.value.y);
  if (chat.x > viewWidth - 1) chat.x = keepInside(chat.x, viewWidth);
  chat.y = keepInside(chat.y, viewHeight);
  chat.layOutCell();
  showWindowOnTop(&chat);
}
