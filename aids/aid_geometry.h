#pragma once

// What every visual aid shares: the view zoom and edit mode it reads, the gizmo pieces it fills
// (render/gizmo_scene.h) and the builders of handle lines and marker Transforms. Markers carry a
// scale of 1 / zoom so that they keep their size on the screen; aid lines are in world coordinates.

#include "core/array.h"
#include "core/edit_mode.h"
#include "core/ptr.h"
#include "core/values.h"

class Color;
class Coordinate;
class IndexedLineSet;
class Node;
class Transform;

// The open scene's uniform view scale; 1 without a scene.
float viewZoom();

// 0, 1, ..., n - 1 for the n points: one polyline through them in order, no -1 after it.
void setSequentialIndices(M_<int>& indices, const M_<Vec3<float>>& points);
// Appends the n + 1 points of a circular arc in the plane z = 0, n = trunc(max(|sweep| / 2π × 100,
// 2)) segments of equal angle from startAngle on.
void appendArc(M_<Vec3<float>>& points, float cx, float cy, double radius, double startAngle, double sweep);

// Translation 0, rotation (0 0 1 0), scale 1.
void resetToIdentity(Transform& transform);
// Cuts the children back to the first `kept`.
void cutChildrenBackTo(Transform& transform, int kept);
// A Transform at `at` with scale (s, s, s) holding the ball (none while the ball is missing),
// appended to the children.
void addMarker(M_<Ptr<Node>>& children, Node* ball, const Vec3<float>& at, float s);

// The line set's points, colours (none without a Color) and the flag that lets the renderer rebuild
// its buffers on the next draw.
Coordinate* lineSetCoord(IndexedLineSet& lines);
Color* lineSetColor(IndexedLineSet& lines);
void markLineSetStale(IndexedLineSet& lines);

// The line set of the aids' line shape (g_aidLineShape); none while the gizmo piece is missing.
IndexedLineSet* aidLineSet();
// That line set and its points, when the handle aids can draw into them: the line shape, its
// Coordinate and the holder of the handle group (g_aidLineHolder) all exist. Otherwise both null.
struct AidLines {
  IndexedLineSet* lines = nullptr;
  Coordinate* coord = nullptr;
};
AidLines handleAidLines();
// The group keeps the aids' line shape as its only child: the markers of the last refresh go.
void restartHandleGroup(Transform& group);
// The group keeps the aids' line shape as child 0 and exactly `count` marker Transforms after it,
// reusing those of the last refresh (so a refresh during a drag makes none anew); place each with
// placeMarker.
void fitHandleMarkers(Transform& group, int count);
// The same with `lineShape` as child 0 in place of the aids' line shape.
void fitMarkersAfter(Transform& group, Node* lineShape, int count);
// The marker at `at` with scale (s, s, s), holding the ball.
void placeMarker(Transform& marker, Node* ball, const Vec3<float>& at, float s);

// The cage pieces of the gizmo scene (holder, line set, points, colours) all exist.
bool cageGizmoReady();

// The 129 points k = 0 .. 128 of (cos(kπ/64), sin(kπ/64), 0) × m: a closed circle, its last point on
// its first.
void appendCircle(M_<Vec3<float>>& points, const Matrix& m);
// The 3D view's selection rectangle as a closed loop: its four corners in world coordinates (the
// first corner's depth on the left, the second's on the right; left in view coordinates when toWorld
// is false) appended to the points, and indices 0, 1, 2, 3, 0 from the first of them appended to
// the indices.
void appendSelectionRectangleLoop(M_<Vec3<float>>& points, M_<int>& indices, bool toWorld = true);
// The rubber band's group is the shown aid: a band runs and the aids draw its rectangle with theirs.
bool rubberBandGroupShown();
// The rubber band's line shape holds the selection rectangle alone (see appendSelectionRectangleLoop).
void writeRubberBandShape(bool toWorld);
// The inverse of the view rotation, then scale (r, r, r), then translation c: a circle of radius r
// around c that faces the viewer.
Matrix viewFacingCircleMatrix(float r, const Vec3<float>& c);
