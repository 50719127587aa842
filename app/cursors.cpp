/*
 * Builds the program's cursors in memory and decides which one the main window shows. A drawn
 * cursor starts as a 32 x 32 mask into which the cross-hair and one badge are marked; colour()
 * turns the mask into pixels and loadCursorTable makes a Cursor from them. The cursors live in one
 * table that is null before loading and after release, so a lookup may give null. showMainCursor
 * records its choice in g_classCursor and skips work when nothing changes.
 */
#include "app/cursors.h"

#include <array>
#include <cstdlib>
#include <memory>

#include "core/editor_state.h"
#include "platform/window.h"
#include "render/renderer.h"
#include "ui/window.h"

ShellCursorState g_shellCursor;
EDITOR_STATE(g_shellCursor)

namespace {

constexpr int kSize = kDrawnCursorSize;
constexpr int kHot = 15;
constexpr int kDrawnCount = kLastDrawnCursor - kFirstDrawnCursor + 1;

// The badge drawn beside the cross-hair, one for each drawn cursor from 102.
enum class Badge {
  none, square, ring, plus, minus, cross, disc, bigRing, upDown, leftRight, fourWays,
  turn, triangle, pen, twoSquares, twoRings, dots, bar,
};
// Indexed by id - 102, so the order here fixes which picture an id gets: 105 takes entry 3, plus.
// An entry left out at the end would silently become Badge::none, the zero value.
constexpr Badge kBadges[kDrawnCount] = {
    Badge::none,   Badge::square,     Badge::ring,     Badge::plus,     Badge::minus, Badge::cross,
    Badge::disc,   Badge::bigRing,    Badge::upDown,   Badge::leftRight, Badge::fourWays, Badge::turn,
    Badge::triangle, Badge::pen,      Badge::twoSquares, Badge::twoRings, Badge::dots,  Badge::bar,
};

using Mask = std::array<bool, kSize * kSize>;

void mark(Mask& mask, int x, int y) {
  // Drops points outside the image, so the shapes below need no clipping of their own. Pixels are
  // stored row by row: (24, 17) is at 17 * 32 + 24 = 568.
  if (x >= 0 && y >= 0 && x < kSize && y < kSize) mask[y * kSize + x] = true;
}

void line(Mask& mask, int x0, int y0, int x1, int y1) {
  // One point for each step along the longer axis leaves no holes in a slanted line: (21, 20) to
  // (24, 17) takes 3 steps and marks (21, 20), (22, 19), (23, 18) and (24, 17). When both ends are
  // the same, steps is 0 and the tests below avoid dividing by it.
  int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  for (int i = 0; i <= steps; ++i)
    mark(mask, x0 + (steps ? (x1 - x0) * i / steps : 0), y0 + (steps ? (y1 - y0) * i / steps : 0));
}

void box(Mask& mask, int x0, int y0, int x1, int y1, bool filled) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (filled || y == y0 || y == y1 || x == x0 || x == x1) mark(mask, x, y);
}

void circle(Mask& mask, int cx, int cy, int radius, bool filled) {
  for (int y = -radius - 1; y <= radius + 1; ++y)
    for (int x = -radius - 1; x <= radius + 1; ++x) {
      int d = x * x + y * y;
      // Squared distances keep the test in integers. For radius 4 a disc takes d up to 16 and a
      // ring only 10 to 16, so the point (3, 0) with d = 9 stays open.
      bool inside = d <= radius * radius;
      bool onEdge = inside && d > (radius - 1) * (radius - 1);
      if (filled ? inside : onEdge) mark(mask, cx + x, cy + y);
    }
}

void arrowHeads(Mask& mask, bool vertical, bool horizontal) {
  constexpr int c = 24;
  if (vertical) {
    line(mask, c, 17, c, 31);
    line(mask, c - 3, 20, c, 17), line(mask, c + 3, 20, c, 17);
    line(mask, c - 3, 28, c, 31), line(mask, c + 3, 28, c, 31);
  }
  if (horizontal) {
    line(mask, 17, c, 31, c);
    line(mask, 20, c - 3, 17, c), line(mask, 20, c + 3, 17, c);
    line(mask, 28, c - 3, 31, c), line(mask, 28, c + 3, 31, c);
  }
}

void drawBadge(Mask& mask, Badge badge) {
  switch (badge) {
    case Badge::none: break;
    case Badge::square: box(mask, 20, 20, 27, 27, true); break;
    case Badge::ring: circle(mask, 24, 24, 4, false); break;
    case Badge::plus: line(mask, 24, 19, 24, 29), line(mask, 19, 24, 29, 24); break;
    case Badge::minus: line(mask, 19, 24, 29, 24); break;
    case Badge::cross: line(mask, 20, 20, 28, 28), line(mask, 20, 28, 28, 20); break;
    case Badge::disc: circle(mask, 24, 24, 4, true); break;
    case Badge::bigRing: circle(mask, 24, 24, 6, false); break;
    case Badge::upDown: arrowHeads(mask, true, false); break;
    case Badge::leftRight: arrowHeads(mask, false, true); break;
    case Badge::fourWays: arrowHeads(mask, true, true); break;
    case Badge::turn:
      circle(mask, 24, 24, 5, false);
      line(mask, 29, 20, 29, 24), line(mask, 26, 22, 29, 24);
      break;
    case Badge::triangle:
      for (int y = 0; y <= 8; ++y) line(mask, 24 - y / 2, 20 + y, 24 + y / 2, 20 + y);
      break;
    case Badge::pen: line(mask, 19, 29, 29, 19), line(mask, 20, 29, 29, 20), box(mask, 18, 28, 19, 29, true); break;
    case Badge::twoSquares: box(mask, 18, 18, 24, 24, false), box(mask, 22, 22, 28, 28, false); break;
    case Badge::twoRings: circle(mask, 21, 24, 3, false), circle(mask, 27, 24, 3, false); break;
    case Badge::dots:
      for (int y = 19; y <= 29; y += 5)
        for (int x = 19; x <= 29; x += 5) box(mask, x, y, x + 1, y + 1, true);
      break;
    case Badge::bar: box(mask, 19, 22, 29, 26, true); break;
  }
}

// The cross-hair with a gap around the hot spot, so the point under it stays visible.
void crossHair(Mask& mask) {
  // The four arms cover 2 to 12 and 18 to 28, eleven pixels each.
  line(mask, kHot, 2, kHot, kHot - 3);
  line(mask, kHot, kHot + 3, kHot, 28);
  line(mask, 2, kHot, kHot - 3, kHot);
  line(mask, kHot + 3, kHot, 28, kHot);
  mark(mask, kHot, kHot);
}

// Black strokes with a white rim, so the cursor shows on light and dark backgrounds alike.
std::vector<uint32_t> colour(const Mask& mask) {
  std::vector<uint32_t> pixels(kSize * kSize, 0);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      if (mask[y * kSize + x]) {
        pixels[y * kSize + x] = 0xFF000000u;
        continue;
      }
      // The rim is looked up in the mask, not in the pixels already painted, so white never
      // spreads further than one pixel from a stroke. A pixel with no marked neighbour stays 0,
      // fully transparent.
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          int nx = x + dx, ny = y + dy;
          if (nx >= 0 && ny >= 0 && nx < kSize && ny < kSize && mask[ny * kSize + nx]) pixels[y * kSize + x] = 0xFFFFFFFFu;
        }
    }
  return pixels;
}

struct CursorTable {
  std::unique_ptr<Cursor> system[kSystemCursorCount];
  std::unique_ptr<Cursor> drawn[kDrawnCount];
};

std::unique_ptr<CursorTable>& cursorTable() {
  static std::unique_ptr<CursorTable> table;
  return table;
}

// Null for an id outside both ranges, for a table not loaded and for a cursor that could not be
// made.
Cursor* cursorOf(int id) {
  CursorTable* table = cursorTable().get();
  if (!table) return nullptr;
  if (id >= 0 && id < kSystemCursorCount) return table->system[id].get();
  if (id >= kFirstDrawnCursor && id <= kLastDrawnCursor) return table->drawn[id - kFirstDrawnCursor].get();
  return nullptr;
}

}  // namespace

std::vector<uint32_t> drawnCursorImage(int id) {
  if (id < kFirstDrawnCursor || id > kLastDrawnCursor) return {};
  Mask mask{};
  crossHair(mask);
  drawBadge(mask, kBadges[id - kFirstDrawnCursor]);
  return colour(mask);
}

void loadCursorTable() {
  auto table = std::make_unique<CursorTable>();
  for (int id = 0; id < kSystemCursorCount; ++id) table->system[id] = Cursor::system(static_cast<SystemCursor>(id));
  static constexpr int kLoadOrder[] = {102, 103, 104, 105, 106, 119, 107, 108, 109,
                                       110, 111, 112, 113, 114, 115, 116, 117, 118};
  // The order decides only when each cursor is made; its picture and its slot both follow from id
  // - 102.
  for (int id : kLoadOrder) {
    std::vector<uint32_t> image = drawnCursorImage(id);
    table->drawn[id - kFirstDrawnCursor] = Cursor::fromImage(image.data(), kSize, kSize, kHot, kHot);
  }
  cursorTable() = std::move(table);
  g_current3DCursor = kViewCursor;
}

void releaseCursorTable() { cursorTable().reset(); }

bool cursorLoaded(int id) { return cursorOf(id) != nullptr; }

void showMainCursor(int id) {
  if (id < kSystemCursorCount) {
    // A matching g_currentCursor is not enough: while a drawn cursor is up, the system shape has
    // to be set again.
    if (!g_drawnCursorShown && static_cast<int>(g_currentCursor) == id) return;
    setMainCursor(static_cast<SystemCursor>(id));
    g_classCursor = id;
    return;
  }
  if (g_drawnCursorShown && g_classCursor == id) return;
  if (Cursor* cursor = cursorOf(id); cursor && g_mainWindow) cursor->makeCurrent();
  // Recorded even when no cursor could be made current, so a repeated call with this id returns
  // early.
  g_drawnCursorShown = true;
  g_classCursor = id;
}

void setWindowCursor(int id) {
  g_current3DCursor = id;
  showMainCursor(id);
}
