/*
 * Turns the choice of one part in a list into a mesh rebuild request and per-part highlight flags;
 * a node for which asPart gives null is passed over.
 */
#include "model/marked_parts.h"

#include "core/editor_state.h"
#include "model/art.h"
#include "model/quiltex.h"

MarkedPartsState g_markedParts;
EDITOR_STATE(g_markedParts)

void flagModelOfFirstMarkedPart(const M_<Ptr<Node>>& parts) {
  if (!g_markParts || parts.count == 0) return;
  Art* first = asPart(parts.data[0].get());
  if (first && first->model) first->model->meshDirty = true;
}

void highlightOnlyMarkedPart(const M_<Ptr<Node>>& parts, int index) {
  for (int i = 0; i < parts.count; ++i)
    if (Art* part = asPart(parts.data[i].get())) part->highlightMarked = i == index;
}
