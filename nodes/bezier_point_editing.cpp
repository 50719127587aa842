#include "nodes/bezier_point_editing.h"

#include "platform/message_box.h"

bool selectedPointMayToggleFix(int selected, int pointCount) {
  if (selected >= 1 && selected <= pointCount - 2) return true;
  showMessage("you can not unfix a control point that is the first or last control point",
              messageOk | messageIconInformation);
  return false;
}

void followFixToggle(M_<int>& segmentBands, const M_<bool>& fix, int b) {
  if (b < 0 || b >= fix.count) return;
  int before = 0;  // the segment b starts, or the one after the segment b lies in
  for (int i = 0; i < b; ++i) before += fix.data[i] ? 1 : 0;
  if (fix.data[b]) {
    if (before < segmentBands.count) segmentBands.erase(before);
  } else if (before <= segmentBands.count) {
    segmentBands.insert(before, kNewSegmentBands);
  }
}
