#pragma once

// The 3D view's side of the merge mode (the patch-join preview, also called joinPreviewPass): while it
// is on, the first patch edge under the mouse, in the model's list order, is the hovered edge; the
// edge of another patch that fits it best is looked up, both are kept in mergePick and their points
// coloured red in the cage (the merge mode shows the patch borders), the pair hovered before going
// back to green (colourPatchEdges). When the mouse leaves every edge the pair turns green and is
// forgotten.

class Quiltex;
class NurbsPatch;

constexpr int kMergeCursor = 119;

// True while the merge mode is on (the view's hover takes the mouse).
bool hoverMergeEdges();

class Matrix;

// The edge code of the patch edge under the mouse: 1 the first row, 3 the last row, 4 the first
// column, 2 the last column, tested in that order, each from its first segment on; a NurbsLine gives
// 4 at its first point and 2 at its last. 0 when no edge is under the mouse or the patch hides its
// cage.
int whichPatchEdge(NurbsPatch& patch, const Matrix& toView);
