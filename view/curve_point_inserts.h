#pragma once

// Clicking on the polyline of a curve-like node inserts a control point there: into a NurbsLine (and
// its mirror partner, or its own mirrored half), a hair Strand, the profile of a NurbsLathe or a
// NurbsTrack; a NurbsLine can also be cut in two at the click. Every click operation finds the
// clicked segment with the same test: the mouse within one pixel of the projected segment, measured
// perpendicular to it, and between its ends; the first segment from the start of the list wins.

#include "core/array.h"
#include "core/values.h"
#include "view/hover_state.h"

class NurbsLathe;
class NurbsLine;
class NurbsTrack;
class Strand;

// pointJustInserted (view/hover_state.h) is set by every insertion here, so that the rest of the
// same press starts nothing else.

// The foot of p on the segment a-b when p lies within one pixel (viewUnitsPerPixel) of it,
// perpendicular to it and between its ends; a zero-length segment is never hit.
bool projectPointOntoSegment2D(Vec2<float>& foot, Vec2<float> p, Vec2<float> a, Vec2<float> b);
// The foot's parameter along a-b, measured on the axis where the segment is longer.
float segmentParameter(Vec2<float> a, Vec2<float> b, Vec2<float> foot);

// The segment of a point list under the mouse: the points carried by the matrix and projected as
// the other picks project them, compared with mouseViewPosition.
struct ClickedSegment {
  int index = -1;  // the segment runs from point index to index + 1
  float t = 0;
};
bool findClickedSegment(const M_<Vec3<float>>& points, const Matrix& toView, ClickedSegment& hit);
// What carries a patch's (or line's) points into the view: its own transform, then its model's
// (model space to view space), as the points are drawn.
class NurbsPatch;
Matrix patchViewMatrix(NurbsPatch& patch);

// Inserts point p after index i of the line (a new shared point of its model, weight 1, the colour
// blended at t), rebuilds the integer clamped knots and updates the line.
void insertLinePoint(const Vec3<float>& p, float t, int i, NurbsLine& line);
// The click on a line: the point goes into the line (its mirror image into the partner, or into the
// mirrored segment of a line that mirrors onto itself) and becomes the one selected point, grabbed
// for a drag at once. False when the click is on no segment.
bool insertLinePointAtClick(NurbsLine& line);
// Splits the line at the clicked segment: the line keeps its start up to the cut point, a copy in
// the model's build list runs from the cut point to the old end. A mirror partner receives the
// mirrored cut point as an inserted point; a line that mirrors onto itself is cut once (logged).
void cutLineAtClick(NurbsLine& line);
// Removes the first i + 1 points of the line and makes p (colour c) its first point.
void trimLineStart(NurbsLine& line, int i, const Vec3<float>& p, const Color3f& c);

bool insertStrandPointAtClick(Strand& strand);
// A profile point is a coincident pair: the click inserts two, and the same into the lathe's twin.
bool insertLatheProfilePointAtClick(NurbsLathe& lathe);
bool insertTrackPointAtClick(NurbsTrack& track);
// Inserts the point at t between key values i and i + 1 into the curve segment that holds them.
void insertTrackPoint(float t, int i, NurbsTrack& track);
// "new curve segment": the selected track's segment that holds its current point is split there.
void newTrackCurveSegment();
