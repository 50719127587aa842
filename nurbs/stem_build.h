#pragma once

// The Stem side of a patch's build: a Stem lays out a poly map and moulds it onto the patch.

class Node;
class NurbsPatch;

// The insideOut field of a Stem, by its declaration index.
inline constexpr int kStemInsideOutField = 15;

bool isStem(const Node* node);
// Builds the Stem's triangles on the patch.
void buildStemOnPatch(Node& stem, NurbsPatch& patch);
