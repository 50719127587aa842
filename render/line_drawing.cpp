/*
 * Turns indexed line sets and flat 2D polylines into device buffers and draws them. A draw call
 * checks the nodes' built flags and the caller's buffer slot, rebuilds when either asks for it,
 * then sets fog, light and world before issuing the lines. The build helpers report failure by
 * throwing the node's pointer; the functions outside the namespace catch it, log it and free the
 * buffers, so a bad node loses its own lines while the frame goes on. A line set's index count is
 * kept on the node and its buffers in the slot, so both must come from the same build.
 */
#include <cmath>

#include "core/debug_log.h"
#include "nodes/appearance.h"
#include "nodes/event_utilities.h"
#include "nodes/geometry_data.h"
#include "nodes/indexed_geometry.h"
#include "nodes/mesh.h"
#include "render/geometry_drawing.h"
#include "render/render_operations.h"
#include "render/renderer.h"

namespace {

// The buffers are written through casts to these structs and their sizes serve as stream strides,
// so each layout has to match its device format, kLineFormat here and kColoredLineFormat below.
struct LineVertex {
  Vec3<float> position;
};
struct ColoredLineVertex {
  Vec3<float> position;
  uint32_t color;
};

Material* lineMaterialOf(Node* appearance) {
  auto* shapeLook = dynamic_cast<Appearance*>(appearance);
  return shapeLook ? dynamic_cast<Material*>(shapeLook->material.value.get()) : nullptr;
}

// Lines show their colour whatever the light: the colour is emissive as well.
void setLineMaterial(Node* appearance, bool emissiveFromDiffuse) {
  Material* material = lineMaterialOf(appearance);
  // Without a material the device keeps whichever one was set last.
  if (!material) return;
  const Color3f& diffuse = material->diffuseColor.value;
  const Color3f& emissive = emissiveFromDiffuse ? diffuse : material->emissiveColor.value;
  DeviceMaterial m;
  m.diffuse = m.ambient = {diffuse.r, diffuse.g, diffuse.b, material->transparency.value};
  m.emissive = {emissive.r, emissive.g, emissive.b, 0};
  g_device->setMaterial(m);
}

// Colours count as per-point when there is exactly one for each point; otherwise the result is
// null and the material colours the lines. The build and the draw both ask this to choose the
// vertex format, so their answers must agree for the same buffers.
Color* perPointColor(IndexedLineSet& lineSet, int pointCount) {
  auto* color = dynamic_cast<Color*>(lineSet.color.value.get());
  return color && color->color.value.count == pointCount ? color : nullptr;
}

// Segment index pairs: consecutive indices within each polyline; -1 ends a polyline. An index
// outside the points refuses the line set.
M_<int> lineSegmentIndices(IndexedLineSet& lineSet, int pointCount) {
  // For example, 0 1 2 -1 3 4 gives the pairs 0 1, 1 2 and 3 4. A polyline of a single index gives
  // none.
  M_<int> pairs;
  const M_<int>& indices = lineSet.coordIndex.value;
  int previous = -1;
  for (int i = 0; i < indices.count; ++i) {
    int index = indices.data[i];
    if (index < 0) {
      previous = -1;
      continue;
    }
    if (index >= pointCount) throw &lineSet;
    if (previous >= 0) pairs.append(previous).append(index);
    previous = index;
  }
  return pairs;
}

void fillLineIndices(IndexedLineSet& lineSet, const M_<int>& pairs, RenderBuffers& buffers) {
  buffers.indexBuffer = g_device->createIndexBuffer(size_t(pairs.count) * 4, IndexFormat::index32);
  auto* out = static_cast<uint32_t*>(buffers.indexBuffer ? buffers.indexBuffer->lock() : nullptr);
  // A line set without pairs may go without a locked buffer, since there is nothing to write.
  if (!out && pairs.count) throw &lineSet;
  for (int i = 0; i < pairs.count; ++i) out[i] = uint32_t(pairs.data[i]);
  if (out) buffers.indexBuffer->unlock();
}

// Writes the positions and leaves the rest of each vertex to fill, which does nothing for plain
// vertices.
template <class Vertex, class Fill>
void fillLineVertices(IndexedLineSet& lineSet, const M_<Vec3<float>>& points, RenderBuffers& buffers, uint32_t format,
                      Fill fill) {
  buffers.vertexBuffer = g_device->createVertexBuffer(size_t(points.count) * sizeof(Vertex), format);
  auto* out = static_cast<Vertex*>(buffers.vertexBuffer ? buffers.vertexBuffer->lock() : nullptr);
  if (!out) throw &lineSet;
  for (int i = 0; i < points.count; ++i) {
    out[i].position = points.data[i];
    fill(out[i], i);
  }
  buffers.vertexBuffer->unlock();
}

void buildLineBuffers(IndexedLineSet& lineSet, const M_<Vec3<float>>& points, RenderBuffers& buffers) {
  M_<int> pairs = lineSegmentIndices(lineSet, points.count);
  lineSet.lineIndexCount = pairs.count;
  buffers.indexCount = pairs.count;
  buffers.vertexCount = points.count;
  buffers.vertexBuffer.reset();
  buffers.indexBuffer.reset();
  fillLineIndices(lineSet, pairs, buffers);
  if (Color* color = perPointColor(lineSet, points.count)) {
    const Color3f* colors = color->color.value.data;
    // The alpha byte is forced to 255, making point colours opaque.
    fillLineVertices<ColoredLineVertex>(lineSet, points, buffers, kColoredLineFormat,
                                        [&](ColoredLineVertex& v, int i) { v.color = colors[i].toArgb() | 0xFF000000u; });
    return;
  }
  fillLineVertices<LineVertex>(lineSet, points, buffers, kLineFormat, [](LineVertex&, int) {});
}

// Looks at both nodes without stopping at the first stale one, so that each gets listed in
// g_rebuiltNodes. The colour node may be null and is then skipped.
bool lineSetOutOfDate(IndexedLineSet& lineSet, Coordinate& coord) {
  bool stale = false;
  for (Node* node : {static_cast<Node*>(&coord), lineSet.color.value.get()}) {
    if (!node || node->built) continue;
    g_rebuiltNodes.append(Ptr<Node>(node));
    stale = true;
  }
  if (!lineSet.built) stale = true;
  if (stale) g_rebuiltNodes.append(Ptr<Node>(&lineSet));
  return stale;
}

// Depth testing is set to 1 afterwards, not to its earlier value, so draw code around it has to
// expect it on.
void withDepthTestOffWhen(bool onTop, auto draw) {
  if (onTop) g_device->setRenderState(RenderState::zEnable, 0);
  draw();
  if (onTop) g_device->setRenderState(RenderState::zEnable, 1);
}

void drawLineList(IndexedLineSet& lineSet, RenderBuffers& buffers, Node* appearance) {
  bool colored = perPointColor(lineSet, buffers.vertexCount) != nullptr;
  // Lighting is off for coloured lines so that the vertex colours show unlit, and goes back on
  // after the draw.
  if (colored)
    g_device->setRenderState(RenderState::lighting, 0);
  else
    setLineMaterial(appearance, true);
  g_device->setTexture(0, nullptr);
  g_device->setStreamSource(buffers.vertexBuffer.get(), colored ? sizeof(ColoredLineVertex) : sizeof(LineVertex));
  g_device->setVertexFormat(colored ? kColoredLineFormat : kLineFormat);
  g_device->setIndices(buffers.indexBuffer.get(), 0);
  withDepthTestOffWhen(lineSet.drawOnTop, [&] {
    // Two indices make one line: the six indices of three pairs draw 3 lines.
    g_device->drawIndexedPrimitive(PrimitiveType::lineList, 0, buffers.vertexCount, 0, lineSet.lineIndexCount / 2);
  });
  if (colored) g_device->setRenderState(RenderState::lighting, 1);
}

void buildPolyline2DBuffer(Polyline2D& polyline, RenderBuffers*& slot) {
  if (!slot) slot = new RenderBuffers;
  const M_<Vec2<float>>& points = polyline.lineSegments.value;
  slot->vertexBuffer = g_device->createVertexBuffer(size_t(points.count) * sizeof(LineVertex), kLineFormat);
  auto* out = static_cast<LineVertex*>(slot->vertexBuffer ? slot->vertexBuffer->lock() : nullptr);
  if (!out) throw &polyline;
  // The 2D points lie in the plane z = 0 of the polyline's own space.
  for (int i = 0; i < points.count; ++i) out[i].position = {points.data[i].x, points.data[i].y, 0};
  slot->vertexBuffer->unlock();
  slot->vertexCount = points.count;
}

}  // namespace

// Leaves the slot untouched when there are no points. Existing buffers are reused as a holder,
// with their contents replaced.
void rebuildLineSetBuffer(IndexedLineSet& lineSet, RenderBuffers*& slot) {
  auto* coord = dynamic_cast<Coordinate*>(lineSet.coord.value.get());
  if (!coord || !coord->point.value.count) return;
  if (!slot) slot = new RenderBuffers;
  try {
    buildLineBuffers(lineSet, coord->point.value, *slot);
  } catch (...) {
    appendDebugLog("Unable to render");
    freeRenderBuffers(slot);
  }
}

void drawIndexedLineSet(IndexedLineSet& lines, const Matrix& world, const Vec3<float>& scale,
                        RenderBuffers*& slot, Node* appearance) {
  auto* points = dynamic_cast<Coordinate*>(lines.coord.value.get());
  if (!points || !points->point.value.count) return;
  if (slot && points->point.value.count < 2) return;
  // Runs before the slot is tested, so stale nodes are listed even when a missing slot alone would
  // force the build.
  bool stale = lineSetOutOfDate(lines, *points);
  if (!slot || stale) rebuildLineSetBuffer(lines, slot);
  // A failed build ends here, with nothing to draw.
  if (!slot) return;
  applyPendingFog();
  setLightAndWorld(scale, world);
  drawLineList(lines, *slot, appearance);
}

void drawPolyline2D(Polyline2D& polyline, const Matrix& world, const Vec3<float>& scale, RenderBuffers*& slot,
                    Node* appearance) {
  if (!polyline.lineSegments.value.count) return;
  if (!polyline.built || !slot) {
    g_rebuiltNodes.append(Ptr<Node>(&polyline));
    try {
      buildPolyline2DBuffer(polyline, slot);
    } catch (...) {
      appendDebugLog("Unable to render");
      freeRenderBuffers(slot);
      return;
    }
  }
  applyPendingFog();
  setLightAndWorld(scale, world);
  // Unlike line sets, a polyline glows in its material's own emissive colour, not in the diffuse
  // one.
  setLineMaterial(appearance, false);
  g_device->setTexture(0, nullptr);
  g_device->setStreamSource(slot->vertexBuffer.get(), sizeof(LineVertex));
  g_device->setVertexFormat(kLineFormat);
  // A strip joins each point to the next, so 4 points draw 3 lines and a single point draws none.
  g_device->drawPrimitive(PrimitiveType::lineStrip, 0, slot->vertexCount - 1);
}
