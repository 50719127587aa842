#include "render/model_mesh.h"

#include <cstring>
#include <functional>
#include <unordered_map>
#include <vector>

#include "core/field_by_name.h"
#include "core/node_type_ids.h"
#include "core/paint_modes.h"
#include "model/color_effect.h"
#include "model/mesh_computations.h"
#include "model/mono_color_effect.h"
#include "model/ownership_colors.h"
#include "model/quiltex.h"
#include "model/texture_effect.h"
#include "nodes/geometry_data.h"
#include "nodes/indexed_geometry.h"
#include "nodes/render_buffers.h"
#include "nodes/settings.h"
#include "nurbs/nurbs_patch.h"
#include "render/renderer.h"
#include "render/seam_normals.h"


namespace {

constexpr uint32_t kGrey = 0x00808080u;

// The model's render IndexedFaceSet holds what the buffers hold, for the code that reads the model's
// mesh on the CPU: one point, normal and colour or texture coordinate per buffer vertex (positions
// and normals as the parts hold them, v not flipped), and every part's triangles in flat order.
struct MeshMirror {
  M_<Vec3<float>>* points = nullptr;
  M_<Vec3<float>>* normals = nullptr;
  M_<Color3f>* colors = nullptr;
  M_<Vec2<float>>* texCoords = nullptr;
};

// New Coordinate, Normal and Color or TextureCoordinate nodes of the model's render IndexedFaceSet
// (made when missing), sized for the vertices.
MeshMirror newMeshMirror(Quiltex& model, bool coloured, int vertices) {
  if (!model.renderMesh) model.renderMesh = new IndexedFaceSet;
  IndexedFaceSet& mesh = *model.renderMesh;
  auto* points = new Coordinate;
  auto* normals = new Normal;
  mesh.coord.set(Ptr<Node>(points));
  mesh.normal.set(Ptr<Node>(normals));
  MeshMirror mirror;
  mirror.points = &points->point.value;
  mirror.normals = &normals->vector.value;
  mirror.points->resize(vertices);
  mirror.normals->resize(vertices);
  // The list of the other kind would describe an earlier effect.
  if (coloured) {
    auto* colors = new Color;
    mesh.color.set(Ptr<Node>(colors));
    mesh.texCoord.set(Ptr<Node>());
    mirror.colors = &colors->color.value;
    mirror.colors->resize(vertices);
  } else {
    auto* texCoords = new TextureCoordinate;
    mesh.texCoord.set(Ptr<Node>(texCoords));
    mesh.color.set(Ptr<Node>());
    mirror.texCoords = &texCoords->point.value;
    mirror.texCoords->resize(vertices);
  }
  return mirror;
}

// Per-vertex values a surface effect gives a part's buffer vertices through the triangle corners that
// name them. A vertex takes the entry of the first corner naming it; a corner carrying another entry
// names a copy of the vertex made for that entry (one copy per vertex and entry), so triangles that
// share vertices each keep their own colours or texture coordinates. A corner whose index lies
// outside its effect's list leaves its vertex's value as it is.
struct EntryKey {
  const void* list = nullptr;
  int index = -1;
  bool operator==(const EntryKey&) const = default;
};

struct PartEntries {
  std::vector<Color3f> colors;
  std::vector<Vec2<float>> texCoords;
  std::vector<EntryKey> bound;
  // The part's own buffer vertex of every corner of its triangles, three per triangle.
  std::vector<int> cornerVertices;
  // The buffer's copies of the part's vertices, after its vertices and split copies: the vertex each
  // copies.
  std::vector<int> copySources;
};

struct CopyKey {
  const Art* part;
  int vertex;
  EntryKey entry;
  bool operator==(const CopyKey&) const = default;
};

struct CopyKeyHash {
  size_t operator()(const CopyKey& key) const {
    const uint64_t mixed = (uint64_t(uint32_t(key.vertex)) << 32) ^ uint32_t(key.entry.index);
    return std::hash<const void*>()(key.part) ^ std::hash<const void*>()(key.entry.list) * 31 ^
           std::hash<uint64_t>()(mixed * 0x9E3779B97F4A7C15ull);
  }
};

using RenderCopies = std::unordered_map<CopyKey, int, CopyKeyHash>;

// Every part's triangles in flat order, by buffer vertex number, each closed by -1.
void writeMirrorCoordIndex(Quiltex& model, const std::vector<PartEntries>& entries) {
  M_<int>& out = model.renderMesh->coordIndex.value;
  int total = 0;
  for (const Art* part : model.flatParts) total += part->triangles.count;
  out.resize(4 * total);
  int k = 0;
  for (const Art* part : model.flatParts) {
    const std::vector<int>& corners = entries[size_t(part->flatIndex)].cornerVertices;
    for (int t = 0; t < part->triangles.count; ++t) {
      for (int c = 0; c < 3; ++c)
        out.data[k++] = part->triangles.data[t].corners[c].owner->renderFirstVertex + corners[size_t(3 * t + c)];
      out.data[k++] = -1;
    }
  }
}

bool isColorCodedPaintingOn() {
  return ownershipPaletteMode;
}

int flatIndexOf(const Quiltex& model, const Art* part) {
  if (!part || part->model != &model) return -1;
  int i = part->flatIndex;
  return i >= 0 && i < model.flatParts.count && model.flatParts.data[i] == part ? i : -1;
}

void checkCorner(const Quiltex& model, const Art& holder, const S_Corner& corner) {
  if (flatIndexOf(model, corner.owner) >= 0 && corner.vertex >= 0 &&
      corner.vertex < corner.owner->vertexLimit())
    return;
  throw ModelError{String("part ") + holder.displayName() +
                   " has a triangle corner outside the model's vertices"};
}

// The corner's entry in its holder's effect list; none when the effect is of the other kind or the
// index lies outside the list.
EntryKey entryOf(const Art& holder, bool textured, const S_Corner& corner) {
  const unsigned e = unsigned(corner.effectIndex);
  if (textured) {
    auto* textures = dynamic_cast<TextureEffect*>(holder.effectiveEffect);
    if (textures && e < unsigned(textures->texCoord.value.count)) return {&textures->texCoord.value, int(e)};
  } else if (auto* colors = dynamic_cast<ColorEffect*>(holder.effectiveEffect)) {
    if (e < unsigned(colors->color.value.count)) return {&colors->color.value, int(e)};
  }
  return {};
}

void storeValue(PartEntries& target, bool textured, size_t at, const EntryKey& entry) {
  if (textured)
    target.texCoords[at] = static_cast<const M_<Vec2<float>>*>(entry.list)->data[entry.index];
  else
    target.colors[at] = static_cast<const M_<Color3f>*>(entry.list)->data[entry.index];
}

void startEntries(Quiltex& model, bool textured, std::vector<PartEntries>& entries) {
  entries.assign(size_t(model.flatParts.count), PartEntries{});
  for (int p = 0; p < model.flatParts.count; ++p) {
    const Art& part = *model.flatParts.data[p];
    PartEntries& target = entries[size_t(p)];
    const size_t n = size_t(part.vertexLimit());
    if (textured)
      target.texCoords.assign(n, Vec2<float>{0, 0});
    else
      target.colors.assign(n, Color3f{1, 1, 1});
    target.bound.assign(n, EntryKey{});
    target.cornerVertices.assign(size_t(3 * part.triangles.count), 0);
  }
}

// The owner's buffer vertex that carries the entry at vertex v: v itself when it is free or bound to
// the entry, else the copy of v for the entry (made on first need).
int vertexForEntry(Art& owner, int v, const EntryKey& entry, bool textured, PartEntries& target,
                   RenderCopies& copies) {
  if (entry.list == nullptr) return v;
  EntryKey& bound = target.bound[size_t(v)];
  if (bound == entry) return v;
  if (bound.list == nullptr) {
    bound = entry;
    storeValue(target, textured, size_t(v), entry);
    return v;
  }
  auto [copy, made] = copies.try_emplace(CopyKey{&owner, v, entry}, 0);
  if (!made) return copy->second;
  copy->second = owner.vertexLimit() + int(target.copySources.size());
  target.copySources.push_back(v);
  target.bound.push_back(entry);
  if (textured)
    target.texCoords.emplace_back();
  else
    target.colors.emplace_back();
  storeValue(target, textured, size_t(copy->second), entry);
  return copy->second;
}

void gatherEntries(Quiltex& model, bool textured, std::vector<PartEntries>& entries) {
  startEntries(model, textured, entries);
  RenderCopies copies;
  for (Art* holder : model.flatParts) {
    std::vector<int>& cornerVertices = entries[size_t(holder->flatIndex)].cornerVertices;
    size_t at = 0;
    for (const S_Triangle& triangle : holder->triangles)
      for (const S_Corner& corner : triangle.corners) {
        checkCorner(model, *holder, corner);
        Art& owner = *corner.owner;
        cornerVertices[at++] = vertexForEntry(owner, corner.vertex, entryOf(*holder, textured, corner), textured,
                                              entries[size_t(owner.flatIndex)], copies);
      }
  }
}

// The vertex (or saved split copy) of the part that its buffer vertex i shows.
int bufferSource(const Art& part, const std::vector<int>& copySources, int i) {
  const int limit = part.vertexLimit();
  if (i < limit) return i;
  const int copied = copySources[size_t(i - limit)];
  return copied >= 0 && copied < limit ? copied : -1;
}

// The part's vertices in the model's buffer: its vertices, split copies and, after a corner split,
// the buffer's own copies.
int bufferVertexCount(const Art& part, const std::vector<PartEntries>* split) {
  return part.vertexLimit() + (split ? int((*split)[size_t(part.flatIndex)].copySources.size()) : 0);
}

// The position (coordinate less the part's world centre) and normal of vertex i (of vertexLimit);
// split copies take those of the vertex they copy.
void vertexGeometry(const Art& part, int i, bool keepPivot, float position[3], float normal[3]) {
  const int own = part.vertexCount();
  int source = i < own ? i : part.splitSources[unsigned(i - own)];
  if (source < 0 || source >= own)
    throw ModelError{String("part ") + part.displayName() + " has a bad split copy"};
  const Vec3<float>& p = part.coord.value.data[source];
  Vec3<float> centre = keepPivot ? Vec3<float>{0, 0, 0} : part.worldCentre;
  position[0] = p.x - centre.x;
  position[1] = p.y - centre.y;
  position[2] = p.z - centre.z;
  Vec3<float> n = source < part.normal.value.count ? part.normal.value.data[source] : Vec3<float>{0, 0, 1};
  normal[0] = n.x;
  normal[1] = n.y;
  normal[2] = n.z;
}

bool cornerOnShownCage(const S_Corner& corner) {
  const Art& owner = *corner.owner;
  if (corner.vertex >= owner.vertexPatches.count) return false;
  NurbsPatch* patch = owner.vertexPatches.data[corner.vertex];
  return patch && patch->isCageShown();
}

bool triangleOnShownCage(const S_Triangle& triangle) {
  return cornerOnShownCage(triangle.corners[0]) || cornerOnShownCage(triangle.corners[1]) ||
         cornerOnShownCage(triangle.corners[2]);
}

// Writes triangles into the index buffer by their corners' buffer vertices: the vertices the corner
// split chose (corners per part, three per triangle) or, without a split, the vertices the corners
// name.
class IndexWriter {
 public:
  IndexWriter(void* data, IndexFormat format, const std::vector<PartEntries>* split)
      : data_(data), wide_(format == IndexFormat::index32), split_(split) {}
  // Triangle t of the part, its corners reversed.
  void write(const Art& part, int t) {
    const S_Triangle& triangle = part.triangles.data[t];
    for (int c = 2; c >= 0; --c) put(uint32_t(triangle.corners[c].owner->renderFirstVertex + vertexOf(part, t, c)));
  }
  int written() const { return written_; }

 private:
  int vertexOf(const Art& part, int t, int c) const {
    if (!split_) return part.triangles.data[t].corners[c].vertex;
    return (*split_)[size_t(part.flatIndex)].cornerVertices[size_t(3 * t + c)];
  }
  void put(uint32_t index) {
    if (wide_)
      static_cast<uint32_t*>(data_)[written_++] = index;
    else
      static_cast<uint16_t*>(data_)[written_++] = uint16_t(index);
  }
  void* data_;
  bool wide_;
  const std::vector<PartEntries>* split_;
  int written_ = 0;
};

int totalVertices(const Quiltex& model, const std::vector<PartEntries>* split) {
  int total = 0;
  for (const Art* part : model.flatParts) total += bufferVertexCount(*part, split);
  return total;
}

int totalTriangles(const Quiltex& model) {
  int total = 0;
  for (const Art* part : model.flatParts) total += part->triangles.count;
  return total;
}

void numberBufferVertices(Quiltex& model, const std::vector<PartEntries>* split) {
  int first = 0;
  for (Art* part : model.flatParts) {
    part->renderFirstVertex = first;
    first += bufferVertexCount(*part, split);
  }
}

// The buffer's copies of every part's vertices, kept with the buffers for the writers that move
// vertices in place.
void keepBufferCopies(Quiltex& model, const std::vector<PartEntries>* split) {
  std::vector<std::vector<int>>& kept = model.renderBuffers->partCopySources;
  kept.assign(size_t(model.flatParts.count), {});
  if (split)
    for (size_t p = 0; p < kept.size(); ++p) kept[p] = (*split)[p].copySources;
}

IndexFormat indexFormatFor(int vertices) {
  return vertices > 65536 ? IndexFormat::index32 : IndexFormat::index16;
}

size_t indexBytes(IndexFormat format) {
  return format == IndexFormat::index32 ? 4 : 2;
}

// A new index buffer for count indices, locked whole; the model is thrown when either fails.
void* newLockedIndexBuffer(Quiltex& model, RenderBuffers& buffers, int count, IndexFormat format) {
  buffers.indexBuffer =
      g_device->createIndexBuffer(size_t(count > 0 ? count : 1) * indexBytes(format), format);
  if (!buffers.indexBuffer) throw &model;
  void* data = buffers.indexBuffer->lock();
  if (!data) throw &model;
  return data;
}

void* newLockedVertexBuffer(Quiltex& model, RenderBuffers& buffers, int count, uint32_t format) {
  buffers.vertexBuffer = g_device->createVertexBuffer(
      size_t(count > 0 ? count : 1) * size_t(modelVertexStride(int(format))), format);
  if (!buffers.vertexBuffer) throw &model;
  void* data = buffers.vertexBuffer->lock();
  if (!data) throw &model;
  return data;
}

void unlockBoth(Quiltex& model, RenderBuffers& buffers) {
  if (!buffers.indexBuffer->unlock() || !buffers.vertexBuffer->unlock()) throw &model;
}

// Each effect's shown triangles, effect after effect in the model's effect list, so every effect
// draws one contiguous range; the parts' triangle ranges and the effects' triangle counts are set.
int writeIndicesByEffect(Quiltex& model, IndexWriter& writer) {
  for (Art* part : model.flatParts) part->firstTriangle = part->triangleEnd = 0;
  for (Effect* effect : model.effects) {
    int before = writer.written();
    for (Art* part : effect->parts) {
      if (flatIndexOf(model, part) < 0) continue;
      part->firstTriangle = writer.written() / 3;
      if (part->show)
        for (int t = 0; t < part->triangles.count; ++t)
          if (!g_hidePolysInHiddenPatches || triangleOnShownCage(part->triangles.data[t])) writer.write(*part, t);
      part->triangleEnd = writer.written() / 3;
    }
    effect->triangleTotal = (writer.written() - before) / 3;
  }
  return writer.written();
}

// How a part's vertices are coloured: one colour (MonoColorEffect) or the corner colours, opaque in
// patch runs and with the effect's transparency elsewhere.
struct PartColouring {
  const Color3f* single = nullptr;
  float ownAlpha = 1;
};

PartColouring colouringOf(const Art& part) {
  PartColouring colouring;
  if (auto* mono = dynamic_cast<MonoColorEffect*>(part.effectiveEffect)) {
    colouring.single = &mono->diffuse.value;
    colouring.ownAlpha = 1 - mono->transparency.value;
  } else if (auto* colors = dynamic_cast<ColorEffect*>(part.effectiveEffect)) {
    colouring.ownAlpha = 1 - colors->transparency.value;
  }
  return colouring;
}

// Every part's colouring by the effect that draws it: its own effect when it has one. The parts'
// effective effects, whose lists the triangle corners index, are handed back afterwards.
std::vector<PartColouring> drawingColourings(Quiltex& model) {
  model.resolvePartEffects();
  std::vector<PartColouring> colourings(size_t(model.flatParts.count));
  for (const Art* part : model.flatParts) colourings[size_t(part->flatIndex)] = colouringOf(*part);
  model.applyEffectToParts();
  return colourings;
}

void finishVertex(ModelTextureVertex& v, const PartEntries& entries, const PartColouring&, bool, int i,
                  MeshMirror& mirror, int at) {
  const Vec2<float>& uv = entries.texCoords[size_t(i)];
  v.u = uv.x;
  v.v = 1 - uv.y;
  mirror.texCoords->data[at] = uv;
}

void finishVertex(ModelColorVertex& v, const PartEntries& entries, const PartColouring& colouring,
                  bool inPatchRun, int i, MeshMirror& mirror, int at) {
  const Color3f& colour = colouring.single ? *colouring.single : entries.colors[size_t(i)];
  v.color = colour.toArgbWithAlpha(inPatchRun ? 1.0f : colouring.ownAlpha);
  mirror.colors->data[at] = colour;
}

// The mirror's point and normal of buffer vertex at: the part's own position, its centre added back.
void mirrorGeometry(MeshMirror& mirror, int at, const float position[3], const float normal[3],
                    const Vec3<float>& centre) {
  mirror.points->data[at] = {position[0] + centre.x, position[1] + centre.y, position[2] + centre.z};
  mirror.normals->data[at] = {normal[0], normal[1], normal[2]};
}

Vec3<float> bufferCentre(const Art& part, bool keepPivot) {
  return keepPivot ? Vec3<float>{0, 0, 0} : part.worldCentre;
}

template <class Vertex>
void writePartVertices(const Art& part, const PartEntries& entries, const PartColouring& colouring,
                       const M_<int>& slots, bool keepPivot, Vertex* vertices, MeshMirror& mirror) {
  const Vec3<float> centre = bufferCentre(part, keepPivot);
  const int n = part.vertexLimit() + int(entries.copySources.size());
  Vertex* out = vertices + part.renderFirstVertex;
  for (int i = 0; i < n; ++i) {
    Vertex v;
    const int at = part.renderFirstVertex + i;
    const int source = bufferSource(part, entries.copySources, i);
    vertexGeometry(part, source, keepPivot, v.position, v.normal);
    mirrorGeometry(mirror, at, v.position, v.normal, centre);
    v.blendIndices = uint32_t(slots.data[source]);
    finishVertex(v, entries, colouring, source < part.vertexPatches.count, i, mirror, at);
    std::memcpy(out + i, &v, sizeof v);
  }
}

// New buffers for the model: the index buffer written (and its visible count kept), the vertex
// buffer of the format left locked for the caller.
void* newBuffersWithIndices(Quiltex& model, int vertices, uint32_t format,
                            const std::vector<PartEntries>* split) {
  RenderBuffers& buffers = *model.renderBuffers;
  buffers.indexBuffer.reset();
  buffers.vertexBuffer.reset();
  IndexFormat indexFormat = indexFormatFor(vertices);
  IndexWriter writer(newLockedIndexBuffer(model, buffers, buffers.indexCount, indexFormat), indexFormat, split);
  model.visibleIndexCount = writeIndicesByEffect(model, writer);
  buffers.formatCode = int(format);
  return newLockedVertexBuffer(model, buffers, vertices, format);
}

bool prepareModel(Quiltex& model) {
  if (!g_device) return false;
  if (!model.flatParts.count || !model.effect.value) {
    freeRenderBuffers(model.renderBuffers);
    return false;
  }
  if (!model.flatParts.data[0]->effectiveEffect && !asEffect(model.effect.value.get())) return false;
  if (!model.renderBuffers) model.renderBuffers = new RenderBuffers;
  // Gathering lists each part under the effect that draws it, its own when it has one; the parts
  // then get back the effective effects that their corners' entries index.
  model.gatherEffectParts();
  model.applyEffectToParts();
  return true;
}

uint32_t modelFormatOf(Quiltex& model) {
  Node* effect = model.effect.value.get();
  if (isTextureEffect(effect)) return kModelTextureFormat;
  if (isColorEffect(effect) || isMonoColorEffect(effect)) return kModelColorFormat;
  throw ModelError{String("the model's effect is no ColorEffect, MonoColorEffect or TextureEffect")};
}

// Every part's palette slots, in the walk's depth-first order.
void assignSlots(Quiltex& model, std::vector<M_<int>>& slots) {
  slots.assign(size_t(model.flatParts.count), M_<int>{});
  int next = 0;
  model.forEachTopPart([&](Art& top) {
    struct Walk {
      std::vector<M_<int>>& slots;
      int& next;
      void visit(Art& part) {
        if (part.flatIndex >= 0 && size_t(part.flatIndex) < slots.size())
          partBlendIndices(part, next, slots[size_t(part.flatIndex)]);
        next += part.coordGroup.value.count + 1;
        part.forEachChild([&](Art& child) { visit(child); });
      }
    } walk{slots, next};
    walk.visit(top);
  });
}

void finishRebuild(Quiltex& model, int vertices) {
  model.renderBuffers->vertexCount = vertices;
  model.meshDirty = false;
  int global = 0;
  for (Art* part : model.flatParts) {
    part->firstVertex = global;
    global += part->vertexCount();
  }
}

Color3f colorOfArgb(uint32_t argb) {
  return {float((argb >> 16) & 0xFF) / 255, float((argb >> 8) & 0xFF) / 255, float(argb & 0xFF) / 255};
}

uint32_t paletteColor(const M_<Color3f>* palette, int index) {
  if (!palette || index < 0 || index >= palette->count) return kGrey;
  return palette->data[index].toArgb() | 0xFF000000u;
}

// The colour of vertex i in the colour-coded mode: run k of n patch runs takes palette colour n - k,
// the part's remaining vertices colour 0.
void codedColors(const Art& part, const M_<Color3f>* palette, std::vector<uint32_t>& out) {
  out.assign(size_t(part.vertexLimit()), paletteColor(palette, 0));
  int runs = 0;
  for (int i = 0; i < part.vertexPatches.count; ++i)
    runs += i == 0 || part.vertexPatches.data[i] != part.vertexPatches.data[i - 1];
  int k = -1;
  for (int i = 0; i < part.vertexPatches.count && i < int(out.size()); ++i) {
    k += i == 0 || part.vertexPatches.data[i] != part.vertexPatches.data[i - 1];
    out[size_t(i)] = paletteColor(palette, runs - k);
  }
}

}  // namespace

int modelVertexStride(int formatCode) {
  if (formatCode == int(kModelColorFormat)) return 32;
  if (formatCode == int(kModelTextureFormat)) return 36;
  return 0;
}

void partBlendIndices(const Art& part, int first, M_<int>& out) {
  const int own = part.vertexCount();
  out.resize(part.vertexLimit());
  const M_<int>& groups = part.coordGroup.value;
  int group = 0, groupEnd = groups.count ? groups.data[0] : 0;
  for (int i = 0; i < own; ++i) {
    while (group < groups.count && i >= groupEnd) {
      ++group;
      if (group < groups.count) groupEnd += groups.data[group];
    }
    int slot = first + group;
    out.data[i] = slot < kPaletteSlots ? slot : kPaletteSlots - 1;
  }
  for (int j = own; j < out.count; ++j) {
    int source = part.splitSources.data[j - own];
    out.data[j] = source >= 0 && source < own ? out.data[source] : out.data[0];
  }
}

int partSlotCount(Art& part) {
  int count = part.coordGroup.value.count + 1;
  part.forEachChild([&](Art& child) { count += partSlotCount(child); });
  return count;
}

void rebuildModelMesh(Quiltex& model) {
  if (!prepareModel(model)) return;
  if (!model.animCPActive && isColorCodedPaintingOn() && &model != g_gizmoModel) {
    rebuildColorCodedModelMesh(model);
    return;
  }
  RenderBuffers& buffers = *model.renderBuffers;
  keepBufferCopies(model, nullptr);
  numberBufferVertices(model, nullptr);
  buffers.indexCount = 3 * totalTriangles(model);
  if (buffers.indexCount == 0) return;
  const uint32_t format = modelFormatOf(model);
  std::vector<PartEntries> entries;
  gatherEntries(model, format == kModelTextureFormat, entries);
  numberBufferVertices(model, &entries);
  computePartNormals(model);
  joinSeamNormals(model);
  std::vector<M_<int>> slots;
  assignSlots(model, slots);
  const int vertices = totalVertices(model, &entries);
  MeshMirror mirror = newMeshMirror(model, format == kModelColorFormat, vertices);
  writeMirrorCoordIndex(model, entries);
  const std::vector<PartColouring> colourings = drawingColourings(model);
  void* data = newBuffersWithIndices(model, vertices, format, &entries);
  for (Art* part : model.flatParts) {
    const size_t at = size_t(part->flatIndex);
    if (format == kModelTextureFormat)
      writePartVertices(*part, entries[at], colourings[at], slots[at], model.animCPActive,
                        static_cast<ModelTextureVertex*>(data), mirror);
    else
      writePartVertices(*part, entries[at], colourings[at], slots[at], model.animCPActive,
                        static_cast<ModelColorVertex*>(data), mirror);
  }
  unlockBoth(model, buffers);
  keepBufferCopies(model, &entries);
  finishRebuild(model, vertices);
}

void rebuildColorCodedModelMesh(Quiltex& model) {
  if (!prepareModel(model)) return;
  RenderBuffers& buffers = *model.renderBuffers;
  keepBufferCopies(model, nullptr);
  numberBufferVertices(model, nullptr);
  buffers.indexCount = 3 * totalTriangles(model);
  if (buffers.indexCount == 0) return;
  computePartNormals(model);
  joinSeamNormals(model);
  std::vector<M_<int>> slots;
  assignSlots(model, slots);
  const int vertices = totalVertices(model, nullptr);
  MeshMirror mirror = newMeshMirror(model, true, vertices);
  auto* data = static_cast<std::byte*>(newBuffersWithIndices(model, vertices, kModelColorFormat, nullptr));
  const M_<Color3f>* palette = commonSpecPalette();
  std::vector<uint32_t> colours;
  for (Art* part : model.flatParts) {
    codedColors(*part, palette, colours);
    const M_<int>& partSlots = slots[size_t(part->flatIndex)];
    for (int i = 0; i < part->vertexLimit(); ++i) {
      ModelColorVertex v;
      const int at = part->renderFirstVertex + i;
      vertexGeometry(*part, i, false, v.position, v.normal);
      mirrorGeometry(mirror, at, v.position, v.normal, part->worldCentre);
      v.blendIndices = uint32_t(partSlots.data[i]);
      v.color = colours[size_t(i)];
      mirror.colors->data[at] = colorOfArgb(v.color);
      std::memcpy(data + size_t(part->renderFirstVertex + i) * sizeof v, &v, sizeof v);
    }
  }
  unlockBoth(model, buffers);
  finishRebuild(model, vertices);
}
