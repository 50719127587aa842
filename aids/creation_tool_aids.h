#pragma once

// The aids of the creation tools while they build: the NURBS line being clicked (its control
// polygon with a marker per point, red on the selected one), the freehand stroke being drawn and the NURBS lathe being placed (its
// profile in its own plane, its axis, and a marker per profile junction with the newest point red).

#include "core/array.h"
#include "core/values.h"

class NurbsLathe;
class NurbsLine;

// closed: the ends of a closed line are the midpoint the closing added, and carry no marker.
void showAddNurbsLineAid(NurbsLine& line, bool closed);
// The freehand stroke as one polyline in its own shape, point k in colour k, and a marker on each of
// the fitted line's control points, red on the last (none before the line is fitted).
void showDrawnStrokeAid(const M_<Vec3<float>>& stroke, const M_<Color3f>& colours,
                        const M_<Vec3<float>>& controlPoints);
// step: the lathe tool's step (2 while the axis direction is chosen, 3 while points are added).
void showAddLatheAid(NurbsLathe& lathe, int step);
