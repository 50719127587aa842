#pragma once

// Baking transforms into geometry: a model's own transform and its parts' scales, rotations and
// translations go into the parts' points, recursively down the part tree, and the baked fields are
// reset, so that the model looks as before. While the model holds its morph capture's rest points,
// the owned control points' rest points move instead of the parts' points.

class Art;
class Node;
class Quiltex;

enum class CompileKind {
  scale,                     // only the scales; every rotation is kept
  scaleRotation,             // scales and rotations; translations re-expressed in the baked frame
  scaleRotationTranslation,  // everything: every part reached ends with identity transforms
};

// The model's transform and every part of it. The keys of the interpolators that script functions
// under keyRoot bind to a baked part move with it. Ends with the common ending below.
void compileModelTransform(Quiltex& model, CompileKind kind, Node* keyRoot);
// The part and the parts below it, with the identity above it; its model gets the common ending.
// A part outside a model changes nothing.
void compilePartTransform(Art& part, CompileKind kind, Node* keyRoot);

// The ending every compile shares: world centres recomputed, translation matrices reset, world
// matrices and their inverses pushed from the identity, the mesh flagged for a rebuild.
void finishCompiledTransform(Quiltex& model);

// Whether the model's morph capture holds rest points: it has patches and every one stores them.
bool restPointsStored(const Quiltex& model);
