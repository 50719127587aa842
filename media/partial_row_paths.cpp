// Stand-ins until the spectral path exists: rendering through a patch or a Filter, and the
// partial rows, refuse rather than render silence that looks like a result.

#include "media/partial_row_paths.h"

#include "core/unsupported_operation.h"

void renderPatchPath(Oscillator&, NurbsPatch&, float, float, int, float, float*, int) {
  throw UnsupportedOperation{};
}

void renderFilterPath(Oscillator&, Filter&, float, float, int, float, float*, int) { throw UnsupportedOperation{}; }

void computePartialRows(Oscillator&, Node*) { throw UnsupportedOperation{}; }
