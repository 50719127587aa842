#include "commands/vertex_regrouping.h"

#include <algorithm>

#include "commands/palette.h"
#include "commands/palette_window.h"
#include "commands/selection_state.h"
#include "core/global_lists.h"
#include "core/modified.h"
#include "model/art.h"
#include "model/change_path.h"
#include "model/color_effect.h"
#include "model/ownership_groups.h"
#include "model/quiltex.h"
#include "model/texture_effect.h"
#include "model/triangle.h"
#include "ui/poly_edit_selection.h"

namespace {

// One vertex of the model: its position, its model-wide group, then its rank in the group, which
// becomes its new model-wide index.
struct ContigCoord {
  float x = 0, y = 0, z = 0;
  int group = 0;
  int slot = 0;
};

// One vertex of a model whose positions follow from patch coordinates.
struct ContigCoordUV {
  float u = 0, v = 0;
  NurbsPatch* owner = nullptr;
  int group = 0;
  int slot = 0;
};

// One ownership group of the model.
struct OwnerGroup {
  Art* part = nullptr;
  int index = 0;      // the group's index in its part
  int start = 0;      // its first model-wide vertex once rebuilt
  int partStart = 0;  // the model-wide index of its part's first vertex once rebuilt
  int count = 0;
  float weight = 1.0f;
};

// How each kind of element reads and writes a part's vertex lists.
struct PositionLayout {
  using Element = ContigCoord;
  static int count(const Art& part) { return part.coord.value.count; }
  static Element read(const Art& part, int i) {
    const Vec3<float>& p = part.coord.value.data[i];
    return {p.x, p.y, p.z, 0, 0};
  }
  static void resize(Art& part, int n) { part.coord.value.resize(n); }
  static void write(Art& part, int i, const Element& e) { part.coord.value[unsigned(i)] = {e.x, e.y, e.z}; }
};

struct PatchCoordLayout {
  using Element = ContigCoordUV;
  static int count(const Art& part) { return part.uvCoord.value.count; }
  static Element read(const Art& part, int i) {
    const Vec2<float>& uv = part.uvCoord.value.data[i];
    NurbsPatch* owner = i < part.vertexPatches.count ? part.vertexPatches.data[i] : nullptr;
    return {uv.x, uv.y, owner, 0, 0};
  }
  static void resize(Art& part, int n) {
    part.uvCoord.value.resize(n);
    part.vertexPatches.resize(n);
  }
  static void write(Art& part, int i, const Element& e) {
    part.uvCoord.value[unsigned(i)] = {e.u, e.v};
    part.vertexPatches[unsigned(i)] = e.owner;
  }
};

bool isPartOf(const Quiltex& model, const Art* part) {
  return part && part->model == &model && part->flatIndex >= 0 && part->flatIndex < model.flatParts.count &&
         model.flatParts.data[part->flatIndex] == part;
}

// The whole model laid out flat; the lists live for one regrouping.
template <class Layout>
struct FlatModel {
  using Element = typename Layout::Element;
  M_<OwnerGroup> groups;
  M_<Element> vertices;
  M_<S_Triangle> triangles;
  M_<int> vertexStart;    // by flat part index
  M_<int> triangleStart;  // by flat part index

  int offsetOf(const Art& part) const { return vertexStart.data[part.flatIndex]; }
  Element& elementOf(const S_Corner& corner) { return vertices[unsigned(offsetOf(*corner.owner) + corner.vertex)]; }
};

// What would make the flat layout wrong: a part's groups, a corner outside its part's vertices.
template <class Layout>
String flatLayoutFault(const Quiltex& model) {
  String fault = ownershipGroupFault(model);
  if (fault.length() > 0) return fault;
  for (const Art* part : model.flatParts)
    for (const S_Triangle& triangle : part->triangles)
      for (const S_Corner& corner : triangle.corners)
        if (!isPartOf(model, corner.owner) || corner.vertex < 0 || corner.vertex >= Layout::count(*corner.owner))
          return String("part ") + part->displayName() + " has a triangle corner outside the model's vertices";
  return String();
}

template <class Layout>
void appendGroup(FlatModel<Layout>& flat, Art& part, int index, float weight, int take, int& next) {
  const int group = flat.groups.count;
  flat.groups.append(OwnerGroup{&part, index, 0, 0, 0, weight});
  const int base = flat.vertexStart.data[part.flatIndex];
  for (int k = 0; k < take; ++k, ++next) {
    typename Layout::Element e = Layout::read(part, next);
    e.group = group;
    flat.vertices.data[base + next] = e;
  }
}

// Every vertex with its group, every triangle; the parts' triangle lists are emptied.
template <class Layout>
void flattenModelVertices(Quiltex& model, FlatModel<Layout>& flat) {
  int vertexTotal = 0, triangleTotal = 0;
  for (Art* part : model.flatParts) {
    flat.vertexStart.append(vertexTotal);
    flat.triangleStart.append(triangleTotal);
    vertexTotal += Layout::count(*part);
    triangleTotal += part->triangles.count;
  }
  flat.vertices.resize(vertexTotal);
  flat.triangles.resize(0);
  for (Art* part : model.flatParts) {
    const int v = Layout::count(*part);
    const M_<int>& sizes = part->coordGroup.value;
    int next = 0;
    for (int h = 0; h < sizes.count; ++h)
      appendGroup(flat, *part, h, part->weight.value.data[h], std::min(sizes.data[h], v - next), next);
    appendGroup(flat, *part, sizes.count, 1.0f, v - next, next);
    flat.triangles.appendArray(part->triangles);
    part->triangles.resize(0);
  }
}

// Each vertex's rank in its group (vertices keep their order inside a group) and the group sizes.
template <class Layout>
void numberSlots(FlatModel<Layout>& flat) {
  for (OwnerGroup& group : flat.groups) group.count = 0;
  for (auto& e : flat.vertices) e.slot = flat.groups.data[e.group].count++;
}

// The parts' coordGroup and weight from the group records, each group's model-wide start, and every
// part's vertex list sized to its groups.
template <class Layout>
void rebuildGroups(FlatModel<Layout>& flat) {
  int start = 0, inPart = 0, partStart = 0;
  for (int r = 0; r < flat.groups.count; ++r) {
    OwnerGroup& g = flat.groups.data[r];
    Art& part = *g.part;
    if (g.index == 0) {
      part.coordGroup.value.resize(0);
      part.weight.value.resize(0);
      inPart = 0;
      partStart = start;
    }
    g.partStart = partStart;
    const bool last = r == flat.groups.count - 1 || flat.groups.data[r + 1].index == 0;
    if (!last || g.weight != 1.0f) {
      part.coordGroup.value.append(g.count);
      part.weight.value.append(g.weight);
    }
    if (last) Layout::resize(part, inPart + g.count);
    g.start = start;
    start += g.count;
    inPart += g.count;
  }
}

// Every vertex into its group's part at its new place; its slot becomes its new model-wide index.
template <class Layout>
void writeBack(FlatModel<Layout>& flat) {
  for (auto& e : flat.vertices) {
    const OwnerGroup& g = flat.groups.data[e.group];
    e.slot += g.start;
    Layout::write(*g.part, e.slot - g.partStart, e);
  }
}

template <class Layout>
void pointCornerAt(FlatModel<Layout>& flat, S_Corner& corner, const typename Layout::Element& e) {
  const OwnerGroup& g = flat.groups.data[e.group];
  corner.owner = g.part;
  corner.vertex = e.slot - g.partStart;
}

// Each triangle into the list of the corner part first in flat order (the lists sized first).
template <class Layout>
void reattachTriangles(Quiltex& model, FlatModel<Layout>& flat) {
  M_<int> filled;
  filled.resize(model.flatParts.count);
  for (const S_Triangle& triangle : flat.triangles) ++filled[unsigned(firstOwner(triangle).flatIndex)];
  for (Art* part : model.flatParts) part->triangles.resize(filled.data[part->flatIndex]);
  for (int& n : filled) n = 0;
  for (const S_Triangle& triangle : flat.triangles) {
    Art& owner = firstOwner(triangle);
    owner.triangles.data[filled.data[owner.flatIndex]++] = triangle;
  }
}

void finishRegrouping(Quiltex& model) {
  model.rebuildParts();
  // The build cycle lists the vertex users itself when it rebuilds the meshes.
  if (model.bnspe.value || model.animCPActive) model.rebuildVertexUserLists();
  model.meshDirty = true;
  markModelChanged(model);
  flushModelChanges(model);
  refreshPolyEditSelection();
  markModified();
  model.validatePartLinks();
}

String selectedVerticesFault(const Quiltex& model) {
  for (const S_VertexIndex& entry : selectedVertices)
    if (!isPartOf(model, entry.part) || entry.vertexIndex < 0 || entry.vertexIndex >= entry.part->vertexCount())
      return String("a selected vertex is no longer in the model");
  return String();
}

template <class Layout>
void regroupSelected(Art& part) {
  PaletteCP* window = findPaletteWindow();
  if (!window || !part.model) return;
  Quiltex& model = *part.model;
  model.rebuildParts();
  String fault = flatLayoutFault<Layout>(model);
  if (fault.length() == 0) fault = selectedVerticesFault(model);
  if (fault.length() > 0) return refuseCommand(fault.text());
  int base = 0;
  firstGroupOf(model.flatParts, &part, base);
  const int target = base + std::clamp(window->selectedColumn, 0, ownershipGroupCount(part) - 1);
  FlatModel<Layout> flat;
  flattenModelVertices(model, flat);
  for (const S_VertexIndex& entry : selectedVertices)
    flat.vertices[unsigned(flat.offsetOf(*entry.part) + entry.vertexIndex)].group = target;
  numberSlots(flat);
  rebuildGroups(flat);
  writeBack(flat);
  for (S_Triangle& triangle : flat.triangles)
    for (int k = 2; k >= 0; --k) {
      S_Corner& corner = triangle.corners[k];
      pointCornerAt(flat, corner, flat.elementOf(corner));
    }
  reattachTriangles(model, flat);
  clearControlPointSelection();
  finishRegrouping(model);
  loadGroupIntoPalette(*window, part);
  window->paint();
}

// ---- the detach

// The corner takes a copy of its colour (or texture coordinate) entry in the effect.
void giveCornerEntryCopy(Effect* effect, S_Corner& corner) {
  if (auto* colours = dynamic_cast<ColorEffect*>(effect)) {
    const Color3f copy = colours->color.value[unsigned(corner.effectIndex)];
    corner.effectIndex = colours->color.value.count;
    colours->color.value.append(copy);
  } else if (auto* textures = dynamic_cast<TextureEffect*>(effect)) {
    const Vec2<float> copy = textures->texCoord.value[unsigned(corner.effectIndex)];
    corner.effectIndex = textures->texCoord.value.count;
    textures->texCoord.value.append(copy);
  }
}

String selectedTrianglesFault(const Quiltex& model) {
  for (const S_VertexIndex& entry : selectedTriangles)
    if (!isPartOf(model, entry.part) || entry.vertexIndex < 0 || entry.vertexIndex >= entry.part->triangles.count)
      return String("a selected triangle is no longer in the model");
  return String();
}

// 1: the triangle is selected, 2: it is not.
M_<int> triangleFlags(const FlatModel<PositionLayout>& flat) {
  M_<int> flags;
  flags.resize(flat.triangles.count);
  for (int& flag : flags) flag = 2;
  for (const S_VertexIndex& entry : selectedTriangles)
    flags[unsigned(flat.triangleStart.data[entry.part->flatIndex] + entry.vertexIndex)] = 1;
  return flags;
}

// Per vertex: the index of its copy when selected and unselected triangles share it, else -1.
M_<int> copySharedVertices(FlatModel<PositionLayout>& flat, const M_<int>& triangleFlag) {
  M_<int> use;
  use.resize(flat.vertices.count);
  for (int& u : use) u = 0;
  for (int t = 0; t < flat.triangles.count; ++t)
    for (const S_Corner& corner : flat.triangles.data[t].corners)
      use[unsigned(flat.offsetOf(*corner.owner) + corner.vertex)] |= triangleFlag.data[t];
  for (int v = use.count - 1; v >= 0; --v) {
    if (use.data[v] != 3) {
      use.data[v] = -1;
      continue;
    }
    use.data[v] = flat.vertices.count;
    flat.vertices.append(flat.vertices.data[v]);
  }
  return use;
}

// The selected triangles' vertices, each once, as the vertex selection.
void selectVerticesOfTriangles(Quiltex& model, const FlatModel<PositionLayout>& flat, const M_<int>& triangleFlag) {
  M_<bool> seen;
  seen.resize(vertexOffsets(model));
  for (bool& s : seen) s = false;
  selectedVertices.resize(0);
  for (int t = flat.triangles.count - 1; t >= 0; --t) {
    if (triangleFlag.data[t] != 1) continue;
    for (int k = 2; k >= 0; --k) {
      const S_Corner& corner = flat.triangles.data[t].corners[k];
      bool& s = seen[unsigned(corner.owner->firstVertex + corner.vertex)];
      if (s) continue;
      s = true;
      selectedVertices.append(S_VertexIndex{corner.owner, corner.vertex, 0});
    }
  }
  selectedTriangles.resize(0);
}

}  // namespace

void regroupSelectedVertices(Art& part) {
  regroupSelected<PositionLayout>(part);
}

void regroupSelectedVerticesUV(Art& part) {
  regroupSelected<PatchCoordLayout>(part);
}

void detachSelectedTriangles(Quiltex& model) {
  model.rebuildParts();
  String fault = flatLayoutFault<PositionLayout>(model);
  if (fault.length() == 0) fault = selectedTrianglesFault(model);
  if (fault.length() > 0) return refuseCommand(fault.text());
  FlatModel<PositionLayout> flat;
  flattenModelVertices(model, flat);
  const M_<int> triangleFlag = triangleFlags(flat);
  const M_<int> copyOf = copySharedVertices(flat, triangleFlag);
  numberSlots(flat);
  rebuildGroups(flat);
  writeBack(flat);
  for (int t = 0; t < flat.triangles.count; ++t) {
    S_Triangle& triangle = flat.triangles.data[t];
    Effect* effect = firstOwner(triangle).effectiveEffect;
    for (int k = 2; k >= 0; --k) {
      S_Corner& corner = triangle.corners[k];
      const int old = flat.offsetOf(*corner.owner) + corner.vertex;
      const int copy = triangleFlag.data[t] == 1 ? copyOf.data[old] : -1;
      pointCornerAt(flat, corner, flat.vertices.data[copy > 0 ? copy : old]);
      if (copy > 0) giveCornerEntryCopy(effect, corner);
    }
  }
  reattachTriangles(model, flat);
  finishRegrouping(model);
  selectVerticesOfTriangles(model, flat, triangleFlag);
}
