#pragma once

// The editor's gizmo scene: its handle balls, arrow cones and line shapes, drawn over the scene
// with the identity matrix while the 3D view shows it.

#include "core/ptr.h"

class Color;
class Coordinate;
class IndexedLineSet;
class Node;
class Shape;
class Transform;

// None until the gizmo scene is built.
extern Ptr<Node> g_gizmoScene;
// Set by the 3D view while the gizmo scene is shown.
extern bool g_gizmoSceneVisible;
// Set while the 3D view tugs a vertex: the frame hides the gizmo scene and says "tug".
extern bool g_tugActive;

// Builds the render buffers of the gizmo scene's meshes after the device was made; nothing while
// there is no gizmo scene.
void recreateGizmoBuffers();

// --- The pieces the visual aids fill (declared here for them; null until the gizmo scene is built,
// and every aid shows nothing while a piece it needs is missing). ---
// The base size of handle balls in view units (also spelled g_handleSize).
extern float g_handleUnit;
// The handle balls (the aids' marker spheres g_redMarker, g_greenMarker, ...).
extern Ptr<Node> g_redBall, g_greenBall, g_blueBall, g_yellowBall, g_cyanBall;
// The control cage: g_cageHolder (also spelled g_cageRoot) holds g_cageShape, whose geometry
// g_cageLines (also spelled g_cageLineSet) draws g_cageCoord (g_cageCoordinate) in g_cageColor.
extern Ptr<Transform> g_cageHolder;
extern Ptr<Shape> g_cageShape;
extern Ptr<IndexedLineSet> g_cageLines;
extern Ptr<Coordinate> g_cageCoord;
extern Ptr<Color> g_cageColor;
// The line shape of most node aids and the Transform holding it with the markers (g_aidLineHolder,
// also spelled g_handleGroup).
extern Ptr<Shape> g_aidLineShape;
extern Ptr<Transform> g_aidLineHolder;
// The ring aid: g_ringHolder (also spelled g_ringHandleGroup) with the centre and four extent handles.
extern Ptr<Transform> g_ringHolder, g_ringCentre, g_ringHandle1, g_ringHandle2, g_ringHandle3, g_ringHandle4;
// --- end of the pieces the visual aids fill ---
