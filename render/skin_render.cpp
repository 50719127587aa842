// Drawing a humanoid's skin: one vertex and index buffer built on the first draw, every vertex
// blended between its joint's palette matrix and that joint's parent's by its skin weight.

#include <cstring>
#include <string>

#include "core/debug_log.h"
#include "model/transform_matrices.h"
#include "nodes/appearance.h"
#include "nodes/geometry.h"
#include "nodes/geometry_data.h"
#include "nodes/hanim.h"
#include "nodes/indexed_geometry.h"
#include "nodes/mesh.h"
#include "nodes/render_buffers.h"
#include "nodes/shape.h"
#include "render/geometry_drawing.h"
#include "render/model_mesh.h"
#include "render/render_operations.h"
#include "render/renderer.h"
#include "render/texture_files.h"

namespace {

// Byte offsets inside both skin formats.
constexpr size_t kWeightOffset = 12;
// Bytes 0 to 11 hold the position, 12 to 15 the weight, 16 to 19 the packed palette slots and 20
// to 31 the normal; a colour then ends the vertex at 36 bytes, u and v at 40.
constexpr size_t kIndicesOffset = 16;
constexpr size_t kNormalOffset = 20;
constexpr size_t kLastOffset = 32;  // the colour, or u and v

// Drawing repeats every frame, so the flag lets one line per humanoid into the log; a second,
// different problem stays unlogged.
void reportSkinProblem(HAnimHumanoid& humanoid, const std::string& problem) {
  if (humanoid.skinProblemReported) return;
  humanoid.skinProblemReported = true;
  std::string name = humanoid.name.value.length() ? humanoid.name.value.text() : "(unnamed)";
  appendDebugLog(String(("The skin of humanoid " + name + " is not drawn as it is: " + problem).c_str()));
}

template <class T>
void put(std::byte* vertex, size_t offset, const T& value) {
  std::memcpy(vertex + offset, &value, sizeof value);
}

template <class T>
T get(const std::byte* vertex, size_t offset) {
  T value;
  std::memcpy(&value, vertex + offset, sizeof value);
  return value;
}

HAnimJoint* asJoint(const Ptr<Node>& node) {
  return dynamic_cast<HAnimJoint*>(node.get());
}

Matrix rotationOf(const Rotation& r) {
  return rotationMatrix(r);
}

bool isSkinGeometry(Node* geometry) {
  return dynamic_cast<IndexedFaceSet*>(geometry) || dynamic_cast<IndexedTriangleSet*>(geometry);
}

// Each triangle (a, b, c) as (c, b, a).
bool writeSkinIndices(RenderBuffers& skin, const M_<int>& corners, int vertexCount) {
  // The largest 16-bit index is 65535, so 65536 vertices still fit and 65537 need the wide format.
  IndexFormat format = vertexCount > 65536 ? IndexFormat::index32 : IndexFormat::index16;
  skin.indexBuffer =
      g_device->createIndexBuffer(size_t(corners.count) * (format == IndexFormat::index32 ? 4 : 2), format);
  if (!skin.indexBuffer) return false;
  void* data = skin.indexBuffer->lock();
  if (!data) return false;
  // Corners are read as plain triples without separators; one or two left over at the end are not
  // written, and the draw's indexCount / 3 leaves them out as well.
  for (int t = 0; t + 2 < corners.count; t += 3)
    for (int c = 0; c < 3; ++c) {
      uint32_t index = uint32_t(corners.data[t + 2 - c]);
      if (format == IndexFormat::index32)
        static_cast<uint32_t*>(data)[t + c] = index;
      else
        static_cast<uint16_t*>(data)[t + c] = uint16_t(index);
    }
  return skin.indexBuffer->unlock();
}

// The skin's own vertices: a two-sided skin's mesh holds a back twin of every coordinate right
// behind the coordinates, and vertex skinVertices + v is the twin of vertex v.
int skinVertexCount(Node* geometry, const Mesh& mesh) {
  const bool twoSided = !static_cast<VertexGeometry*>(geometry)->solid.value;
  return twoSided ? mesh.coord.value.count / 2 : mesh.coord.value.count;
}

// Entry v: the next copy of vertex v, or -1; a back twin follows its vertex, and copies are linked
// behind their source in order.
void buildDuplicateChain(HAnimHumanoid& humanoid, const Mesh& mesh, int vertexCount, int skinVertices) {
  // With skinVertices 4, own 8 and rc {2, 2}, vertex 2 first gets its twin 6. The copies are then
  // appended from the last one down, each at the chain's end: copy 9, then copy 8, which gives 2,
  // 6, 9, 8.
  M_<int>& chain = humanoid.vertexCopyChain;
  chain.resize(vertexCount);
  for (int& next : chain) next = -1;
  const int own = mesh.coord.value.count;
  for (int twin = skinVertices; twin < own; ++twin) chain.data[twin - skinVertices] = twin;
  for (int n = mesh.rc.value.count - 1; n >= 0; --n) {
    int end = mesh.rc.value.data[n];
    if (end < 0 || end >= vertexCount) continue;
    for (int steps = 0; chain.data[end] >= 0 && steps < vertexCount; ++steps) end = chain.data[end];
    chain.data[end] = own + n;
  }
}

// Must run after the blend data of every coordinate is in place: a copy takes its weight and slots
// from its source's bytes in the locked buffer, and for the other vertices this leaves those bytes
// alone.
void writeSkinVertices(const Mesh& mesh, std::byte* data, int stride, bool colours) {
  const int own = mesh.coord.value.count;
  const int total = own + mesh.rc.value.count;
  for (int v = total - 1; v >= 0; --v) {
    std::byte* vertex = data + size_t(v) * size_t(stride);
    int source = v < own ? v : mesh.rc.value.data[v - own];
    if (source < 0 || source >= own) source = 0;
    const Vec3<float>& p = mesh.coord.value.data[source];
    const Vec3<float> n =
        source < mesh.normal.value.count ? mesh.normal.value.data[source] : Vec3<float>{0, 0, 1};
    put(vertex, 0, p);
    put(vertex, kNormalOffset, n);
    if (v >= own) {
      const std::byte* from = data + size_t(source) * size_t(stride);
      put(vertex, kWeightOffset, get<float>(from, kWeightOffset));
      put(vertex, kIndicesOffset, get<uint32_t>(from, kIndicesOffset));
    }
    // Colour and texture coordinate are read at v, not at source: they are what a copy may have
    // different from the vertex it repeats. The array used must therefore hold an entry for every
    // copy too.
    if (colours) {
      put(vertex, kLastOffset, uint32_t(mesh.color.value.data[v].toArgb() | 0xFF000000u));
    } else {
      const Vec2<float>& t = mesh.texCoord.value.data[v];
      put(vertex, kLastOffset, Vec2<float>{t.x, 1 - t.y});
    }
  }
}

// Every vertex starts on slot 0 with weight 1; the joints then write the vertices they list.
void writeDefaultBlend(std::byte* data, int stride, int vertexCount) {
  // A vertex that no joint lists thus follows the skeleton's first joint alone, since that joint
  // takes slot 0.
  for (int v = 0; v < vertexCount; ++v) {
    put(data + size_t(v) * size_t(stride), kWeightOffset, 1.0f);
    put(data + size_t(v) * size_t(stride), kIndicesOffset, uint32_t(0));
  }
}

// A back twin bends with its vertex.
void copyBlendToTwins(std::byte* data, int stride, int skinVertices, int coordinateCount) {
  // With 100 skin vertices and 200 coordinates, vertex 103 copies from 3; a one-sided skin has
  // both counts equal and the loop does nothing.
  for (int twin = skinVertices; twin < coordinateCount; ++twin) {
    const std::byte* from = data + size_t(twin - skinVertices) * size_t(stride);
    std::byte* vertex = data + size_t(twin) * size_t(stride);
    put(vertex, kWeightOffset, get<float>(from, kWeightOffset));
    put(vertex, kIndicesOffset, get<uint32_t>(from, kIndicesOffset));
  }
}

// vertexCount includes the copies: 100 coordinates and 5 copies need 105 colours, and fewer make
// the skin fall back to its texture coordinates.
bool hasSkinColours(const Mesh& mesh, int vertexCount) {
  return mesh.color.value.count >= vertexCount;
}

bool hasSkinTexCoords(const Mesh& mesh, int vertexCount) {
  return mesh.texCoord.value.count >= vertexCount;
}

bool fillSkinVertices(HAnimHumanoid& humanoid, RenderBuffers& skin, const Mesh& mesh, int vertexCount) {
  const bool colours = hasSkinColours(mesh, vertexCount);
  const int format = colours ? skinFormatWithColor : skinFormatWithTexture;
  const int stride = skinVertexStride(format);
  skin.vertexBuffer = g_device->createVertexBuffer(size_t(vertexCount) * size_t(stride), uint32_t(format));
  if (!skin.vertexBuffer) return false;
  auto* data = static_cast<std::byte*>(skin.vertexBuffer->lock());
  if (!data) return false;
  // The order of the four writers matters: the joints overwrite the default, the twins repeat what
  // the joints left, and the copies, whose source may be a twin, come last.
  writeDefaultBlend(data, stride, vertexCount);
  // The counter runs on from root to root, and setBlendMatrices must walk the joints in the same
  // order, because the slots stored here pick the matrices set there.
  int slot = 0;
  for (const Ptr<Node>& root : humanoid.skeleton.value)
    if (HAnimJoint* joint = asJoint(root))
      joint->writeSkinBlend(slot, 0, data, stride, humanoid.skinIndexArray, mesh.coord.value.count);
  copyBlendToTwins(data, stride, humanoid.skinIndexArray.count, mesh.coord.value.count);
  writeSkinVertices(mesh, data, stride, colours);
  skin.formatCode = format;
  skin.vertexCount = vertexCount;
  return skin.vertexBuffer->unlock();
}

// The stream of the skin's format; false for a format the skin cannot have.
bool selectSkinStream(HAnimHumanoid& humanoid, RenderBuffers& skin, Appearance* look) {
  if (skin.formatCode == skinFormatWithColor) {
    g_device->setTexture(0, nullptr);
  } else if (skin.formatCode == skinFormatWithTexture) {
    auto* image = look ? dynamic_cast<ImageTexture*>(look->texture.value.get()) : nullptr;
    if (image) loadImageTexture(*image);
    g_device->setTexture(0, image ? image->texture.get() : nullptr);
    g_device->setTextureStageState(0, TextureStageState::colorArg1, textureArgTexture);
    g_device->setTextureStageState(0, TextureStageState::alphaOp, textureOpDisable);
    g_device->setTextureStageState(0, TextureStageState::magFilter, filterLinear);
  } else {
    reportSkinProblem(humanoid, "its buffers have no skin vertex format");
    return false;
  }
  g_device->setStreamSource(skin.vertexBuffer.get(), skinVertexStride(skin.formatCode));
  g_device->setVertexFormat(uint32_t(skin.formatCode));
  return true;
}

}  // namespace

void HAnimJoint::writeSkinBlend(int& slot, int parentSlotPlusOne, std::byte* vertices, int stride,
                                const M_<int>& coordinateMap, int vertexCount) {
  // 0 stands for no parent. A root and a child of slot 0 both end up with parent slot 0: the root
  // arrives with 0, the child with 0 + 1.
  const int parentSlot = parentSlotPlusOne - 1 < 0 ? 0 : parentSlotPlusOne - 1;
  const int own = slot;
  auto clamp = [](int s) { return s < kPaletteSlots ? s : kPaletteSlots - 1; };
  if (own >= kPaletteSlots && humanoid) reportSkinProblem(*humanoid, "it has more than 256 joints");
  // The low byte is the joint's slot and the next its parent's: slot 3 under slot 1 gives 3 + 256
  // = 259. A weight of 0.75 then takes three quarters from slot 3 and the rest from slot 1.
  const uint32_t indices = uint32_t(clamp(own)) + 256u * uint32_t(clamp(parentSlot));
  // A vertex has room for one weight and one pair of slots, so the last writer wins: in this
  // backward loop the earlier of two entries for a vertex, and between joints the one visited
  // later.
  for (int i = skinCoordIndex.value.count - 1; i >= 0; --i) {
    const int k = skinCoordIndex.value.data[i];
    if (i >= skinCoordWeight.value.count || k < 0 || k >= coordinateMap.count || coordinateMap.data[k] < 0 ||
        coordinateMap.data[k] >= vertexCount) {
      if (humanoid)
        reportSkinProblem(*humanoid,
                          "joint " + std::string(name.value.text()) + " lists a bad vertex or weight");
      continue;
    }
    std::byte* vertex = vertices + size_t(coordinateMap.data[k]) * size_t(stride);
    put(vertex, kWeightOffset, skinCoordWeight.value.data[i]);
    put(vertex, kIndicesOffset, indices);
  }
  // Counted before the children, and children that are not joints take no slot; setBlendMatrices
  // counts the same way.
  ++slot;
  for (const Ptr<Node>& child : children.value)
    if (HAnimJoint* joint = asJoint(child))
      joint->writeSkinBlend(slot, own + 1, vertices, stride, coordinateMap, vertexCount);
}

// Scale and rotation work about the centre, which stays put: with the centre at y = 1 and a scale
// of 2, y = 3 goes to 2, 4 and then 5, while y = 1 stays at 1. The translation and the parent's
// matrix follow, so a joint moves with its ancestors.
void HAnimJoint::setBlendMatrices(int& slot, const Matrix& parent) {
  const Vec3<float>& c = center.value;
  Matrix joint = translationMatrix(-c);
  joint = product(joint, rotationOf(scaleOrientation.value.inverse()));
  joint = product(joint, scaleMatrix(scale.value));
  joint = product(joint, rotationOf(scaleOrientation.value));
  joint = product(joint, rotationOf(rotation.value));
  joint = product(joint, translationMatrix(c));
  joint = product(joint, translationMatrix(translation.value));
  joint = product(joint, parent);
  // Joints past the last slot share it, and the one visited last leaves its matrix there;
  // writeSkinBlend clamps in the same way.
  if (g_device)
    g_device->setWorldMatrix(slot < kPaletteSlots ? slot : kPaletteSlots - 1, toDeviceMatrix(joint));
  ++slot;
  for (const Ptr<Node>& child : children.value)
    if (HAnimJoint* next = asJoint(child)) next->setBlendMatrices(slot, joint);
}

void HAnimHumanoid::buildSkinBuffers(Node* appearance) {
  if (!skeleton.value.count) {
    freeRenderBuffers(skinMesh);
    return;
  }
  auto* shape = skin.value.count ? dynamic_cast<Shape*>(skin.value.data[0].get()) : nullptr;
  Node* geometry = shape ? shape->geometry.value.get() : nullptr;
  if (!isSkinGeometry(geometry) || !dynamic_cast<Coordinate*>(skinCoord.value.get())) return;
  if (!skinMesh) skinMesh = new RenderBuffers;
  Mesh mesh;
  M_<int> scratch;
  static_cast<Geometry*>(geometry)->convertToMesh(mesh, appearance, scratch);
  // The conversion keeps the coordinates in order and adds twins and copies behind them.
  const int skinVertices = skinVertexCount(geometry, mesh);
  skinIndexArray.resize(skinVertices);
  // Joints name skin coordinates, which are the mesh's first vertices; numbers from skinVertices
  // on are missing here, so writeSkinBlend refuses a joint that names a twin.
  for (int k = 0; k < skinIndexArray.count; ++k) skinIndexArray.data[k] = k;
  skinMesh->indexCount = mesh.coordIndex.value.count;
  if (skinMesh->indexCount == 0) return;
  const int vertexCount = mesh.coord.value.count + mesh.rc.value.count;
  skinMesh->indexBuffer.reset();
  skinMesh->vertexBuffer.reset();
  skinMesh->formatCode = 0;
  if (mesh.normal.value.count < mesh.coord.value.count) mesh.computeNormals();
  buildDuplicateChain(*this, mesh, vertexCount, skinVertices);
  if (!writeSkinIndices(*skinMesh, mesh.coordIndex.value, vertexCount)) {
    freeRenderBuffers(skinMesh);
    return;
  }
  // Kept without vertices, so it is not built again every frame.
  if (!hasSkinColours(mesh, vertexCount) && !hasSkinTexCoords(mesh, vertexCount)) {
    reportSkinProblem(*this, "its geometry has neither colours nor texture coordinates for every vertex");
    return;
  }
  if (!fillSkinVertices(*this, *skinMesh, mesh, vertexCount)) freeRenderBuffers(skinMesh);
}

void renderHumanoid(HAnimHumanoid& humanoid, Matrix world, Vec3<float> scaleIn) {
  if (!humanoid.skeleton.value.count) return;
  const Vec3<float>& s = humanoid.scale.value;
  // Light 0 follows the mean of the combined scale: scale (1, 2, 3) with scaleIn (1, 1, 1) gives
  // 2. It is set before the skin is looked for, so a humanoid without one changes the light too.
  g_light0.diffuse.r = g_light0.diffuse.g = g_light0.diffuse.b =
      (s.x * scaleIn.x + s.y * scaleIn.y + s.z * scaleIn.z) / 3;
  g_device->setLight(0, g_light0);
  if (!humanoid.skin.value.count) return;
  auto* shape = dynamic_cast<Shape*>(humanoid.skin.value.data[0].get());
  auto* look = shape ? dynamic_cast<Appearance*>(shape->appearance.value.get()) : nullptr;
  if (!humanoid.skinMesh) humanoid.buildSkinBuffers(look);
  if (!humanoid.skinMesh || !humanoid.skinMesh->indexBuffer || !humanoid.skinMesh->vertexBuffer) return;
  g_device->setRenderState(RenderState::vertexBlend, vertexBlend1Weight);
  g_device->setRenderState(RenderState::indexedVertexBlendEnable, 1);
  int slot = 0;
  // The matrices are sent at every draw, so joints can move while the vertex buffer stays as it
  // was built.
  for (const Ptr<Node>& root : humanoid.skeleton.value)
    if (HAnimJoint* joint = asJoint(root)) joint->setBlendMatrices(slot, world);
  if (selectSkinStream(humanoid, *humanoid.skinMesh, look)) {
    g_device->setIndices(humanoid.skinMesh->indexBuffer.get(), 0);
    g_device->drawIndexedPrimitive(PrimitiveType::triangleList, 0, humanoid.skinMesh->vertexCount, 0,
                                   humanoid.skinMesh->indexCount / 3);
  }
  // Outside the test above, so blending is switched off even when no stream was selected; left on,
  // it would reach the draws that follow.
  g_device->setRenderState(RenderState::vertexBlend, vertexBlendDisable);
  g_device->setRenderState(RenderState::indexedVertexBlendEnable, 0);
}
