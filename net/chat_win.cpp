/*
 * Keeps the chat lines of a shared world, shows them in a window and sends what the user types.
 * addChatLine stores a line in g_chat, layOutRows cuts the newest lines into chatLineInfos, and
 * painting and mouse handling both work from those rows. Rows are numbered from the bottom, so
 * index 0 is the lowest. The cell must be laid out before the rows, because layOutCell sets the
 * row count that layOutRows fills. Selections are kept as line and character positions and mapped
 * onto the rows after each layout or change.
 */
#include "net/chat_win.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "core/editor_hooks.h"
#include "core/editor_state.h"
#include "core/global_lists.h"
#include "core/layer_operations.h"
#include "core/program_state.h"
#include "net/avatar_socket.h"
#include "net/join.h"
#include "net/open_net_file.h"
#include "net/session.h"
#include "net/session_poll.h"
#include "platform/window.h"
#include "render/renderer.h"
#include "ui/canvas.h"
#include "ui/input_state.h"
#include "ui/skin.h"
#include "ui/window_stack.h"

ChatState g_chat;
EDITOR_STATE(g_chat)

namespace {

constexpr int kMinWidth = 400;
constexpr int kMinHeight = 100;
constexpr int kTitleHeight = 25;
constexpr int kRowStep = 16;
constexpr int kCharWidth = 8;
constexpr int kRowsLeft = 7;
// The baseline of the lowest row lies this far above the window's bottom edge.
constexpr int kLowestBaseline = 34;
constexpr int kEnter = 13;

constexpr uint32_t kNoticeColor = 0xFF00FF;
constexpr uint32_t kOtherNameColor = 0x008000;
constexpr uint32_t kOtherTextColor = 0x700000;
constexpr uint32_t kOwnNameColor = 0xFF0000;
constexpr uint32_t kOwnTextColor = 0x000000;
constexpr uint32_t kLinkColor = 0x0000FF;
constexpr uint32_t kBorderColor = 0x808080;

bool isBlankOrControl(char c) {
  // The cast matters where char is signed: bytes from 128 up would be negative and pass for
  // control characters.
  return static_cast<unsigned char>(c) <= ' ';
}

// The characters that go on a word of a nickname: a nickname followed by one of them is only the
// start of a longer word.
bool continuesWord(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u == '!' || (u >= '$' && u <= '+') || (u >= '-' && u <= 'Z') || u == '\\' ||
         (u >= '^' && u <= 'z') || u == '|' || u == '~' || u == 127;
}

bool beginsWithNickname(const String& line, const String& nickname) {
  const int n = nickname.length();
  if (line.length() < n || std::strncmp(line.text(), nickname.text(), size_t(n)) != 0) return false;
  // With the nickname "Ann", "Ann : hi" matches because a blank follows, while "Anna : hi" does
  // not because 'a' goes on the word. When the line is exactly the nickname, the character read is
  // the closing zero, which ends a word too.
  return !continuesWord(line.text()[n]);
}

const String& ownNickname() {
  static const String none;
  return ownAvatar ? ownAvatar->nickname.value : none;
}

// The end of the row that starts at first: at most perRow characters, and when the line goes on,
// before the last word that reaches past the row unless that word fills the row by itself.
int rowEnd(const char* text, int length, int first, int perRow) {
  // With 10 characters a row, "hello wonderful day" would be cut at 10, inside "wonderful";
  // stepping back to the word's start gives 6, so the first row is "hello " and the next begins at
  // 'w'. The result always lies past first when perRow is at least 1 and first is inside the text,
  // which the loop in appendLineRows needs to come to an end.
  const int end = std::min(first + perRow, length);
  if (end == length || isBlankOrControl(text[end])) return end;
  int wordStart = end;
  while (wordStart > first && !isBlankOrControl(text[wordStart - 1])) --wordStart;
  return wordStart > first ? wordStart : end;
}

// The overlap of [first, end) with [from, to) as the row's part; -1 when they do not meet.
void overlap(int first, int end, int from, int to, int& partFirst, int& partEnd) {
  // The row [0, 6) and the range [4, 12) share [4, 6). Ranges that merely touch count as not
  // meeting.
  partFirst = std::max(first, from);
  partEnd = std::min(end, to);
  if (partFirst >= partEnd) partFirst = partEnd = -1;
}

bool startsWith(const String& text, const char* prefix) {
  return std::strncmp(text.text(), prefix, std::strlen(prefix)) == 0;
}

int rowBaseline(const ChatWin& chat, int row) {
  // In a window 100 high, row 0 has its baseline at 66 and row 1 at 50.
  return chat.height - kLowestBaseline - kRowStep * row;
}

int rowLeftOf(const ChatLineInfo& row, int character) {
  return kRowsLeft + kCharWidth * (character - row.first);
}

// The row under a window-local height; -1 above, below or between the rows.
int rowAt(const ChatWin& chat, int localY) {
  // A row's band reaches 3 pixels below its baseline. At height 100, heights 54 to 69 belong to
  // row 0 and 53 begins row 1. This has to agree with rowBaseline, or clicks land on the wrong
  // row.
  const int below = chat.height - kLowestBaseline + 3 - localY;
  if (localY < kTitleHeight || below < 0) return -1;
  const int row = below / kRowStep;
  return row < chatLineInfos.count ? row : -1;
}

// The character boundary nearest a window-local x in a row, within its line.
int characterAt(const ChatLineInfo& row, int localX) {
  const int length = g_chat.lines.data[row.line].length();
  // Subtracting 3 instead of the text's left edge of 7 shifts by half a character, which rounds to
  // the nearest boundary: x from 7 to 10 gives the row's first boundary and 11 the next. The clamp
  // is to the line, not the row, so a point right of the row can give a character of the following
  // row.
  return std::clamp((localX - 3) / kCharWidth + row.first, 0, length);
}

// The web address under a window-local point; -1 when none.
int linkRowAt(const ChatWin& chat, int localX, int localY) {
  const int index = rowAt(chat, localY);
  // Points left of the text are refused first, since the division below rounds toward zero and
  // would count them as the first character.
  if (index < 0 || localX < kRowsLeft) return -1;
  const ChatLineInfo& row = chatLineInfos.data[index];
  // Unlike characterAt, this finds the character under the point, not the nearest boundary.
  const int character = (localX - kRowsLeft) / kCharWidth + row.first;
  return row.urlFirst >= 0 && character >= row.urlFirst && character < row.urlEnd ? index : -1;
}

bool isInCell(const CaretWindow& cell, int localX, int localY) {
  return localX >= cell.x && localX < cell.x + cell.width && localY >= cell.y &&
         localY < cell.y + cell.height;
}

bool cellHasSelection(const CaretWindow& cell) {
  return cell.anchor >= 0 && cell.anchor != cell.caret;
}

uint32_t characterColor(const ChatLineInfo& row, int character) {
  // The order sets the priority: an address keeps its link colour even inside a notice or a name.
  if (row.urlFirst >= 0 && character >= row.urlFirst && character < row.urlEnd) return kLinkColor;
  if (row.notice) return kNoticeColor;
  if (row.textStart >= 0 && character < row.textStart) return row.own ? kOwnNameColor : kOtherNameColor;
  return row.own ? kOwnTextColor : kOtherTextColor;
}

void paintRow(ChatWin& chat, const ChatLineInfo& row, int baseline) {
  const Canvas c = chat.canvas();
  const String& line = g_chat.lines.data[row.line];
  // Drawn one character at a time because the colour can change anywhere within a row.
  for (int k = row.first; k < row.end; ++k)
    canvasDrawTextRange(c, line, k, k + 1, rowLeftOf(row, k), baseline, characterColor(row, k));
  if (row.urlFirst >= 0)
    canvasFillRect(c, rowLeftOf(row, row.urlFirst), baseline + 2, rowLeftOf(row, row.urlEnd), baseline + 3,
                   kLinkColor);
  // Inverts what is already on the canvas, so it has to follow the text and the underline.
  if (row.selectionFirst >= 0)
    canvasInvertRect(c, rowLeftOf(row, row.selectionFirst), baseline - 12, rowLeftOf(row, row.selectionEnd),
                     baseline + 4);
}

void paintFrame(ChatWin& chat) {
  const Canvas c = chat.canvas();
  const int w = chat.width, h = chat.height;
  // Clears the whole window first, so the frame must be painted before the rows and the cell.
  canvasFillRect(c, 0, 0, w, h, 0xFFFFFF);
  paintSkinGradient(&chat, 10, 0, 470, 0, 471, 0, w - 19, kTitleHeight);
  canvasBlendIcon(c, 0, 0, 461, 0, 10, kTitleHeight);
  canvasBlendIcon(c, w - 9, 0, 471, 0, 9, kTitleHeight);
  canvasDrawText(c, "Chat", 5, 16, 0);
  canvasFillRect(c, 0, kTitleHeight, 1, h, kBorderColor);
  canvasFillRect(c, w - 1, kTitleHeight, w, h, kBorderColor);
  canvasFillRect(c, 0, h - 1, w, h, kBorderColor);
}

void paintCell(ChatWin& chat) {
  const Canvas c = chat.canvas();
  const CaretWindow& cell = chat.inputCell;
  const int left = cell.x - 2, top = cell.y - 1, right = cell.x + cell.width + 1,
            bottom = cell.y + cell.height;
  canvasFillRect(c, left, top, right, top + 1, kBorderColor);
  canvasFillRect(c, left, bottom - 1, right, bottom, kBorderColor);
  canvasFillRect(c, left, top, left + 1, bottom, kBorderColor);
  canvasFillRect(c, right - 1, top, right, bottom, kBorderColor);
  chat.inputCell.drawText();
}

// The text of the chat selection: each line's selected part, joined by "\r\n".
String selectionText(const ChatWin& chat) {
  String text;
  // Works on the stored lines rather than the rows, so the copy also holds blanks skipped at row
  // starts and lines outside the window. A first line of -1 skips the loop and gives an empty
  // text; an empty line in the middle still adds its line break.
  for (int line = chat.selectionFirstLine; line >= 0 && line <= chat.selectionLastLine; ++line) {
    const String& whole = g_chat.lines.data[line];
    const int from = line == chat.selectionFirstLine ? chat.selectionFirstChar : 0;
    const int to = line == chat.selectionLastLine ? chat.selectionLastChar : whole.length();
    if (line > chat.selectionFirstLine) text += "\r\n";
    if (to > from) text += whole.substring(from, unsigned(to - from));
  }
  return text;
}

void markSelection(ChatWin& chat, ChatLineInfo& row) {
  // Cleared first, so a row that has left the selection loses its old mark.
  row.selectionFirst = row.selectionEnd = -1;
  if (chat.selectionFirstLine < 0 || row.line < chat.selectionFirstLine || row.line > chat.selectionLastLine)
    return;
  const int from = row.line == chat.selectionFirstLine ? chat.selectionFirstChar : 0;
  const int to =
      row.line == chat.selectionLastLine ? chat.selectionLastChar : g_chat.lines.data[row.line].length();
  overlap(row.first, row.end, from, to, row.selectionFirst, row.selectionEnd);
}

// Cuts one line into rows and appends them bottom row first.
void appendLineRows(int lineIndex, int perRow) {
  const String& line = g_chat.lines.data[lineIndex];
  const char* text = line.text();
  const int length = line.length();
  const int separator = line.findFrom(" : ", 0);
  // Worked out anew at each layout, so a change of the own nickname also recolours older lines.
  const bool own = beginsWithNickname(line, ownNickname());
  const int urlFirst = findUrlStart(line);
  const int urlEnd = urlFirst >= 0 ? findUrlEnd(line, urlFirst) : -1;
  const int before = chatLineInfos.count;
  // Blanks at the start of each row are dropped, and a line of nothing but blanks yields no row at
  // all.
  for (int first = 0;;) {
    while (first < length && isBlankOrControl(text[first])) ++first;
    if (first >= length) break;
    ChatLineInfo row;
    row.line = lineIndex;
    row.first = first;
    row.end = rowEnd(text, length, first, perRow);
    // Each row carries the bounds of the whole address beside its own part, so a click on one
    // piece of a wrapped address can open all of it.
    row.urlLineFirst = urlFirst;
    row.urlLineEnd = urlEnd;
    if (urlFirst >= 0) overlap(row.first, row.end, urlFirst, urlEnd, row.urlFirst, row.urlEnd);
    // Set on the line's first row only. In "Ann : hi" the separator is at 3, so textStart is 4:
    // the name and its blank take the name colour, and the text colour begins at the colon.
    row.textStart = chatLineInfos.count == before && separator >= 0 ? separator + 1 : -1;
    row.notice = separator < 0;
    row.own = own;
    chatLineInfos.append(row);
    first = row.end;
  }
  // The rows were cut from top to bottom, but the list runs from the lowest row up. Only this
  // line's rows are turned round.
  std::reverse(chatLineInfos.data + before, chatLineInfos.data + chatLineInfos.count);
}

// The own avatar moved by the typed line itself, before the server echoes it.
void placeOwnAvatar(const String& typed) {
  if (ownAvatar) placeAvatarByChat(*ownAvatar, typed);
}

void flashWhenInactive() {
  if (g_mainWindow && !g_mainWindow->isActive()) g_mainWindow->flashTaskBar();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Lines and the log

String chatLogPath() {
  return applicationDataPath.length() ? applicationDataPath + "chat.txt" : String();
}

void addChatLine(const String& text) {
  g_chat.lines.append(text);
  // A hidden window is not laid out here; placeChatWindow does that when it shows the window
  // again.
  if (g_chat.window && g_chat.window->shown) {
    g_chat.window->layOutRows();
    g_chat.window->paint();
  }
  flashWhenInactive();
  const String path = chatLogPath();
  if (!path.length()) return;
  FILE* log = std::fopen(path.text(), "a");
  if (!log) return;
  // The line break goes in front of the text, so the log's last line has no break after it. The
  // file is opened and closed for each line, which leaves nothing buffered between lines.
  std::fprintf(log, "\n%s", text.text());
  std::fclose(log);
}

void appendTimeStamp(String& text) {
  const std::time_t now = std::time(nullptr);
  std::tm gmt{};
  gmtime_r(&now, &gmt);
  char stamp[64];
  // tm_year counts from 1900 and tm_mon from 0, so a tm_mon of 2 prints as 03.
  std::snprintf(stamp, sizeof stamp, "%i/%.2i/%.2i %.2i:%.2i", gmt.tm_year + 1900, gmt.tm_mon + 1,
                gmt.tm_mday, gmt.tm_hour, gmt.tm_min);
  text += stamp;
  text += " GMT - ";
}

int findUrlStart(const String& line, int start) {
  int found = -1;
  for (const char* scheme : {"http://", "https://"}) {
    const int at = line.findFrom(scheme, start);
    if (at >= 0 && (found < 0 || at < found)) found = at;
  }
  return found >= 0 ? found : line.findFrom("www", start);
}

int findUrlEnd(const String& line, int urlStart) {
  // Punctuation straight after an address counts as part of it, and an address that runs to the
  // end of the line gives the line's length.
  int end = urlStart;
  while (end < line.length() && !isBlankOrControl(line.text()[end])) ++end;
  return end;
}

String webAddressToOpen(const String& address) {
  // The comparison is case-sensitive, and the empty result tells leftDown to open nothing.
  if (startsWith(address, "http://") || startsWith(address, "https://")) return address;
  if (startsWith(address, "www")) return String("http://") + address;
  return String();
}

// ---------------------------------------------------------------------------------------------
// Layout and painting

ChatWin::~ChatWin() {
  // The cell is a member of the window, so an entry left in the live list would point at a
  // destroyed object.
  removeLiveCallBack(&inputCell);
}

void ChatWin::layOutCell() {
  inputCell.x = 7;
  inputCell.y = height - 26;
  inputCell.width = width - 15;
  inputCell.height = 20;
  // Needs the new width, so it follows the lines that place the cell.
  inputCell.clampCaretAndScroll();
  // At the minimum height of 100 this gives (100 - 50) / 16 = 3 rows.
  visibleRows = std::max((height - 50) / kRowStep, 0);
}

void ChatWin::layOutRows() {
  chatLineInfos.resize(0);
  // A width of 400 gives (400 - 14) / 8 = 48 characters a row; at least 1 is kept so that cutting
  // a line always moves forward.
  const int perRow = std::max((width - 14) / kCharWidth, 1);
  for (int line = g_chat.lines.count - 1; line >= 0 && chatLineInfos.count < visibleRows; --line)
    appendLineRows(line, perRow);
  // The last line is appended whole and may overshoot. With the lowest row first, the cut removes
  // that line's upper rows.
  if (chatLineInfos.count > visibleRows) chatLineInfos.resize(visibleRows);
  for (int i = 0; i < chatLineInfos.count; ++i) markSelection(*this, chatLineInfos.data[i]);
}

void ChatWin::resize(int newWidth, int newHeight) {
  // If a left grip asks for a width of 380, width0 is 400 and x moves back by 20, which leaves the
  // right edge in place.
  const int width0 = std::max(newWidth, kMinWidth), height0 = std::max(newHeight, kMinHeight);
  // A left or top grip dragged past the minimum keeps the opposite edge where it was.
  if (grip && g_currentDrag == grip && (grip->edges & TugBorder::left)) x -= width0 - newWidth;
  if (grip && g_currentDrag == grip && (grip->edges & TugBorder::top)) y -= height0 - newHeight;
  ResizeableWindow::resize(width0, height0);
  layOutCell();
  layOutRows();
  // Without settings the new size is not recorded; placeChatWindow relies on this while it
  // restores a saved place.
  if (!settings) return;
  settings->chatSize.value = {float(width), float(height)};
  settings->chatPos.value = {float(x), float(y)};
}

void ChatWin::paint() {
  paintFrame(*this);
  for (int i = 0; i < chatLineInfos.count; ++i) paintRow(*this, chatLineInfos.data[i], rowBaseline(*this, i));
  paintCell(*this);
  finishPaint();
  // Comes last so that the caret goes onto the finished picture.
  if (inputCell.active) inputCell.refreshCaret();
}

// ---------------------------------------------------------------------------------------------
// Typing

void ChatWin::takeTyping() {
  // Removed before it is added, so repeated calls do not enter the cell twice.
  removeLiveCallBack(&inputCell);
  addLiveCallBack(&inputCell);
  inputCell.active = true;
}

void ChatWin::sendTypedLine() {
  // Copied first, because the cell is emptied below. Without a connection the line is not sent,
  // yet it still reaches placeOwnAvatar and the cell is cleared.
  const String typed = inputCell.text;
  if (typed.length() && sessionConnected) sendChat(typed);
  placeOwnAvatar(typed);
  inputCell.text = String();
  inputCell.caret = inputCell.anchor = inputCell.firstVisible = 0;
  paint();
}

void ChatWin::CWTextCell::onChar(int code) {
  if (code == kEnter) return chat->sendTypedLine();
  CaretWindow::onChar(code);
}

void ChatWin::onActivate() {
  takeTyping();
}

void ChatWin::onClose() {
  inputCell.active = false;
  removeLiveCallBack(&inputCell);
}

// ---------------------------------------------------------------------------------------------
// Selection and copy

void ChatWin::selectChat(int fromLine, int fromChar, int toLine, int toChar) {
  // A drag upward ends before its anchor: from (5, 3) to (2, 7) is stored as first (2, 7) and last
  // (5, 3). The loops over the selection rely on this order.
  if (fromLine > toLine || (fromLine == toLine && fromChar > toChar)) {
    std::swap(fromLine, toLine);
    std::swap(fromChar, toChar);
  }
  selectionFirstLine = fromLine;
  selectionFirstChar = fromChar;
  selectionLastLine = toLine;
  selectionLastChar = toChar;
  selectedText = selectionText(*this);
  for (int i = 0; i < chatLineInfos.count; ++i) markSelection(*this, chatLineInfos.data[i]);
}

void ChatWin::clearChatSelection() {
  // A first line of -1 is enough to mean no selection, so the character positions may keep old
  // values.
  selectionFirstLine = selectionLastLine = -1;
  selectedText = String();
  for (int i = 0; i < chatLineInfos.count; ++i) markSelection(*this, chatLineInfos.data[i]);
}

void ChatWin::copyText(bool cut) {
  // A selection in the cell goes first. Cutting applies to the cell alone: chat lines are only
  // copied, and with nothing selected the clipboard keeps its content.
  if (cellHasSelection(inputCell)) return inputCell.copySelection(cut);
  if (selectedText.length())
    setClipboardText(std::string(selectedText.text(), size_t(selectedText.length())));
}

// ---------------------------------------------------------------------------------------------
// Mouse

bool ChatWin::leftDown(int clientX, int clientY) {
  if (!contains(clientX, clientY)) return false;
  // A press on a border grip goes to the base class before the content is looked at, so resizing
  // cannot start a selection or open an address.
  if (grip) return ResizeableWindow::leftDown(clientX, clientY);
  bringWindowToFront(this);
  const int localX = clientX - x, localY = clientY - y;
  selecting = false;
  if (isInCell(inputCell, localX, localY)) {
    takeTyping();
    clearChatSelection();
    inputCell.pressAt(clientX);
    return true;
  }
  const int link = linkRowAt(*this, localX, localY);
  if (link >= 0) {
    const ChatLineInfo& row = chatLineInfos.data[link];
    const String& line = g_chat.lines.data[row.line];
    // Takes the address from the line's bounds, not the row's, so an address wrapped over two rows
    // opens complete from either.
    const String address =
        webAddressToOpen(line.substring(row.urlLineFirst, unsigned(row.urlLineEnd - row.urlLineFirst)));
    if (address.length()) openWebAddress(address);
    return true;
  }
  const int index = rowAt(*this, localY);
  if (index >= 0) {
    const ChatLineInfo& row = chatLineInfos.data[index];
    const String& line = g_chat.lines.data[row.line];
    // A single press gives an empty selection that a drag then extends; a double click widens it
    // both ways to the nearest blanks.
    int from = characterAt(row, localX), to = from;
    if (isDoubleClick()) {
      while (from > 0 && !isBlankOrControl(line.text()[from - 1])) --from;
      while (to < line.length() && !isBlankOrControl(line.text()[to])) ++to;
    }
    // The anchor is the start of the word after a double click, so a following drag extends from
    // there.
    anchorLine = row.line;
    anchorChar = from;
    selectChat(row.line, from, row.line, to);
    selecting = true;
    paint();
  }
  // Both kinds of drag start here, and moveTo tells them apart by the selecting flag.
  startDrag();
  return true;
}

bool ChatWin::mouseMove(int clientX, int clientY) {
  return mouseMoveAllGrips(clientX, clientY);
}

void ChatWin::mouseMoveLocal(int localX, int localY) {
  if (linkRowAt(*this, localX, localY) >= 0) setMainCursor(SystemCursor::hand);
}

void ChatWin::moveTo(int mouseX, int mouseY) {
  if (!selecting) {
    dragWindowBy(*this, *this, mouseX, mouseY);
    if (settings) settings->chatPos.value = {float(x), float(y)};
    return;
  }
  if (chatLineInfos.count == 0) return;
  // Held at the title's lower edge, so a mouse above the window still selects up to the top rows.
  const int localY = std::max(mouseY - y, kTitleHeight);
  int index = rowAt(*this, localY);
  // Below the lowest row the selection goes to row 0, above the highest to the last entry, so
  // dragging out of the text keeps extending it.
  if (index < 0) index = localY > height - kLowestBaseline ? 0 : chatLineInfos.count - 1;
  const ChatLineInfo& row = chatLineInfos.data[index];
  selectChat(anchorLine, anchorChar, row.line, characterAt(row, mouseX - x));
  paint();
}

void ChatWin::release(int mouseX, int mouseY) {
  selecting = false;
  ResizeableWindow::release(mouseX, mouseY);
}

// ---------------------------------------------------------------------------------------------
// Place

namespace {

// A coordinate past the far edge of the view comes back 100 pixels from that edge.
int keepInside(int position, int viewSize) {
  // In a view 800 wide, 900 comes back as 700; a view narrower than 100 gives 0.
  if (position < 0) return 0;
  if (position > viewSize - 1) return viewSize - 100 < 0 ? 0 : viewSize - 100;
  return position;
}

}  // namespace

void placeChatWindow(OpenNetFile& settings, int viewWidth, int viewHeight) {
  if (!g_chat.window) g_chat.window = Ptr<ChatWin>(new ChatWin());
  ChatWin& chat = *g_chat.window;
  // Dropped before sizing, because resize writes the window's current place into the settings and
  // would overwrite the saved place before it is read below.
  chat.settings = Ptr<OpenNetFile>();
  const int width = int(settings.chatSize.value.x), height = int(settings.chatSize.value.y);
  if (width != chat.width || height != chat.height) chat.resize(width, height);
  chat.x = int(settings.chatPos.value.x);
  chat.y = int(settings.chatPos.value.y);
  // Only the right edge is checked for x, so a window saved partly off the left side stays there;
  // y is limited at both ends.
  if (chat.x > viewWidth - 1) chat.x = keepInside(chat.x, viewWidth);
  chat.y = keepInside(chat.y, viewHeight);
  // Repeated even after a resize, since resize is skipped when the size is unchanged and new lines
  // may have arrived meanwhile.
  chat.layOutCell();
  chat.layOutRows();
  // Refers to the caller's object itself, so later moves and resizes are written straight into it.
  chat.settings = Ptr<OpenNetFile>(&settings);
  showWindowOnTop(&chat);
  chat.takeTyping();
}

bool ChatWin::rightDown(int clientX, int clientY) {
  // The menu is reached through the operations table, so this code needs no direct link to the
  // editor's menus.
  return layerOperation(g_layerOperations.openChatMenu)(*this, clientX, clientY);
}
