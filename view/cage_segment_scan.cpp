/*
 * Steps a scan over cage lines and filters its segments by the back-face toggle and the
 * highlighting of their end points.
 */
#include "view/cage_segment_scan.h"

#include "core/edit_mode.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "view/tool_seams.h"

bool backfaceSelecting() {
  return currentScene && (currentScene->mode.value & kBackfaceSelectModeBit);
}

bool segmentOfferedToPreview(NurbsPatch& patch, int i, int b) {
  if (!backfaceSelecting()) return true;
  return isCagePointHighlighted(patch, i) || isCagePointHighlighted(patch, b);
}

// Seven quadratic lines are visited as 0, 1, 3, 5, 6.
int nextScannedLine(int r, int count, bool quadratic) {
  return quadratic && r >= 1 && r < count - 2 ? r + 2 : r + 1;
}
