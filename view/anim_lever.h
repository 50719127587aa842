#pragma once

// The animation lever in animation mode: its handles stand around the selected part in view space
// (placed by view/transform_handles). The hover finds a handle under the mouse, the press grabs it
// (or the part in x-ray, or the transform tool's lever while enough control points are selected),
// and each move of the drag turns the part about the chosen axis by the handle's turn around the
// part on the screen, or moves the part with the mouse. With auto capture on, what the drag changed
// is keyed in the open animation.

#include "core/values.h"

class AnimLever;
class Art;

// A handle of the lever under the mouse: the part becomes the drag target (hover kind 1, cursor
// 103). False while enough control points are selected for the transform tool's levers, or for an
// ik part that is not pinned.
bool hoverAnimLever(AnimLever& lever, Art& part);
// The press while the lever is the shown aid: the transform tool's lever or pivot, the chosen
// lines, a patch point, the part itself or a lever handle; true when it took the press (a press
// with nothing under the mouse is taken and starts nothing).
bool pressOnAnimLever(AnimLever& lever, Art& part);
// One move of the lever's drag to the view point p.
void dragAnimLever(AnimLever& lever, const Vec3<float>& p);
// The part moved with the mouse: only the model's root part unless the part is ik-driven.
void dragAnimatedPart(AnimLever& lever, Art& part, const Vec3<float>& p);
// The part's translation (its ikPos while ik is on) to put its joint at w, keyed with auto capture.
void moveAnimatedPart(AnimLever& lever, Art& part, const Vec3<float>& w);
// True from the press that grabbed the part itself until the release, once the drag moved it.
bool animLeverMovedPart();
// The release of a lever drag that moved: with auto capture on the part's changed field is keyed in
// the open animation; the drag state ends. A poly-edit vertex drag under an open animation ends
// here too: with morph capture on (Ctrl K) the moved vertices become morph keys at the slider; so
// does a drag of a part's patch points while its model animates its cage: they become keys of the
// part's control-point morph.
void finishAnimLeverDrag();
