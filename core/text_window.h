#pragma once

// A scene text read from its file one window at a time, so that a large file
// is never held whole while the nodes it describes are built.
//
// The window is the String the readers are given: it holds the file's bytes
// from offset() on. Readers call slideTextWindow where they hold no position
// into the text but pos (between list elements, fields and statements). When
// little text is left in front of pos there, the text behind pos is dropped,
// more is read from the file, and pos then counts from the new front.
// Positions compared across such a point go through textOffset.
//
// A reader that comes nearer than the margin to the window's end before the
// next slide may have read a value cut short by it; that slide throws
// TextWindowOverrun, and the file has to be read again in one window.

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "core/string.h"
#include "core/values.h"

// Where the text comes from.
class TextSource {
 public:
  virtual ~TextSource() = default;
  // Up to n next bytes into destination; answers how many (0 at the end). A
  // damaged source throws.
  virtual unsigned readInto(char* destination, unsigned n) = 0;
  // The length the source will give, as far as it is known before reading
  // (0 when it is not); only a hint.
  virtual std::uint64_t lengthHint() const { return 0; }
};

// A load holds the scene's arrays and one window of its text at its peak: the window stays small
// beside a large scene, while a slide still reads three times what it moves.
struct TextWindowSizes {
  unsigned window = 4u << 20;     // a slide reads until the window holds this
  unsigned lookahead = 1u << 20;  // a slide happens with less than this left
  unsigned margin = 4096;         // a read this near the end may have been cut
};
class TextWindow;

// How scene text is being read (editor state: the loaders' run).
struct SceneReadState {
  TextWindowSizes textWindowSizes;
  // Read by slideTextWindow: the text of the innermost window, and the position from which it
  // slides.
  const String* windowText = nullptr;
  int windowSlidePoint = INT_MAX;
  TextWindow* innermostWindow = nullptr;  // not owned
  // core/file_urls.h.
  std::vector<std::string> filesBeingRead;
  // core/read_budget.h: the budget and the reads it watches.
  std::uint64_t readMemoryBudget = 0;
  int readDepth = 0;
  std::uint64_t residentAtStart = 0;
  std::uint64_t textBytesRead = 0;
  unsigned nodesSinceCheck = 0;
  // core/scene_text.h.
  Color3f commentBackgroundColor{1, 1, 1};
  bool collapseNextNode = false;
};
extern SceneReadState g_sceneRead;

inline auto& g_textWindowSizes = g_sceneRead.textWindowSizes;

struct TextWindowOverrun {};

// Positions are ints: a window never holds more than this many bytes, and a
// source that would need more throws TextWindowTooLarge.
constexpr unsigned kMaxWindowLength = 0x7FFF0000u;
struct TextWindowTooLarge {};

class TextWindow {
 public:
  // Makes text the window onto source and reads the first window, or the
  // whole source when whole is set. Windows nest: the one made last is the
  // one readers slide, until it goes.
  TextWindow(String& text, TextSource& source, bool whole);
  ~TextWindow();
  TextWindow(const TextWindow&) = delete;
  TextWindow& operator=(const TextWindow&) = delete;

  // Whether the source has been read to its end.
  bool readToEnd() const { return atEnd_; }
  // Whether text has been dropped from the front.
  bool slid() const { return offset_ > 0; }
  long long offset() const { return offset_; }
  // Appends ending behind the source's last byte: now if it has been read to
  // its end, else when it is.
  void appendAtEnd(const char* ending);
  // Throws TextWindowOverrun when pos lies so near the end of a window that
  // does not reach the end of the source that a read there may have been cut.
  void requireRoomAt(int pos) const;
  void slide(int& pos);

 private:
  void reserveWhole();
  void fill(unsigned upTo);
  void updateSlidePoint() const;

  String& text_;
  TextSource& source_;
  const char* ending_ = nullptr;
  long long offset_ = 0;
  bool atEnd_ = false;
  TextWindow* outer_;
};

inline auto& g_windowText = g_sceneRead.windowText;
inline auto& g_windowSlidePoint = g_sceneRead.windowSlidePoint;
void slideInnermostWindow(int& pos);

inline void slideTextWindow(const String& text, int& pos) {
  if (pos >= g_windowSlidePoint && &text == g_windowText) slideInnermostWindow(pos);
}

// pos as a position in the whole text: it differs from pos once the text is a
// window that has slid.
long long textOffset(const String& text, int pos);
