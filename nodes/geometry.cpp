/*
 * Default geometry behaviour: drawing does nothing, and conversion only clears the mesh's arrays.
 */
#include "nodes/geometry.h"

#include "nodes/mesh.h"
#include "nodes/render_buffers.h"

void Geometry::draw(const Matrix&, const Vec3<float>&, Mesh&, RenderBuffers*&, Node*) {}

void Geometry::convertToMesh(Mesh& mesh, Node*, M_<int>&) {
  clearRenderArrays(mesh);
}
