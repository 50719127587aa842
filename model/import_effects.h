#pragma once

// What imported geometry takes from its appearance: the surface effect that colours or textures it,
// and planar texture coordinates for a textured part that brought none.

#include "core/ptr.h"

class Art;
class Effect;
class Node;

// A TextureEffect when the appearance's texture is an ImageTexture (its url the image's first url,
// if any), else a MonoColorEffect in the diffuse colour of the appearance's Material (the default
// diffuse without one). Null when the node is not an Appearance.
Ptr<Effect> effectFromAppearance(Node* appearance);

// Gives the part texture coordinates projected flat along the axis in which its triangles' corners
// extend least (the box always holds the origin): a TextureMapper is fitted to the other two
// extents, the longer of them spanning the texture, and applied through a temporary Stem. Where the
// texture's u would run along the shorter extent the mapping is made twice and u and v of the
// part's entries are exchanged; that takes a TextureEffect on the part's model (a log line says so
// when there is none). A box of equal extents keeps the mapper's default rectangle.
void generatePartTextureMapping(Art& part);
