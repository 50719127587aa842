#pragma once

// The normals along the seams of closed surfaces. A Stem meshes a patch that closes on itself (a
// torus, a sphere or a lathe around its axis, a converted cylinder's side) with a vertex at each end
// of the seam, and normals computed vertex by vertex differ on its two sides: the surface would show
// a hard line there.

class Quiltex;

// The vertices of one patch that stand at one place (within a hundred-thousandth), two to four of
// them (the ends of a seam, the corner of a surface closed both ways), take one normal, the mean of
// theirs. A place held by a whole row (a pole, a cone's tip) keeps its normals, and so do vertices of
// different patches (the edge where a cylinder's side meets its cap). The patches are those the
// part records for its vertices (vertexPatches with bnspe on, meshedPatches with it off); neither
// an immediate part (its normals are saved) nor a model that keeps the normals it builds or
// evaluates takes part: what is saved stays.
void joinSeamNormals(Quiltex& model);
