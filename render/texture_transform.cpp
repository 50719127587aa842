/*
 * Rewrites the u and v in a vertex buffer from the mesh's own texture coordinates, which stay
 * unchanged, so applying a transform again starts afresh and does not pile up.
 */
#include <algorithm>
#include <cmath>

#include "nodes/appearance.h"
#include "nodes/mesh.h"
#include "render/geometry_drawing.h"

namespace {

// The standard texture transform of a coordinate: translation first, then rotation and scale about
// the centre.
Vec2<float> transformTexCoord(const TextureTransform& t, Vec2<float> uv) {
  const Vec2<float>& c = t.center.value;
  float x = uv.x + t.translation.value.x + c.x;
  float y = uv.y + t.translation.value.y + c.y;
  float cosine = std::cos(t.rotation.value), sine = std::sin(t.rotation.value);
  float turnedX = cosine * x - sine * y;
  float turnedY = sine * x + cosine * y;
  return {turnedX * t.scale.value.x - c.x, turnedY * t.scale.value.y - c.y};
}

// Must match the buffer's layout: eight floats, 32 bytes a vertex, with u and v at bytes 24 and
// 28.
struct TexturedVertex {
  float x, y, z, nx, ny, nz, u, v;
};

}  // namespace

void applyTextureTransform(Node& textureTransform, Mesh& mesh, RenderBuffers* slot) {
  auto* transform = dynamic_cast<TextureTransform*>(&textureTransform);
  if (!transform || !slot || !slot->vertexBuffer || !mesh.texCoord.value.count) return;
  int count = std::min(slot->vertexCount, mesh.texCoord.value.count);
  auto* vertices = static_cast<TexturedVertex*>(slot->vertexBuffer->lock());
  if (!vertices) return;
  for (int i = count - 1; i >= 0; --i) {
    Vec2<float> uv = transformTexCoord(*transform, mesh.texCoord.value.data[i]);
    vertices[i].u = uv.x;
    // The buffer holds v flipped: 0.25 is stored as 0.75.
    vertices[i].v = 1 - uv.y;
  }
  slot->vertexBuffer->unlock();
}
