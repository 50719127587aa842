#pragma once

#include "core/array.h"

// What a Bezier curve node offers the control panel's element selectors: the check before a
// point's fix flag toggles, and adding and removing the selected point. The curve nodes implement
// it; the panel finds it by dynamic_cast.

class BezierPointEditing {
 public:
  virtual ~BezierPointEditing() = default;
  // Whether the selected point's fix flag may toggle from fixed; a refusal tells the user why.
  virtual bool allowFixToggle(bool fixed) = 0;
  // Adds a point after the selected one; answers the new point count.
  virtual int addPoint() = 0;
  // Removes the selected point; answers the new point count.
  virtual int removeSelectedPoint() = 0;
};

// The check shared by every curve: the selected point b must lie inside [1, count - 2], else the
// message "you can not unfix a control point that is the first or last control point" is shown
// and the toggle is refused.
bool selectedPointMayToggleFix(int selected, int pointCount);

// The band counts of a curve's segments follow a fix toggle of point b (fix as it stands before the
// toggle): unfixing b drops the count of the segment b started, so it joins the one before; fixing
// b inserts a count of kNewSegmentBands for the new segment that b starts.
inline constexpr int kNewSegmentBands = 16;
void followFixToggle(M_<int>& segmentBands, const M_<bool>& fix, int b);
