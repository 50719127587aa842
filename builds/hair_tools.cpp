/*
 * Carries out the hair tool nodes' buttons and field edits, and edits a lock's border and region
 * lists. The node handlers hand their work to runOptionAction, while the border and region edits
 * read the shared hairEditing() state for the edited lock, the selected point and the region
 * flags.
 */
#include "builds/hair_tools.h"

#include "builds/hair.h"
#include "core/debug_log.h"
#include "nodes/option_tools.h"
#include "nurbs/nurbs_patch.h"

void Region::setBorderPoint(const Vec2<float>& value) {
  HairEditing& editing = hairEditing();
  Lock* lock = editing.regionLock.get();
  if (!lock) return;
  borderPoint.value = value;
  lock->border.value[unsigned(editing.selectedBorderPoint)] = value;
}

void Seed::press(const bool&) {
  runOptionAction(this, OptionAction::seedStrands, "Seed ok");
}

void InsertLock::press(const bool&) {
  runOptionAction(this, OptionAction::insertLock, "InsertLock ok");
}

void RingletGenerator::update() {
  runOptionAction(this, OptionAction::layOutRinglet, "RingletGenerator");
}

namespace {

// The corners go row by row, so indices 0, 1, 3, 2 run round the square.
void appendCorners(M_<Vec2<float>>& border) {
  for (const Vec2<float>& corner :
       {Vec2<float>{0, 0}, Vec2<float>{1, 0}, Vec2<float>{0, 1}, Vec2<float>{1, 1}})
    border.append(corner);
}

}  // namespace

void addBorderPoint(Lock& lock) {
  const HairEditing& editing = hairEditing();
  if (Lock* edited = editing.regionLock.get()) {
    M_<Vec2<float>>& border = edited->border.value;
    if (border.count == 0) {
      appendCorners(border);
    } else {
      const int b = editing.selectedBorderPoint;
      // The conditional yields a copy, so the append does not read from the array it is growing.
      border.append(b >= 0 && b < border.count ? border.data[b] : Vec2<float>{0, 0});
    }
  } else if (lock.border.value.count == 0) {
    appendCorners(lock.border.value);
  }
  lock.showAid();
}

void deleteSelectedRegions(Lock& lock) {
  HairEditing& editing = hairEditing();
  M_<int>& region = lock.region.value;
  M_<int> kept;
  int n = 4;        // the corner count of the polygons being read
  int written = 4;  // the corner count the kept list stands at
  int polygon = 0;
  bool countBefore = false;  // a count entry directly precedes the polygon
  for (int i = 0; i < region.count;) {
    if (region.data[i] < 0) {
      n = -region.data[i];
      countBefore = true;
      ++i;
      continue;
    }
    // A polygon cut short by the end of the list is not a polygon: it goes.
    if (n <= 0 || i + n > region.count) break;
    // Polygons beyond the end of the flag list count as not selected.
    const bool selected =
        polygon < editing.selectedRegionFlags.count && editing.selectedRegionFlags.data[polygon];
    if (!selected) {
      // When a dropped polygon took its -3 entry along, n is 3 and written still 4, so the next
      // kept polygon gets the entry.
      if (countBefore || n != written) kept.append(-n);
      written = n;
      for (int k = 0; k < n; ++k) kept.append(region.data[i + k]);
    }
    countBefore = false;
    i += n;
    ++polygon;
  }
  region = kept;
  // The flags go by polygon number, and those numbers shift once polygons are dropped.
  editing.selectedRegionFlags.resize(0);
  lock.showAid();
}
