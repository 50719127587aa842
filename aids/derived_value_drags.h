#pragma once

// The drags of handles that stand for derived values: a sine tug's distance and turn, a ring build's
// radii, centre and turn, a CCLathe's vertices and arc angles, the profile points of the NURBS and
// bendy lathes with the bendy lathe's ring radii and ring positions, a colour sweep's bands and the
// key points of a NIK interpolator (keyed at the shown animation's fraction).
// Each follows the shared order of handle drags (aids/handle_drag.h).

#include "core/values.h"

class Art;
class BendyLathe;
class NikInterpolator;
class RingBuild;

// The direction of v from the x axis, from -π to π (an acos of the normalised x, negative below the
// axis); 0 for a zero vector, so no NaN reaches an orientation.
float angleOfVec2(const Vec2<float>& v);

// The part that owns the build's selected ring: the part whose run of rings in `ownership` holds it
// (part entry 0 when `ownership` is empty; a run past the end of `part` keeps the owner found so far).
// None when the build has no parts.
Art* ringOwnerPart(RingBuild& build);
// A self-mirrored owner part (mirror on, no partner) keeps its rings symmetric: the dragged -x
// radius (kind 1) is copied into the +x radius, the +x radius (kind 3) into the -x one.
void equaliseRingXRadii(RingBuild& build, int kind);

// Ring i's radius from the pointer at view (x, y, z), the grabbed ring control point being
// grabbedRingHandle; the drag's point (placeDragPoint) goes onto the handle. An index outside the ring lists throws
// that list before anything changes.
void dragRingRadius(BendyLathe& lathe, float x, float y, float z, int i);
// Moves ring i along the spine by the pointer's distance along the spine's screen direction, `at`
// held within 0 .. 1; out and the drag's point receive the ring's spine point (before the move) in
// view coordinates.
void slideRing(BendyLathe& lathe, float x, float y, float z, int i, Vec3<float>& out);

// The key-point drag of a NIK interpolator: with an animation shown, the grabbed side of the grabbed
// pair (the handle selection's value index, the short side while selectShort is on) is keyed at the
// animation's fraction at the world point (snapped to the grid, weighted, when snap is set), after
// the current pairs were keyed there; the key frame's twins and straight short chain follow their
// settings and the animation steps once. Nothing while no animation is shown.
void dragNikKeyPoint(NikInterpolator& track, Vec3<float> world, bool snap);
