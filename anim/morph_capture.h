#pragma once

// Morph capture: control points and vertices moved while an animation is open become keys of its
// CPMorphers at the slider, a part without a morpher getting a new one bound by a morph line; and
// the morphers of a model are handed to its morph list, which the next draw or build cycle plays.

#include "core/array.h"
#include "core/values.h"

class Anim;
class Quiltex;

// Also spelt Anim::queueModelMorphers. Every morph line of the Anim whose part belongs to the model
// (last line first): the morpher's fraction becomes the slider and (morpher, part) joins the
// model's morph list with both morph flags raised.
void queueModelMorphers(Anim& anim, Quiltex& model);

// Also spelt Anim::computeMorphPartMatrices. While the model poses its control points (its
// animated-cage state), every selected control point of a part whose track is on is brought back
// into its part's frame, through the inverse of the chain the build cycle poses it with, and its
// offset from the point's rest position is keyed at the slider. A point without a rest position or
// with a zero weight is passed over.
void computeMorphPartMatrices(Anim& anim, Quiltex& model);

// Also spelt Anim::captureModelVertexMorphs. For every vertex of every part, the offset of its
// place in vertexPositions (the editing tools' list, at the part's first vertex) from its
// coordinate: an offset above 0.01 on some axis is keyed at the slider (the morpher made when
// missing and queued on the model); a smaller one only updates a morpher that already moves the
// vertex. Vertices past the end of the list are passed over.
void captureModelVertexMorphs(Anim& anim, Quiltex& model, const M_<Vec3<float>>& vertexPositions);

// Also spelt Anim::reapplyModelMorphers. Every morph line's morpher is queued on its part's model
// at the slider (a model that poses its control points takes its rest points back first); the
// control-point and vertex selections are emptied, and an Anim that does not play is evaluated
// once more.
void reapplyModelMorphers(Anim& anim);
