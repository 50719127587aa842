#pragma once

// Where a vertex that a TransferOwnership moved came from: the transfer hands its source's vertices
// on row by row (numOf x qty each, the first row one pole shorter with beginSP), so a vertex of a
// part after the build has an index in the source's numbering before it, the numbering the source's
// Stem writes.

class Art;
class TransferOwnership;

// The source index before the transfer of vertex `vertex` of `part` after it: the rows whose runs
// ended in the part number its vertices from 0 (a destination is taken to hold no vertices of its
// own before the transfer), the other rows only count on; what is left after the last row belongs to
// the extra destination when the transfer names one, else it stays in the source. -1 when no run of
// the transfer put the vertex into the part.
int sourceIndexBeforeTransfer(const TransferOwnership& transfer, const Art& part, int vertex);
