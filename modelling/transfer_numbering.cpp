/*
 * Traces a vertex of a part back to its number in the source by replaying the transfer's rows in
 * order, with one running count over all rows and another for the part alone.
 */
#include "modelling/transfer_numbering.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "edits/mesh_edits.h"
#include "model/art.h"

namespace {

int clampToInt(int64_t value) {
  return int(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

// The run of source vertices row i hands on, as the transfer's build counts it.
int64_t rowCount(const TransferOwnership& transfer, int i) {
  // Negative entries count as zero, and 64 bits hold the product of two ints. With numOf 3, qty 4
  // and beginSP, row 0 has 12 - 4 + 1 = 9.
  const int64_t count = int64_t(std::max(transfer.numOf.value.data[i], 0)) * std::max(transfer.qty.value.data[i], 0);
  if (i == 0 && transfer.beginSP.value && count > 0) return count - transfer.qty.value.data[0] + 1;
  return count;
}

}  // namespace

int sourceIndexBeforeTransfer(const TransferOwnership& transfer, const Art& part, int vertex) {
  const M_<Ptr<Node>>& dest = transfer.dest.value;
  const int rows = transfer.numOf.value.count;
  int64_t before = 0, inPart = 0;
  for (int i = 0; i < rows && i < transfer.qty.value.count && i < dest.count; ++i) {
    const int64_t count = rowCount(transfer, i);
    if (dest.data[i].get() == &part) {
      // With runs of 9, 8 and 5 going to A, B and A, vertex 10 of A falls in the third: 17 + 10 -
      // 9 = 18.
      if (vertex < inPart + count) return clampToInt(before + vertex - inPart);
      inPart += count;
    }
    before += count;
  }
  const Node* rest = dest.count > rows ? dest.data[rows].get() : transfer.source.value.get();
  return rest == &part && vertex >= inPart ? clampToInt(before + vertex - inPart) : -1;
}
