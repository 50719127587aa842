/*
 * Turns geometry nodes and meshes into device vertex and index buffers and draws them. A face or
 * triangle set is converted into a Mesh when its slot is empty or when it or a data node it uses
 * is not built; otherwise the buffers from an earlier frame are drawn again.
 * Mesh::fillRenderBuffers catches what the building helpers throw and frees the slot, and drawMesh
 * skips an empty slot. Texture coordinates win over vertex colours, and colours over the plain
 * layout. Counting, filling and drawing must all make that choice alike, because vertex size and
 * format depend on it.
 */
#include "render/geometry_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/debug_log.h"
#include "core/editor_state.h"
#include "nodes/appearance.h"
#include "nodes/device_fog.h"
#include "nodes/geometry_data.h"
#include "nodes/indexed_geometry.h"
#include "nodes/mesh.h"
#include "render/render_operations.h"
#include "render/renderer.h"

namespace {

// The three vertex structs are written straight into locked device memory, so the order of their
// fields must match the format constant used with them, and their sizeof is also the stride given
// to the device.
struct PlainVertex {
  Vec3<float> position, normal;
};
struct ColoredVertex {
  Vec3<float> position, normal;
  uint32_t color;
};
struct TexturedVertex {
  Vec3<float> position, normal;
  float u, v;
};

// Up to this many vertices an index fits 16 bits.
constexpr int kMaxShortIndexedVertices = 65536;

// Null when there is no appearance, when the node is not an Appearance, or when its material field
// holds no Material; callers test for that one case only.
Material* materialOf(Node* appearance) {
  auto* shapeLook = dynamic_cast<Appearance*>(appearance);
  return shapeLook ? dynamic_cast<Material*>(shapeLook->material.value.get()) : nullptr;
}

ImageTexture* imageTextureOf(Node* appearance) {
  auto* shapeLook = dynamic_cast<Appearance*>(appearance);
  return shapeLook ? dynamic_cast<ImageTexture*>(shapeLook->texture.value.get()) : nullptr;
}

DeviceColor deviceColor(const Color3f& color, float alpha) {
  return {color.r, color.g, color.b, alpha};
}

// The coordinate a vertex takes: its own below the coordinate count, else the one its rc entry names.
int resolveVertexIndex(const Mesh& mesh, int vertex) {
  int coordCount = mesh.coord.value.count;
  if (vertex < coordCount) return vertex;
  const M_<int>& copies = mesh.rc.value;
  // With 8 coordinates and rc entries {2, 5}, vertex 9 is copy 1 and takes coordinate 5, while
  // vertex 10 has no entry and throws. A copy must name a real coordinate, not another copy.
  int copy = vertex - coordCount;
  if (copy >= copies.count) throw &mesh.rc;
  int source = copies.data[copy];
  if (source < 0 || source >= coordCount) throw &mesh.rc;
  return source;
}

// A list with one entry per vertex sets the count; without one, it is the coordinates plus their
// rc copies. Texture coordinates are asked first, in the same order as in fillVertexBuffer and
// setMeshStream.
int vertexCountOf(const Mesh& mesh) {
  if (mesh.texCoord.value.count) return mesh.texCoord.value.count;
  if (mesh.color.value.count) return mesh.color.value.count;
  return mesh.coord.value.count + mesh.rc.value.count;
}

// A per-vertex list may be longer than the coordinates, since copies follow them, but a shorter
// one would leave coordinates without an entry. Colours are checked only when they are the list in
// use.
void checkPerVertexLists(Mesh& mesh) {
  int coordCount = mesh.coord.value.count;
  if (mesh.texCoord.value.count && mesh.texCoord.value.count < coordCount) throw &mesh;
  if (!mesh.texCoord.value.count && mesh.color.value.count && mesh.color.value.count < coordCount) throw &mesh;
}

template <class Index>
void writeReversedTriangles(const M_<int>& corners, int indexCount, int vertexCount, Index* out, Mesh& mesh) {
  // Checks the corners before writing the first, because the cast to a 16-bit Index would wrap
  // silently: -1 would turn into 65535.
  for (int k = 0; k < indexCount; ++k) {
    int corner = corners.data[k];
    if (corner < 0 || corner >= vertexCount) throw &mesh;
  }
  // Corners 4, 5, 6 are written as 6, 5, 4, which reverses the winding of the triangle.
  for (int k = 0; k + 2 < indexCount; k += 3) {
    out[k] = Index(corners.data[k + 2]);
    out[k + 1] = Index(corners.data[k + 1]);
    out[k + 2] = Index(corners.data[k]);
  }
}

void fillIndexBuffer(Mesh& mesh, RenderBuffers& buffers) {
  // 65536 vertices have indices 0 to 65535 and still fit 16 bits; one vertex more switches to 32
  // bits and doubles the bytes per index.
  IndexFormat format = buffers.vertexCount > kMaxShortIndexedVertices ? IndexFormat::index32 : IndexFormat::index16;
  size_t indexBytes = format == IndexFormat::index32 ? 4 : 2;
  buffers.indexBuffer = g_device->createIndexBuffer(size_t(buffers.indexCount) * indexBytes, format);
  void* out = buffers.indexBuffer ? buffers.indexBuffer->lock() : nullptr;
  if (!out) throw &mesh;
  if (format == IndexFormat::index32)
    writeReversedTriangles(mesh.coordIndex.value, buffers.indexCount, buffers.vertexCount, static_cast<uint32_t*>(out),
                           mesh);
  else
    writeReversedTriangles(mesh.coordIndex.value, buffers.indexCount, buffers.vertexCount, static_cast<uint16_t*>(out),
                           mesh);
  buffers.indexBuffer->unlock();
}

// Writes position and normal for every layout and leaves the rest of the vertex to fill, which
// gets the vertex index and not the resolved coordinate: colours and texture coordinates are
// listed per vertex, positions and normals per coordinate.
template <class Vertex, class Fill>
void fillVertices(Mesh& mesh, RenderBuffers& buffers, uint32_t format, Fill fill) {
  buffers.vertexBuffer = g_device->createVertexBuffer(size_t(buffers.vertexCount) * sizeof(Vertex), format);
  auto* out = static_cast<Vertex*>(buffers.vertexBuffer ? buffers.vertexBuffer->lock() : nullptr);
  if (!out && buffers.vertexCount) throw &mesh;
  const Vec3<float>* coords = mesh.coord.value.data;
  const Vec3<float>* normals = mesh.normal.value.data;
  for (int i = 0; i < buffers.vertexCount; ++i) {
    int source = resolveVertexIndex(mesh, i);
    out[i].position = coords[source];
    out[i].normal = normals[source];
    fill(out[i], i);
  }
  buffers.vertexBuffer->unlock();
}

void fillVertexBuffer(Mesh& mesh, RenderBuffers& buffers, Node* appearance) {
  if (mesh.texCoord.value.count) {
    const Vec2<float>* uv = mesh.texCoord.value.data;
    fillVertices<TexturedVertex>(mesh, buffers, kTexturedMeshFormat, [&](TexturedVertex& v, int i) {
      v.u = uv[i].x;
      // Flips the vertical coordinate: 0.75 in the mesh becomes 0.25 in the buffer.
      v.v = 1 - uv[i].y;
    });
    return;
  }
  if (mesh.color.value.count) {
    Material* material = materialOf(appearance);
    // Opacity is stored in each vertex here: a transparency of 0.25 gives alpha 0.75, and no
    // material gives 1. A changed transparency therefore shows only after the buffers are rebuilt.
    float alpha = material ? 1 - material->transparency.value : 1;
    const Color3f* colors = mesh.color.value.data;
    fillVertices<ColoredVertex>(mesh, buffers, kColoredMeshFormat,
                                [&](ColoredVertex& v, int i) { v.color = colors[i].toArgbWithAlpha(alpha); });
    return;
  }
  fillVertices<PlainVertex>(mesh, buffers, kPlainMeshFormat, [](PlainVertex&, int) {});
}

void buildMeshBuffers(Mesh& mesh, RenderBuffers& buffers, Node* appearance) {
  // Normals are read with the coordinate's index, so there must be one for each coordinate before
  // any vertex is filled.
  if (mesh.normal.value.count != mesh.coord.value.count) mesh.computeNormals();
  checkPerVertexLists(mesh);
  // Drops an incomplete last triangle: 8 corners give 6 indices. Both counts must be set before
  // the buffers are filled, since the index format, the range check and the buffer sizes use them.
  buffers.indexCount = mesh.coordIndex.value.count / 3 * 3;
  buffers.vertexCount = vertexCountOf(mesh);
  buffers.vertexBuffer.reset();
  buffers.indexBuffer.reset();
  fillIndexBuffer(mesh, buffers);
  fillVertexBuffer(mesh, buffers, appearance);
}

void setTextureOf(ImageTexture* image) {
  g_device->setTexture(0, image->texture.get());
  g_device->setTextureStageState(0, TextureStageState::colorArg1, textureArgTexture);
  g_device->setTextureStageState(0, TextureStageState::minFilter, filterLinear);
}

void setTexturedMaterial(Node* appearance) {
  Material* material = materialOf(appearance);
  if (material) {
    DeviceMaterial m;
    // The material's opacity is 1 - transparency, as for plain meshes.
    float alpha = 1 - material->transparency.value;
    m.diffuse = m.ambient = deviceColor(material->diffuseColor.value, alpha);
    m.emissive = deviceColor(material->emissiveColor.value, 0);
    g_device->setMaterial(m);
  }
  ImageTexture* image = imageTextureOf(appearance);
  if (image && image->url.value.count)
    setTextureOf(image);
  else
    g_device->setTexture(0, nullptr);
}

void setColoredMaterial(Node* appearance) {
  if (Material* material = materialOf(appearance)) {
    DeviceMaterial m;
    // Diffuse stays opaque white because the colour and opacity of such a mesh are already in its
    // vertices.
    m.diffuse = {1, 1, 1, 1};
    m.ambient = deviceColor(material->diffuseColor.value, 1);
    m.specular = deviceColor(material->specularColor.value, 1);
    m.emissive = deviceColor(material->emissiveColor.value, 1);
    m.power = 0.5f;
    g_device->setMaterial(m);
  }
  g_device->setTexture(0, nullptr);
}

void setPlainMaterial(Node* appearance) {
  // Without a Material the device keeps the one set last; the texture is cleared in either case,
  // so one from an earlier draw does not carry over.
  if (Material* material = materialOf(appearance)) {
    float alpha = 1 - material->transparency.value;
    DeviceMaterial m;
    m.diffuse = m.ambient = deviceColor(material->diffuseColor.value, alpha);
    m.specular = deviceColor(material->specularColor.value, alpha);
    m.emissive = deviceColor(material->emissiveColor.value, alpha);
    m.power = 0.5f;
    g_device->setMaterial(m);
  }
  g_device->setTexture(0, nullptr);
}

// Picks material, stride and format by the same tests that fillVertexBuffer used. If the mesh
// gained or lost its texture coordinates or colours after the build, the stride would no longer
// fit the buffer.
void setMeshStream(Mesh& mesh, Node* appearance, RenderBuffers& buffers) {
  if (mesh.texCoord.value.count) {
    setTexturedMaterial(appearance);
    g_device->setStreamSource(buffers.vertexBuffer.get(), sizeof(TexturedVertex));
    g_device->setVertexFormat(kTexturedMeshFormat);
    return;
  }
  if (mesh.color.value.count) {
    setColoredMaterial(appearance);
    g_device->setStreamSource(buffers.vertexBuffer.get(), sizeof(ColoredVertex));
    g_device->setVertexFormat(kColoredMeshFormat);
    return;
  }
  setPlainMaterial(appearance);
  g_device->setStreamSource(buffers.vertexBuffer.get(), sizeof(PlainVertex));
  g_device->setVertexFormat(kPlainMeshFormat);
}

// Leaves the built flag alone and only lists the node, so other geometry that shares it and is
// drawn later in the frame still sees it as stale.
bool needsRebuild(Node* node) {
  if (!node || node->built) return false;
  g_rebuiltNodes.append(Ptr<Node>(node));
  return true;
}

// Lists every data node of the geometry whose built flag is clear, so that all of them count as
// built after this frame; true when there was one. The material counts only for coloured vertices,
// whose alpha it gives.
bool markStaleData(VertexGeometry& geometry, Node* appearance, bool materialCounts) {
  Node* color = dynamic_cast<Color*>(geometry.color.value.get());
  Node* data[] = {dynamic_cast<Coordinate*>(geometry.coord.value.get()),
                  dynamic_cast<Normal*>(geometry.normal.value.get()), color,
                  materialCounts && color ? materialOf(appearance) : nullptr,
                  dynamic_cast<TextureCoordinate*>(geometry.texCoord.value.get())};
  bool stale = false;
  // needsRebuild stands before the || so that it runs for each node; the other way round, the
  // first stale node would keep the later ones off the list.
  for (Node* node : data) stale = needsRebuild(node) || stale;
  return stale;
}

// What drawing keeps between calls: the conversion's scratch list (kept for its storage) and the fog
// last set on the device, so that an unchanged fog is not set again.
struct GeometryDrawing {
  M_<int> meshScratch;
  DeviceFog appliedFog;
};
GeometryDrawing g_geometryDrawing;
EDITOR_STATE(g_geometryDrawing)

// Converts the geometry into the mesh and builds its buffers; a conversion that throws leaves the
// slot empty, and the next frame tries again.
void rebuildFromGeometry(Geometry& geometry, Mesh& renderMesh, RenderBuffers*& slot, Node* appearance) {
  g_rebuiltNodes.append(Ptr<Node>(&geometry));
  try {
    geometry.convertToMesh(renderMesh, appearance, g_geometryDrawing.meshScratch);
  } catch (...) {
    // Freeing the slot also keeps drawWithTextureTransform from drawing buffers that belong to the
    // data before the change.
    freeRenderBuffers(slot);
    return;
  }
  renderMesh.fillRenderBuffers(slot, appearance);
}

void drawWithTextureTransform(Mesh& renderMesh, RenderBuffers* slot, Node* appearance, const Vec3<float>& scale,
                              const Matrix& world) {
  if (!slot) return;
  auto* shapeLook = dynamic_cast<Appearance*>(appearance);
  Node* textureTransform = shapeLook ? dynamic_cast<TextureTransform*>(shapeLook->textureTransform.value.get()) : nullptr;
  // Applied after any rebuild and before the draw, as it works on the finished vertex buffer.
  // Listing the transform in g_rebuiltNodes keeps later frames from applying it again until it
  // changes.
  if (textureTransform && !textureTransform->built) {
    applyTextureTransform(*textureTransform, renderMesh, slot);
    g_rebuiltNodes.append(Ptr<Node>(textureTransform));
  }
  drawMesh(renderMesh, appearance, slot, scale, world);
}

// Linear fog divides by end - start: equal (or crossed) ends become a step just past the start, so
// every pixel gets a defined colour.
float linearFogEnd(const DeviceFog& fog) {
  if (!fog.linear || fog.end > fog.start) return fog.end;
  // The step grows with the start so that float rounding does not swallow it: a start of 100 gives
  // an end near 100.001, and a start of 0 gives 0.00001.
  return fog.start + std::max(std::fabs(fog.start) * 1e-5f, 1e-5f);
}

bool sameFog(const DeviceFog& a, const DeviceFog& b) {
  return a.enabled == b.enabled && a.color == b.color && a.linear == b.linear && a.start == b.start &&
         a.end == b.end && a.density == b.density;
}

}  // namespace

// Reuses the slot's object when there is one and replaces the buffers inside it. Nothing thrown by
// the build leaves this method; a caller learns of a failure from the freed slot.
void Mesh::fillRenderBuffers(RenderBuffers*& slot, Node* appearance) {
  if (!slot) slot = new RenderBuffers;
  try {
    buildMeshBuffers(*this, *slot, appearance);
  } catch (...) {
    appendDebugLog("*Unable To Render");
    freeRenderBuffers(slot);
  }
}

void setLightAndWorld(const Vec3<float>& scale, const Matrix& world) {
  // A scale of 1, 1, 4 has a mean of 2, which becomes the light's red, green and blue; its alpha
  // is kept. The light is set anew for each draw because scales differ between drawables.
  float mean = (scale.x + scale.y + scale.z) * 0.33333334f;
  g_light0.diffuse = {mean, mean, mean, g_light0.diffuse.a};
  g_device->setLight(0, g_light0);
  g_device->setTransform(TransformState::world, toDeviceMatrix(world));
}

void applyPendingFog() {
  if (!g_frameFog.device.enabled || sameFog(g_frameFog.device, g_geometryDrawing.appliedFog)) return;
  g_geometryDrawing.appliedFog = g_frameFog.device;
  const DeviceFog& fog = g_frameFog.device;
  g_device->setRenderState(RenderState::fogEnable, 1);
  // The alpha bits are forced to 255 whatever the fog colour holds.
  g_device->setRenderState(RenderState::fogColor, fog.color.toArgb() | 0xFF000000u);
  g_device->setRenderState(RenderState::fogTableMode, fog.linear ? fogLinear : fogExp);
  // Render states take 32-bit integers, so a float is handed over as its bit pattern and not
  // converted to a whole number.
  g_device->setRenderState(RenderState::fogStart, floatBits(fog.start));
  g_device->setRenderState(RenderState::fogEnd, floatBits(linearFogEnd(fog)));
  g_device->setRenderState(RenderState::fogDensity, floatBits(fog.density));
}

void switchOffDeviceFog() {
  g_frameFog.device.enabled = false;
  // Clearing the flag in the remembered copy makes the next enabled fog differ from it, so even
  // the same settings are sent to the device again.
  g_geometryDrawing.appliedFog.enabled = false;
  g_device->setRenderState(RenderState::fogEnable, 0);
}

void drawMesh(Mesh& mesh, Node* appearance, RenderBuffers* slot, const Vec3<float>& scale, const Matrix& world) {
  if (!mesh.coordIndex.value.count || !mesh.coord.value.count || !slot || !slot->indexBuffer) return;
  applyPendingFog();
  setLightAndWorld(scale, world);
  setMeshStream(mesh, appearance, *slot);
  g_device->setIndices(slot->indexBuffer.get(), 0);
  // The device wants the number of triangles, not of indices: 36 indices make 12.
  g_device->drawIndexedPrimitive(PrimitiveType::triangleList, 0, slot->vertexCount, 0, slot->indexCount / 3);
}

void drawIndexedFaceSet(IndexedFaceSet& faces, const Matrix& world, const Vec3<float>& scale,
                        Mesh& renderMesh, RenderBuffers*& slot, Node* appearance) {
  if (!faces.coordIndex.value.count) return;
  auto* points = dynamic_cast<Coordinate*>(faces.coord.value.get());
  if (slot && !points) return;
  // Called ahead of the test and not inside it, because it also lists the stale nodes; an empty
  // slot would otherwise cut the call short.
  bool stale = markStaleData(faces, appearance, true);
  if (!slot || stale || !faces.built) rebuildFromGeometry(faces, renderMesh, slot, appearance);
  drawWithTextureTransform(renderMesh, slot, appearance, scale, world);
}

void drawIndexedTriangleSet(IndexedTriangleSet& triangles, const Matrix& world, const Vec3<float>& scale,
                            Mesh& renderMesh, RenderBuffers*& slot, Node* appearance) {
  auto* points = dynamic_cast<Coordinate*>(triangles.coord.value.get());
  // Returns before anything is listed as rebuilt, so stale nodes stay stale until the set can be
  // drawn.
  if (!triangles.index.value.count || !points) return;
  bool stale = markStaleData(triangles, appearance, false);
  if (!slot || stale || !triangles.built) rebuildFromGeometry(triangles, renderMesh, slot, appearance);
  drawWithTextureTransform(renderMesh, slot, appearance, scale, world);
}

// Draws a mesh that has no appearance, so the device's last material stays in use. Buffers are
// built only while the mesh has none; after a change to its data they must be freed for the change
// to show.
void renderMesh(Mesh& mesh, Matrix world, Vec3<float> scale) {
  if (!mesh.renderBuffers) mesh.fillRenderBuffers(mesh.renderBuffers, nullptr);
  drawMesh(mesh, nullptr, mesh.renderBuffers, scale, world);
}
