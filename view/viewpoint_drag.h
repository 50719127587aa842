#pragma once

// Dragging the handles of the selected Viewpoint: 2 the position handle moves the viewpoint with its
// aim, 3 the lookAt handle turns it and changes its distance, 1 the up handle tilts it. Each step
// starts from the values taken at the press.

#include "core/values.h"

class Viewpoint;

struct ViewpointDragStart {
  int handle = 0;
  Vec3<float> position{0, 0, 0};
  Vec3<float> lookAt{0, 0, 0};
  Vec3<float> up{0, 0, 0};
  Vec3<float> grabOffset{0, 0, 0};  // the grabbed handle minus the mouse, in the world
};
extern ViewpointDragStart viewpointDragStart;

// The press on handle `handle`: the start values taken, the mouse put onto the handle in the view.
void startViewpointDrag(Viewpoint& viewpoint, int handle);
// One move of the drag to the view point `at`.
void dragViewpointHandle(Viewpoint& viewpoint, const Vec3<float>& at);
