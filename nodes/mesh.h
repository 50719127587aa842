#pragma once

// Mesh: the program's flat triangle mesh. The standard geometry nodes are
// converted into one before they are drawn or turned into model parts, every
// Shape keeps one as its drawable form, and the mesh writers fill one from a
// model's parts (buildFromParts in model/mesh_computations.h).
//
// coordIndex holds three entries per triangle (a remainder is ignored); an
// entry i at or above the vertex count V = coord count names the vertex
// rc[i - V], so several vertex numbers can share one stored position.

#include "core/array.h"
#include "core/field.h"
#include "nodes/node_class.h"

struct RenderBuffers;

class Mesh : public NodeClass<Mesh, Node, NodeTypeId::Mesh, 6, 6> {
 public:
  Mesh();
  ~Mesh() override;

  // Smoothed vertex normals: every triangle's unit normal of
  // (coord[b] - coord[a]) x (coord[c] - coord[a]) is added once to each of its
  // corners, then each sum is made unit length (a zero sum stays zero). An
  // index past the data throws the rc or the coord field; a preceding
  // dropBadCoordIndex rules that out.
  void computeNormals();

  // Empties coordIndex when any entry names no real vertex: an entry must be
  // below the vertex count, or redirect through rc to one that is. Negative
  // entries and entries past the redirect list are bad too. Never throws.
  void dropBadCoordIndex();

  // (Re)creates the device buffers of the mesh in slot: triangles with their winding reversed,
  // one vertex per coordinate (and per rc copy) carrying a colour or texture coordinate when the
  // mesh has them. A colour or texture-coordinate list shorter than the coordinates is refused:
  // the slot is left empty and the debug log says so.
  void fillRenderBuffers(RenderBuffers*& slot, Node* appearance);
  // Draws the mesh from its own buffers, building them first when there are none.
  void render(Matrix world, Vec3<float> scale) override;

  FD<Vec3<float>, Multiple> coord;
  FD<Vec3<float>, Multiple> normal;
  FD<Color3f, Multiple> color;
  FD<Vec2<float>, Multiple> texCoord;
  FD<int, Multiple> coordIndex;
  FD<int, Multiple> rc;

  // The device buffers; none until the renderer first draws the mesh.
  RenderBuffers* renderBuffers = nullptr;

 private:
  // The real vertex a coordIndex entry names (through rc when at or above V).
  int resolveCorner(int entry, int vertexCount);
};
