#pragma once

// The 3D view's side of viewpoints: the list of the scene's viewpoints, and
// moving the view to a viewpoint or a viewpoint to the view.

#include "core/edit_mode.h"

class Scene;
class Viewpoint;

bool inAnimationMode(const Scene& scene);

// Rebuilds viewpointList from the scene-tree rows, in row order.
void collectViewpoints();

// Moves the view of the scene to the viewpoint and clears viewDetached; nothing
// in animation mode while the camera toggle is on or a part is selected.
void applyViewpoint(Scene& scene, Viewpoint& viewpoint);

// Copies the view of the scene into the viewpoint (re-aimed when aim is TRUE).
void captureViewIntoViewpoint(Scene& scene, Viewpoint& viewpoint);
