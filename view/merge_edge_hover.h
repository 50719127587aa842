#pragma once

// The 3D view's side of the merge mode: while it is on, the patch side nearest the mouse (within a few
// pick squares) is the hovered edge; the edge of another patch that fits it best is looked up, both are
// kept in mergePick and drawn highlighted after the model's cage.

class Quiltex;
class NurbsPatch;

constexpr int kMergeCursor = 119;

// True while the merge mode is on (the view's hover takes the mouse).
bool hoverMergeEdges();

// The side (1..4) of a patch of the model nearest the mouse, none beyond the reach.
struct HoveredSide {
  NurbsPatch* patch = nullptr;
  int side = 0;
};
HoveredSide patchSideUnderMouse(Quiltex& model);
