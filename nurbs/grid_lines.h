#pragma once

// Lists of grid lines (rows or columns) of a patch net, as the cage display and the claims of shown
// points walk them.

#include "core/array.h"

// from, from + 1, ..., to (none when to < from).
inline M_<int> gridSpan(int from, int to) {
  M_<int> out;
  for (int i = from; i <= to; ++i) out.append(i);
  return out;
}

// The odd lines below limit: 1, 3, 5, ...
inline M_<int> oddLinesBelow(int limit) {
  M_<int> out;
  for (int i = 1; i < limit; i += 2) out.append(i);
  return out;
}

// Of count lines: line 0 (withFirst), the odd lines, and the last line (withLast), each once.
inline M_<int> oddLines(int count, bool withFirst, bool withLast) {
  M_<int> out;
  if (withFirst) out.append(0);
  out.appendArray(oddLinesBelow(count));
  if (withLast && count - 1 > 0 && (!out.count || out[unsigned(out.count - 1)] != count - 1)) out.append(count - 1);
  return out;
}
