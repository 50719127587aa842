#pragma once

// The four VRML primitives as triangle meshes, made by the program's own modelling recipes: a
// throw-away model whose parts a Stem fills over a lathe profile (or a flat face for the box), mended
// by the recorded mesh edits, and whose surface effect then fills the mesh's render lists. So a
// primitive has the vertex layout, normals, colours and texture coordinates a part of the same
// recipe would have.
//
// Each tessellator replaces the mesh's six lists. A recipe that fails, or sizes that are not finite
// (or give a cone no slant), leave the mesh as it was and write one line to the debug log.

#include "core/values.h"

class Effect;
class Mesh;

// A sphere of the radius about the origin: slices columns around, stacks bands from the pole at
// y = -radius to the pole at y = +radius, one vertex at each pole. The seam is joined unless the
// effect textures the surface.
void tessellateSphere(float radius, int slices, int stacks, Mesh& mesh, Effect& effect);
// A cone of the height about the origin along y, apex at +height / 2: the side as one triangle per
// segment, and the bottom disc, whose rim is the side's base ring when both are made.
void tessellateCone(float height, float bottomRadius, bool side, bool bottom, int segments, Mesh& mesh,
                    Effect& effect);
// A cylinder of 12 segments about the origin along y; the caps' rims are the side's rings when the
// side is made.
void tessellateCylinder(float height, float radius, bool side, bool top, bool bottom, Mesh& mesh,
                        Effect& effect);
// A box of the size about the origin; its faces, two triangles each, in the order +z, -z, +x, -x,
// +y, -y.
void tessellateBox(Effect& effect, const Vec3<float>& size, Mesh& mesh);
