#pragma once

// The radial tug: a drag that pulls every vertex of the shown parts (or every control point of the
// model's shown cages) within the tool's radius of the grabbed point along with the mouse, fully at
// the grab and not at all at the radius. Mirrored parts and patches pull their other half along.

#include "core/array.h"
#include "core/values.h"

class Art;
class Quiltex;

// The first vertex of the list (in list order) closer than radius to the point, or -1.
int findNearbyVertex(const M_<Vec3<float>>& points, const Vec3<float>& point, float radius);
// The tool's radius (its field), 0.2 until it is changed.
float radialTugRadius();
// The drag of the radius handle: the handle keeps the height of the tugged point (in view space)
// and the radius becomes the mouse's sideways distance from it, divided by the view's zoom.
void dragTugRadius(const Vec3<float>& tuggedView, const Vec3<float>& mouse);

// One part's share of a tug whose grab and target are world points; a hidden part, or one with no
// vertex within the radius of the grab, stays. With allParts set, a part with a mirror partner pulls
// the partner only when the grab and its nearest vertex lie on the same side of the plane x = 0.
void tugOnePart(Art& part, const Vec3<float>& worldGrab, const Vec3<float>& worldTarget, float radius,
                bool allParts);
// The tug of the selected part from its vertex `grab` (in the part's frame) to the view point
// `mouse`; every part of the model takes its share while the multiPartTug setting is on.
void tugPartVertices(Art& selected, const Vec3<float>& grab, const Vec3<float>& mouse);
// A keyboard step of the tug, at once: every part of the selected part's model (only the selected
// part while the multiPartTug setting is off) moves its vertices within the tool's radius of
// `location` (the selected part's frame) by `offset` times the falloff.
void nudgeSelectedPart(const Vec3<float>& location, const Vec3<float>& offset);
// The tug of the model's shown cages from `grab` (model frame) to the model point `target`: each
// point moves from its position when the drag began (dragStartPositions) through the transform
// tool's axis switches; a mirrored patch tugs the grab's side and copies it to the other.
void tugPatchPoints(Quiltex& model, const Vec3<float>& grab, const Vec3<float>& target);
// One move of the tug of the patch's current point towards the model point `target`, from the
// positions when the drag began (or of its radius handle, when the press took that).
class NurbsPatch;
void tugPatchFromPress(Quiltex& model, NurbsPatch& patch, const Vec3<float>& target, const Vec3<float>& mouse);
