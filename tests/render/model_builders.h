// Small models for the renderer tests, and reading their render buffers back.
#pragma once

#include <cstring>
#include <vector>

#include "model/color_effect.h"
#include "model/mono_color_effect.h"
#include "model/quiltex.h"
#include "model/texture_effect.h"
#include "nodes/render_buffers.h"
#include "render/model_mesh.h"
#include "tests/model/model_fixture.h"

// A square of four vertices (x0, y0) .. (x1, y1) at z 0 as two triangles, counter-clockwise seen from
// +z, added to the part; its corners take the effect entries first, first + 1, ...
inline void addSquare(Art& part, float x0, float y0, float x1, float y1, int firstEntry = -1) {
  int base = part.coord.value.count;
  for (Vec3<float> p : {Vec3<float>{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}}) {
    part.coord.value.append(p);
    part.normal.value.append({0, 0, 1});
  }
  ModelFixture::addOwnTriangle(part, base, base + 1, base + 2);
  ModelFixture::addOwnTriangle(part, base, base + 2, base + 3);
  if (firstEntry < 0) return;
  for (int t = part.triangles.count - 2; t < part.triangles.count; ++t)
    for (S_Corner& c : part.triangles.data[t].corners) c.effectIndex = firstEntry + c.vertex - base;
}

// A new effect, for a field that takes it over.
inline ColorEffect* colorEffect(std::initializer_list<Color3f> colours, float transparency = 0) {
  auto* effect = new ColorEffect;
  for (const Color3f& c : colours) effect->color.value.append(c);
  effect->transparency.value = transparency;
  return effect;
}

template <class Vertex>
Vertex modelVertex(const RenderBuffers& buffers, int i) {
  Vertex v;
  std::memcpy(&v, buffers.vertexBuffer->data() + size_t(i) * sizeof v, sizeof v);
  return v;
}

inline std::vector<uint32_t> modelIndices(const RenderBuffers& buffers, int count) {
  std::vector<uint32_t> out;
  for (int i = 0; i < count; ++i) out.push_back(buffers.indexBuffer->at(size_t(i)));
  return out;
}

inline Vec3<float> positionOf(const float p[3]) {
  return {p[0], p[1], p[2]};
}
