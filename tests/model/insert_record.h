#pragma once

// One Insert record of the complete line tool for the tests: the patch's line, running from `from`
// to `to` (ascending when from < to), at t.

#include "model/line_plan.h"

inline Insert record(NurbsPatch* patch, int line, bool alongColumn, int from, int to, float t = 0.25f) {
  Insert r;
  r.patch = patch;
  r.line = line;
  r.alongColumn = alongColumn;
  r.t = t;
  r.from = from;
  r.to = to;
  r.ascending = from < to;
  return r;
}
