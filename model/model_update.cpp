// A model as the file left it, turned back into parts: the stored triangle corners into the parts'
// triangle lists, the patch owners of generated vertices, the control points allotted to parts, the
// cage table and the links. Every number taken from the file is checked before it is used; one that
// does not fit throws a ModelError that names it, and the load that runs the update fails.

#include <algorithm>

#include "core/debug_log.h"
#include "core/editor_state.h"
#include "model/cage_block_searches.h"
#include "model/color_effect.h"
#include "model/effect.h"
#include "model/file_index_checks.h"
#include "model/model_helpers.h"
#include "model/quiltex.h"
#include "nodes/indexed_geometry.h"
#include "nurbs/nurbs_patch.h"

ModelUpdateState g_modelUpdate;
EDITOR_STATE(g_modelUpdate)

namespace {

constexpr double kSavedMeshVersion = 2.027999;

[[noreturn]] void fail(const Quiltex& model, const String& reason) {
  throw ModelError{String("model ") + (model.name.length() ? model.name : String("(unnamed)")) + ": " +
                   reason};
}

// Global vertex number to (part, local index), over the parts' coordinates as read with one
// placeholder per split copy.
class CombinedNumbering {
 public:
  explicit CombinedNumbering(Quiltex& model) : model_(model) {
    for (Art* part : model.flatParts) {
      part->firstVertex = owners_.count;
      for (int i = 0; i < part->vertexCount(); ++i) owners_.append(part->flatIndex);
      part->vertexEnd = owners_.count;
    }
  }

  // The vertex a stored number names, a split copy taken to its source.
  S_Corner resolve(int global, int at) const {
    S_Corner corner = place(global, at);
    const Art& owner = *corner.owner;
    const int own = owner.vertexCount() - owner.splitSources.count;
    if (corner.vertex < own) return corner;
    const int source = owner.splitSources.data[corner.vertex - own];
    S_Corner resolved = place(source, at);
    const Art& sourceOwner = *resolved.owner;
    if (resolved.vertex >= sourceOwner.vertexCount() - sourceOwner.splitSources.count)
      fail(model_, String("coordIndex entry ") + String(at) + ": the split copy " + String(global) +
                       " copies " + String(source) + ", which is a split copy itself");
    resolved.effectIndex = global;
    return resolved;
  }

  int total() const { return owners_.count; }

 private:
  S_Corner place(int global, int at) const {
    if (global < 0 || global >= owners_.count)
      fail(model_, String("coordIndex entry ") + String(at) + ": vertex " + String(global) +
                       " is not one of the " + String(owners_.count) + " vertices of the model's parts");
    Art* owner = model_.flatParts.data[owners_.data[global]];
    return S_Corner{owner, global - owner->firstVertex, global};
  }

  Quiltex& model_;
  M_<int> owners_;
};

// Split sources as read are combined numbers; each must name a vertex of the model, whether or not
// a stored triangle uses the copy.
void checkSplitSources(const Quiltex& model, const CombinedNumbering& numbering) {
  for (const Art* part : model.flatParts)
    for (int i = 0; i < part->splitSources.count; ++i) {
      const int source = part->splitSources.data[i];
      if (source >= 0 && source < numbering.total()) continue;
      fail(model, String("part ") + (part->name.length() ? part->name : String("(unnamed)")) + ": rc entry " +
                      String(i) + ": vertex " + String(source) + " is not one of the " +
                      String(numbering.total()) + " vertices of the model's parts");
    }
}

// The cpIndex a patch of the build list was stored with names the model's shared control points
// (the patches' own points when the file stores none); it is made again from the points, but a
// file that names a point the model cannot have is damaged.
void checkStoredPatchIndices(Quiltex& model) {
  const int limit = model.cp.value.count > 0 ? model.cp.value.count : model.patchPointCount;
  for (NurbsPatch* patch : model.patches) {
    const M_<int>& entries = patch->cpIndex.value;
    for (int i = 0; i < entries.count; ++i) {
      if (entries.data[i] >= 0 && entries.data[i] < limit) continue;
      fail(model, nodeLabel(*patch) + ": cpIndex entry " + String(i) + ": " + String(entries.data[i]) +
                      " is not one of the " + String(limit) + " shared control points");
    }
  }
}

void appendSplitPlaceholders(Quiltex& model) {
  for (Art* part : model.flatParts)
    for (int i = 0; i < part->splitSources.count; ++i) part->coord.value.append(Vec3<float>{0, 0, 0});
}

void removeSplitPlaceholders(Quiltex& model) {
  for (Art* part : model.flatParts) {
    part->coord.value.resize(part->vertexCount() - part->splitSources.count);
    part->forgetMeshedPatchesFrom(part->coord.value.count);
    part->splitSources.resize(0);
  }
}

}  // namespace

void Quiltex::readOldFaceSetMesh() {
  const CombinedNumbering ranges(*this);
  groupMeshTrianglesByPart();
  const int faces = renderMesh ? renderMesh->coordIndex.value.count / 4 : 0;
  const int grouped = flatParts.count > 0 ? flatParts.data[flatParts.count - 1]->triangleEnd : 0;
  if (grouped < faces)
    appendDebugLog(String("model ") + name + ": " + String(faces - grouped) +
                   " faces of its IndexedFaceSet name no part's vertices and are dropped");
  readPartsFromMesh();
}

void Quiltex::decodeSavedMesh() {
  appendSplitPlaceholders(*this);
  // The effect's entries become the parts' per-vertex values in flat order, one per combined vertex
  // number, so that a corner's entry is its combined number as read.
  Effect* effect = flatParts.count > 0 ? flatParts.data[0]->effectiveEffect : nullptr;
  if (effect) effect->gatherPartEntries(flatParts);
  const CombinedNumbering numbering(*this);
  checkSplitSources(*this, numbering);
  const M_<int>& stored = savedCoordIndex;
  if (stored.count % 3 != 0)
    fail(*this,
         String("coordIndex holds ") + String(stored.count) + " numbers, which are no whole triangles");
  for (int i = 0; i < stored.count; i += 3) {
    S_Triangle triangle;
    int holder = 0;
    for (int c = 0; c < 3; ++c) {
      triangle.corners[c] = numbering.resolve(stored.data[i + c], i + c);
      if (triangle.corners[c].owner->flatIndex < triangle.corners[holder].owner->flatIndex) holder = c;
    }
    triangle.corners[holder].owner->triangles.append(triangle);
  }
  removeSplitPlaceholders(*this);
  rebuildParts();
  rebuildVertexUserLists();
}

namespace {

// Every pair of the list is checked, also those that no part takes: the file holds them.
void checkPatchOwnerPairs(const Quiltex& model, const M_<int>& pairs, int patchCount) {
  for (int pos = 0; pos + 1 < pairs.count; pos += 2) {
    if (pairs.data[pos] < 0)
      fail(model,
           String("patchOwner entry ") + String(pos) + " counts " + String(pairs.data[pos]) + " vertices");
    const int patch = pairs.data[pos + 1];
    if (patch < 0 || patch >= patchCount)
      fail(model, String("patchOwner entry ") + String(pos + 1) + ": patch " + String(patch) +
                      " is not one of the " + String(patchCount) + " patches");
  }
}

}  // namespace

void Quiltex::distributePatchOwners() {
  int pos = 0;
  const M_<int>& pairs = savedPatchOwner;
  checkPatchOwnerPairs(*this, pairs, patches.count);
  for (Art* part : flatParts) {
    const int needed = part->uvCoord.value.count;
    if (needed == 0) continue;
    part->vertexPatches.resize(0);
    while (part->vertexPatches.count < needed) {
      if (pos + 1 >= pairs.count) {
        appendDebugLog(String("model ") + name + ": patchOwner ends before part " + part->displayName() +
                       " has the owners of its " + String(needed) + " patch vertices");
        return;
      }
      const int count = pairs.data[pos];
      const int patch = pairs.data[pos + 1];
      if (count < 0)
        fail(*this, String("patchOwner entry ") + String(pos) + " counts " + String(count) + " vertices");
      if (patch < 0 || patch >= patches.count)
        fail(*this, String("patchOwner entry ") + String(pos + 1) + ": patch " + String(patch) +
                        " is not one of the " + String(patches.count) + " patches");
      const int take = std::min(count, needed - part->vertexPatches.count);
      for (int k = 0; k < take; ++k) part->vertexPatches.append(patches.data[patch]);
      pos += 2;
    }
  }
}

// The file form is turned into parts once, after the model was read; a later update only places
// the parts again, as decoding twice would add every stored triangle again.
void Quiltex::update() {
  g_modelUpdate.lastUpdatedModelVersion = version.value;
  rebuildParts();
  // Whichever way the update ends, the vertices are numbered as the parts now hold them.
  struct NumberVerticesOnExit {
    Quiltex& model;
    ~NumberVerticesOnExit() { buildVertexOwnerTable(model.vertexOwners, model.flatParts); }
  } numberVertices{*this};
  if (!fileFormPending) return;
  fileFormPending = false;
  // A model that never had a version stamped (written by hand) is read as a current one.
  if (version.value > 0 && double(version.value) < kSavedMeshVersion) {
    readOldFaceSetMesh();
    if (!asEffect(effect.value)) effect.set(Ptr<Node>(new ColorEffect()));
    auto* colours = dynamic_cast<ColorEffect*>(asEffect(effect.value));
    if (!colours) fail(*this, String("a model older than 2.028 must be coloured by a ColorEffect"));
    colours->color.value.resize(0);
    for (Art* part : flatParts) {
      colours->color.value.appendArray(part->vertexColors);
      for (S_Triangle& triangle : part->triangles)
        for (S_Corner& corner : triangle.corners)
          corner.effectIndex = corner.owner->firstVertex + corner.vertex;
    }
    return;
  }
  decodeSavedMesh();
  linkMirrorPartners();
  rebuildBuildLists();
  checkStoredPatchIndices(*this);
  if (bnspe.value) distributePatchOwners();
  try {
    decodeAllot();
  } catch (const ModelError&) {
    throw;
  } catch (...) {
    fail(*this, String("allot names a part or control point the model does not have"));
  }
  // The mirror links above ran before the cage table was read: without this the patches of the cage
  // would regenerate and draw as loose patches until the next relink.
  markPatchesInCage();
  gatherControlPoints();
  if (cageTableHasInvalidPoint(*this)) {
    appendDebugLog(String("model ") + name + ": the cage table does not fit the patches and is built again");
    cageTable.resize(0);
    rebuildCageVertexTable();
    if (links.count > 0)
      appendDebugLog(String("model ") + name + ": its links name the old cage and are dropped");
    links.resize(0);
    return;
  }
  unifyCageRunIndices();
  removeUnusedControlPoints();
}
