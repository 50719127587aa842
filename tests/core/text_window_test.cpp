/*
 * Runs a text window over long numbered texts and checks that the short stretch it keeps stays
 * true to the whole. The sources deliver their text in small pieces, while slideTextWindow moves
 * the stretch and rewrites the reader's position, so textOffset is what ties a position back to
 * the full text. The window in use is found through globals such as g_windowText and
 * g_windowSlidePoint, so the tests also follow what nested windows and failed constructions leave
 * in them.
 */
#include "core/text_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "tests/core/small_windows.h"

namespace {

// Hands out its text a few bytes at a time, as a file may.
class PieceSource : public TextSource {
 public:
  explicit PieceSource(std::string text, unsigned piece = 7) : text_(std::move(text)), piece_(piece) {}
  unsigned readInto(char* destination, unsigned n) override {
    // The smallest of the three limits wins, and once the text is used up the remainder is 0, so
    // the source then returns 0 bytes.
    unsigned count = std::min({n, piece_, unsigned(text_.size() - at_)});
    std::memcpy(destination, text_.data() + at_, count);
    at_ += count;
    return count;
  }

 private:
  std::string text_;
  unsigned piece_;
  size_t at_ = 0;
};

// A window of 64 bytes, sliding with less than 16 left, onto a text.
struct SmallWindowOnText {
  explicit SmallWindowOnText(std::string whole, bool readWhole = false)
      : source(std::move(whole)), window(text, source, readWhole) {}
  // Members are built in declaration order: the sizes must be in force, and source and text must
  // exist, before the window's constructor fills the text.
  SmallTextWindows sizes{64, 16, 4};
  PieceSource source;
  String text;
  TextWindow window;
};

std::string numberedText(int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

TEST(TextWindow, SlidingKeepsEveryByteWhereItsOffsetSays) {
  const std::string whole = numberedText(200);
  SmallWindowOnText on(whole);
  String& text = on.text;
  TextWindow& window = on.window;
  // Pieces of 7 bytes make 63 after nine reads, so filling the window takes at least ten.
  EXPECT_EQ(text.length(), 64);
  int pos = 0;
  int longest = 0;
  for (;;) {
    slideTextWindow(text, pos);
    long long at = textOffset(text, pos);
    if (at >= (long long)whole.size()) break;
    ASSERT_EQ(text.text()[pos], whole[size_t(at)]) << "at " << at;
    longest = std::max(longest, text.length());
    ++pos;
  }
  EXPECT_TRUE(window.readToEnd());
  EXPECT_TRUE(window.slid());
  // The text may outgrow the 64 bytes by at most one piece of 7.
  EXPECT_LE(longest, 64 + 7);
  window.appendAtEnd("]");
  EXPECT_EQ(text.text()[text.length() - 1], ']');
}

TEST(TextWindow, TheEndingComesBehindTheLastByteWhenTheSourceEnds) {
  const std::string whole = numberedText(50);
  SmallWindowOnText on(whole);
  String& text = on.text;
  TextWindow& window = on.window;
  window.appendAtEnd("]");
  // The ending is only kept for later here, since the source still has text to give.
  EXPECT_NE(text.text()[text.length() - 1], ']');
  int pos = 0;
  std::string seen;
  // The extra 1 lets the loop read the "]" behind the last byte of the source.
  while (textOffset(text, pos) < (long long)whole.size() + 1) {
    slideTextWindow(text, pos);
    seen += text.text()[pos++];
  }
  EXPECT_EQ(seen, whole + "]");
}

TEST(TextWindow, AReadNearTheEndOfAWindowAsksForTheWholeText) {
  SmallWindowOnText on(numberedText(50));
  String& text = on.text;
  TextWindow& window = on.window;
  EXPECT_NO_THROW(window.requireRoomAt(text.length() - 5));
  // With 64 bytes held, position 59 leaves 5 and passes, while position 60 leaves 4 and throws.
  int pos = text.length() - 4;
  EXPECT_THROW(window.requireRoomAt(pos), TextWindowOverrun);
  EXPECT_THROW(slideTextWindow(text, pos), TextWindowOverrun);
}

TEST(TextWindow, AWholeWindowHoldsEverythingAndNeverSlides) {
  const std::string whole = numberedText(50);
  SmallWindowOnText on(whole, true);
  String& text = on.text;
  TextWindow& window = on.window;
  EXPECT_EQ(std::string(text.text()), whole);
  int pos = text.length() - 1;
  slideTextWindow(text, pos);
  EXPECT_EQ(pos, text.length() - 1);
  EXPECT_NO_THROW(window.requireRoomAt(pos));
  window.appendAtEnd("]");
  EXPECT_EQ(std::string(text.text()), whole + "]");
}

TEST(TextWindow, OnlyTheInnermostWindowsTextSlides) {
  SmallTextWindows sizes(64, 16, 4);
  PieceSource outerSource(numberedText(50));
  String outerText;
  TextWindow outer(outerText, outerSource, false);
  String other = numberedText(20).c_str();
  // Position 60 would leave under 16 of 64 bytes, yet this string belongs to no window and its
  // position must stay.
  int otherPos = 60;
  slideTextWindow(other, otherPos);
  EXPECT_EQ(otherPos, 60);
  {
    PieceSource innerSource(numberedText(50));
    String innerText;
    TextWindow inner(innerText, innerSource, false);
    int outerPos = 50;
    slideTextWindow(outerText, outerPos);
    EXPECT_EQ(outerPos, 50);
    EXPECT_FALSE(outer.slid());
  }
  int outerPos = 50;
  slideTextWindow(outerText, outerPos);
  // Position 50 leaves 14 bytes, fewer than 16, so the text slides: the position becomes 0 and its
  // offset is still 50.
  EXPECT_EQ(outerPos, 0);
  EXPECT_EQ(textOffset(outerText, outerPos), 50);
}

// A source whose stream is damaged from its first byte.
class DamagedSource : public TextSource {
 public:
  unsigned readInto(char*, unsigned) override { throw 1; }
};

// The text dies when this function returns, so a g_windowText still pointing at it would dangle.
void failToOpenAWindow() {
  DamagedSource damaged;
  String text;
  EXPECT_THROW(TextWindow(text, damaged, false), int);
}

TEST(TextWindow, ASourceFailingAtOnceLeavesNoWindowBehind) {
  SmallTextWindows sizes(64, 16, 4);
  failToOpenAWindow();
  EXPECT_EQ(g_windowText, nullptr);
  {
    PieceSource source(numberedText(50));
    String text;
    TextWindow window(text, source, false);
    EXPECT_EQ(g_windowText, &text);
  }
  EXPECT_EQ(g_windowText, nullptr);
  EXPECT_EQ(g_windowSlidePoint, INT_MAX);
}

}  // namespace
