#pragma once

// The editor's gizmo scene: its handle balls, arrow cones and line shapes, drawn over the scene
// with the identity matrix while the 3D view shows it.

#include "core/ptr.h"

class Node;

// None until the gizmo scene is built.
extern Ptr<Node> g_gizmoScene;
// Set by the 3D view while the gizmo scene is shown.
extern bool g_gizmoSceneVisible;
// Set while the 3D view tugs a vertex: the frame hides the gizmo scene and says "tug".
extern bool g_tugActive;

// Builds the render buffers of the gizmo scene's meshes after the device was made; nothing while
// there is no gizmo scene.
void recreateGizmoBuffers();
