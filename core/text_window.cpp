#include "core/text_window.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "core/editor_state.h"
#include "core/read_budget.h"
#include "platform/memory_advice.h"

SceneReadState g_sceneRead;
EDITOR_STATE(g_sceneRead)

namespace {

// The window is filled in pieces this large: large enough for a source to
// read straight into it, small enough that a short file does not make it
// reserve much more room than it needs.
constexpr unsigned kReadPiece = 4u << 20;

}  // namespace

TextWindow::TextWindow(String& text, TextSource& source, bool whole)
    : text_(text), source_(source), outer_(g_sceneRead.innermostWindow) {
  text_ = "";
  if (whole) reserveWhole();
  // A source that fails at once leaves no window behind.
  fill(whole ? UINT_MAX : g_textWindowSizes.window);
  g_sceneRead.innermostWindow = this;
  updateSlidePoint();
}

TextWindow::~TextWindow() {
  g_sceneRead.innermostWindow = outer_;
  if (outer_) {
    outer_->updateSlidePoint();
  } else {
    g_windowText = nullptr;
    g_windowSlidePoint = INT_MAX;
  }
}

// Room for the whole text at once, with large pages behind it, so that a big
// file is neither copied as the text grows nor mapped a small page at a time.
void TextWindow::reserveWhole() {
  const std::uint64_t length = source_.lengthHint();
  if (length == 0 || length >= kMaxWindowLength) return;
  text_.reserve(unsigned(length) + 2);
  adviseLargePages(text_.text(), text_.capacity());
}

void TextWindow::fill(unsigned upTo) {
  upTo = std::min(upTo, kMaxWindowLength);
  while (!atEnd_ && unsigned(text_.length()) < upTo) {
    unsigned room = std::min(kReadPiece, upTo - unsigned(text_.length()));
    unsigned got = text_.appendFilled(room, [&](char* destination, unsigned n) {
      return source_.readInto(destination, n);
    });
    if (got == 0) atEnd_ = true;
    countTextReadForBudget(got);
    checkReadMemory();
  }
  if (!atEnd_ && unsigned(text_.length()) >= kMaxWindowLength) throw TextWindowTooLarge{};
  if (atEnd_ && ending_) text_ += std::exchange(ending_, nullptr);
}

void TextWindow::updateSlidePoint() const {
  g_windowText = &text_;
  int slideFrom = text_.length() - int(g_textWindowSizes.lookahead);
  g_windowSlidePoint = atEnd_ ? INT_MAX : std::max(slideFrom, 0);
}

void TextWindow::appendAtEnd(const char* ending) {
  ending_ = ending;
  if (atEnd_) fill(0);
}

void TextWindow::requireRoomAt(int pos) const {
  if (!atEnd_ && pos >= text_.length() - int(g_textWindowSizes.margin)) throw TextWindowOverrun{};
}

void TextWindow::slide(int& pos) {
  if (atEnd_) return;
  requireRoomAt(pos);
  text_.eraseFront(unsigned(pos));
  offset_ += pos;
  pos = 0;
  fill(g_textWindowSizes.window);
  updateSlidePoint();
}

void slideInnermostWindow(int& pos) {
  if (g_sceneRead.innermostWindow) g_sceneRead.innermostWindow->slide(pos);
}

long long textOffset(const String& text, int pos) {
  if (g_sceneRead.innermostWindow && &text == g_windowText) return g_sceneRead.innermostWindow->offset() + pos;
  return pos;
}
