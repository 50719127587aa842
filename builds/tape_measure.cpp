/*
 * Adds up the straight-line distances between consecutive coordinates of a part, from a chosen
 * vertex on, and stores the sum in a field that then repaints the control panels if this node is
 * selected.
 */
#include "builds/tape_measure.h"

#include <algorithm>
#include <cmath>

#include "core/editor_hooks.h"
#include "core/selection.h"
#include "model/art.h"

TapeMeasure::TapeMeasure() {
  setFields(&measurement, &baseVertex, &staves, &part, &setup);
}

void TapeMeasure::showMeasurement() {
  if (!mainWindowCreated()) return;
  if (selectedNode() == this) repaintControlPanels();
}

void TapeMeasure::doBuild() {
  Art* target = asPart(part.value.get());
  if (!target) return;
  const M_<Vec3<float>>& v = target->coord.value;
  // 64-bit indices keep base plus staves from overflowing.
  const long long base = baseVertex.value;
  if (base < 0 || base >= v.count) return;
  // With base 2, staves 10 and 5 vertices, end is 4 and two edges are summed.
  const long long end = std::min<long long>(base + std::max(staves.value, 0), v.count - 1);
  double length = 0;
  for (long long i = base + 1; i <= end; ++i) {
    const double dx = v.data[i].x - v.data[i - 1].x;
    const double dy = v.data[i].y - v.data[i - 1].y;
    const double dz = v.data[i].z - v.data[i - 1].z;
    length += std::sqrt(dx * dx + dy * dy + dz * dz);
  }
  measurement.set(float(length));
}
