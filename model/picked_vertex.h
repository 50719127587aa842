#pragma once

// The vertex a poly-edit press picked on a model, with the position it had then: whether the Part
// selected in the scene tree still holds that position at the model's picked-vertex index is the
// test that lets an ownership edit claim the model's ownership marker.

#include "core/values.h"

class Quiltex;

struct PickedVertexRecord {
  const Quiltex* model = nullptr;  // not owned: compared, never read through
  Vec3<float> position;
};
extern PickedVertexRecord pickedVertexRecord;

// The press picked the model's vertex (its selectedVertex) at this position.
void rememberPickedVertexPosition(const Quiltex& model, const Vec3<float>& position);
// The ownership-transfer keys (U and I on a transferred vertex) watch the selected Part's vertex at
// the model's picked-vertex index: its position is remembered and the model forgets the
// TransferOwnership that last claimed its ownershipEditMarker (the record of the build at which the
// watched vertex was found). False, nothing changed, when no Part is selected or the index lies past
// its vertices.
bool watchVertexForTransfer(Quiltex& model);
// Forgets the remembered position: no later build claims the model's marker.
void forgetWatchedVertex();
// True when a Part is selected, the record is this model's, and the Part's coordinate at the model's
// picked-vertex index equals the remembered position on x, y and z; false when no Part is selected or
// the index lies past its vertices. (Also spelled Quiltex::watchedVertexStillAt.)
bool selectedPartKeepsPickedVertex(const Quiltex& model);
