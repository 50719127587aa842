// Where a vertex that an ownership transfer handed on stood in its source before the transfer.

#include "modelling/transfer_numbering.h"

#include <gtest/gtest.h>

#include "edits/mesh_edits.h"
#include "model/art.h"

namespace {

// Runs a table of transfers through sourceIndexBeforeTransfer, which turns a part and a vertex
// number in it into the vertex's number in the source. Entry i hands numOf[i] rows of qty[i]
// vertices to dest[i], and the runs follow one another in the source. A result of -1 means the
// vertex came from no run into that part.
TEST(TransferNumbering, AVertexIsCountedFromTheRowsBeforeItsRun) {
  Ptr<Part> source = new Part(), a = new Part(), b = new Part();
  struct Case {
    const char* what;
    M_<Ptr<Node>> dest;
    M_<int> numOf, qty;
    bool beginSP;
    Art* part;
    int vertex, expected;
  };
  // For the runs a 2, b 3, a 1, vertex 2 of a is past a's first two, so it opens the last run at 2
  // + 3 = 5.
  const Case cases[] = {
      {"kept by the source", {source.get(), b.get()}, {2}, {4}, false, source.get(), 5, 5},
      {"the rest, to the extra destination", {source.get(), b.get()}, {2}, {4}, false, b.get(), 3, 11},
      {"a part the transfer does not name", {source.get(), b.get()}, {2}, {4}, false, a.get(), 0, -1},
      {"the second run into a", {a.get(), b.get(), a.get()}, {1, 1, 1}, {2, 3, 1}, false, a.get(), 2, 5},
      {"the run into b", {a.get(), b.get(), a.get()}, {1, 1, 1}, {2, 3, 1}, false, b.get(), 2, 4},
      {"what no row hands on stays", {a.get(), b.get(), a.get()}, {1, 1, 1}, {2, 3, 1}, false, source.get(), 0, 6},
      {"a pole makes the first row shorter", {b.get()}, {1}, {3}, true, source.get(), 0, 1},
      {"past the runs into the part", {b.get()}, {1}, {2}, false, b.get(), 2, -1},
      {"a negative row hands on nothing", {b.get(), a.get()}, {-3, 1}, {2, 2}, false, a.get(), 1, 1},
  };
  for (const Case& c : cases) {
    Ptr<TransferOwnership> transfer = new TransferOwnership();
    transfer->source.value = source.get();
    transfer->dest.value = c.dest;
    transfer->numOf.value = c.numOf;
    transfer->qty.value = c.qty;
    transfer->beginSP.value = c.beginSP;
    EXPECT_EQ(sourceIndexBeforeTransfer(*transfer, *c.part, c.vertex), c.expected) << c.what;
  }
}

}  // namespace
