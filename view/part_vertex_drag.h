#pragma once

// Dragging the vertices of a part with the mouse in poly edit mode: the press on a picked vertex
// takes the start positions of the selected vertices (or of the picked one), and each move puts
// them at their start plus the mouse's offset from the press, in the part's frame, with their mirror
// twins following.

#include "core/values.h"

class Art;

// The start positions of the selected vertices (selectedControlPointStarts, parallel to
// selectedVertices); the entry of the model's picked vertex of `part` becomes hoveredSelectionIndex.
void rememberSelectedVertexStarts(Art& part);
// The press on the picked vertex of the part: the model's poly-edit picks are set, the picked corner
// becomes the selected triangle's corner, the part is selected and the drag starts (the cursor hidden
// unless Ctrl is held).
void startPartVertexDrag(Art& part);
// One move of the drag to the view point `at`; nothing while Alt is held.
void dragPartVertex(Art& part, const Vec3<float>& at);
// The release: the dragged-vertex list empties and the tug ends.
void endPartVertexDrag();
