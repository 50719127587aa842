// The model's mesh as a model file stores it: the triangles of its saved parts as triples of
// combined vertex numbers ("coordIndex"), the patch that made each generated vertex ("patchOwner"),
// its links ("link[...]"), and the allot, stitchIndex and version fields refreshed from the model's
// tables before the ordinary fields are written.
//
// Combined numbering: every part of the flat list, in order, takes the numbers of the vertices the
// file holds for it: a saved part its vertices and then its split copies, any other part the
// coordinates written for it (none when its build list makes them). The reader numbers the parts
// the same way, so each number names one vertex of one part.
//
// Split copies: see model/split_copies.h.

#include <optional>

#include "core/debug_log.h"
#include "core/node_type_ids.h"
#include "core/value_text.h"
#include "core/version.h"
#include "model/color_effect.h"
#include "model/mono_color_effect.h"
#include "model/quiltex.h"
#include "model/split_copies.h"
#include "model/texture_effect.h"
#include "nurbs/nurbs_patch.h"

bool Quiltex::savesMeshOf(const Art& part) const {
  return bnspe.value || part.typeId() == int(NodeTypeId::ImmediatePart);
}

bool Quiltex::writesCoordinatesOf(const Art& part) const {
  return savesMeshOf(part) || build.value.count == 0;
}

namespace {

// A corner may be written when its vertex lies in a saved part of the model: the vertices of the
// other parts are not in the file, or are made again by the build list.
bool cornerIsSaved(const Quiltex& model, const S_Corner& corner) {
  return corner.owner && corner.owner->model == &model && model.savesMeshOf(*corner.owner);
}

bool triangleIsSaved(const Quiltex& model, const S_Triangle& triangle) {
  for (const S_Corner& corner : triangle.corners)
    if (!cornerIsSaved(model, corner)) return false;
  return true;
}

String partName(const Art& part) {
  return String("part ") + part.displayName();
}

// The second and fourth passes for one effect kind: the local number of every written corner,
// binding each vertex to the first value its corners carry and giving it a copy for every other.
// values is null for a model whose parts have no colour or texture effect: each corner is then
// written as its own vertex.
template <class T>
class SavedMeshFiller {
 public:
  SavedMeshFiller(Quiltex& model, M_<T>* values, M_<T> Art::*perVertex) : model_(model), values_(values) {
    if (values) copies_.emplace(*values, perVertex);
  }

  void fill() {
    int pos = 0;
    M_<int>& out = model_.savedCoordIndex;
    forEachSavedCorner([&](Art& holder, int t, const S_Corner& corner) {
      out.data[pos++] = localNumber(holder, t, corner);
    });
  }

 private:
  template <class Visit>
  void forEachSavedCorner(Visit visit) {
    for (Art* part : model_.flatParts) {
      if (!model_.savesMeshOf(*part)) continue;
      for (int t = 0; t < part->triangles.count; ++t) {
        const S_Triangle& triangle = part->triangles.data[t];
        if (!triangleIsSaved(model_, triangle)) continue;
        for (const S_Corner& corner : triangle.corners) visit(*part, t, corner);
      }
    }
  }

  int localNumber(Art& holder, int t, const S_Corner& corner) {
    Art& owner = *corner.owner;
    const int v = corner.vertex;
    if (v < 0 || v >= owner.vertexCount())
      throw ModelError{partName(holder) + ", triangle " + String(t) + ": vertex " + String(v) +
                       " is not one of the " + String(owner.vertexCount()) + " vertices of " +
                       partName(owner)};
    if (!values_) return v;
    const int k = corner.effectIndex;
    if (k < 0 || k >= values_->count)
      throw ModelError{partName(holder) + ", triangle " + String(t) + ": entry " + String(k) +
                       " is not one of the " + String(values_->count) + " entries of the model's effect"};
    return copies_->vertexFor(owner, v, k, [](Art&, int) {});
  }

  Quiltex& model_;
  M_<T>* values_;
  std::optional<SplitCopies<T>> copies_;
};

template <class T>
void prepareSavedParts(Quiltex& model, M_<T> Art::*perVertex, bool sized, int& triangles) {
  triangles = 0;
  for (Art* part : model.flatParts) {
    if (!model.savesMeshOf(*part)) continue;
    const int n = part->vertexCount();
    if (sized) (part->*perVertex).resize(n);
    part->splitSources.resize(0);
    part->vertexScratch.resize(n);
    for (int& entry : part->vertexScratch) entry = -1;
    for (const S_Triangle& triangle : part->triangles) triangles += triangleIsSaved(model, triangle);
  }
}

template <class T>
void fillSavedMesh(Quiltex& model, M_<T>* values, M_<T> Art::*perVertex) {
  int triangles = 0;
  prepareSavedParts(model, perVertex, values != nullptr, triangles);
  model.savedCoordIndex.resize(3 * triangles);
  SavedMeshFiller<T>(model, values, perVertex).fill();
}

// The number of triangles of saved parts that are left out because a corner lies in a part whose
// mesh the build list makes; they are logged, as the reloaded model will not hold them.
void logUnsavedTriangles(Quiltex& model) {
  int left = 0;
  for (Art* part : model.flatParts) {
    if (!model.savesMeshOf(*part)) continue;
    for (const S_Triangle& triangle : part->triangles) left += !triangleIsSaved(model, triangle);
  }
  if (left > 0)
    appendDebugLog(String("model ") + model.name + ": " + String(left) +
                   " triangles use vertices the build list makes and are not saved");
}

}  // namespace

void Quiltex::buildSavedMesh() {
  savedCoordIndex.resize(0);
  savedVertexStarts.resize(0);
  if (flatParts.count == 0) return;
  Effect* effect = flatParts.data[0]->effectiveEffect;
  if (auto* colours = dynamic_cast<ColorEffect*>(effect))
    fillSavedMesh(*this, &colours->color.value, &Art::vertexColors);
  else if (auto* mono = dynamic_cast<MonoColorEffect*>(effect))
    fillSavedMesh(*this, &mono->color.value, &Art::vertexColors);
  else if (auto* texture = dynamic_cast<TextureEffect*>(effect))
    fillSavedMesh(*this, &texture->texCoord.value, &Art::vertexTexCoords);
  else
    fillSavedMesh<Color3f>(*this, nullptr, &Art::vertexColors);
  logUnsavedTriangles(*this);

  // The third pass: the combined number of each part's first vertex.
  savedVertexStarts.resize(flatParts.count);
  int running = 0;
  for (int i = 0; i < flatParts.count; ++i) {
    const Art& part = *flatParts.data[i];
    savedVertexStarts.data[i] = running;
    if (savesMeshOf(part))
      running += part.vertexCount() + part.splitSources.count;
    else if (writesCoordinatesOf(part))
      running += part.vertexCount();
  }

  // The fourth pass: local numbers become combined ones.
  int pos = 0;
  for (Art* part : flatParts) {
    if (!savesMeshOf(*part)) continue;
    for (const S_Triangle& triangle : part->triangles) {
      if (!triangleIsSaved(*this, triangle)) continue;
      for (const S_Corner& corner : triangle.corners)
        savedCoordIndex.data[pos++] += savedVertexStarts.data[corner.owner->flatIndex];
    }
  }
}

int Quiltex::savedVertexStart(const Art& part) const {
  if (part.model != this || unsigned(part.flatIndex) >= unsigned(savedVertexStarts.count)) return 0;
  return savedVertexStarts.data[part.flatIndex];
}

void Quiltex::buildPatchOwnerList() {
  savedPatchOwner.resize(0);
  for (Art* part : flatParts) {
    if (part->uvCoord.value.count == 0) continue;
    const M_<NurbsPatch*>& owners = part->vertexPatches;
    for (int i = 0; i < owners.count;) {
      int end = i + 1;
      while (end < owners.count && owners.data[end] == owners.data[i]) ++end;
      NurbsPatch* patch = owners.data[i];
      if (!patch || patch->model != this)
        throw ModelError{partName(*part) + ": vertex " + String(i) +
                         " was made by a patch that is not the model's"};
      savedPatchOwner.append(end - i);
      savedPatchOwner.append(patch->patchListIndex);
      i = end;
    }
  }
}

void Quiltex::buildAllotList() {
  M_<int>& out = allot.value;
  out.resize(0);
  for (int i = 0; i < flatParts.count; ++i) {
    const M_<ControlPoint>& points = flatParts.data[i]->allottedPoints;
    if (points.count == 0) continue;
    out.append(i);
    const int runCountAt = out.count;
    out.append(0);
    int runs = 0;
    for (int p = 0; p < points.count;) {
      auto* patch = dynamic_cast<NurbsPatch*>(points.data[p].node);
      if (!patch || patch->model != this)
        throw ModelError{partName(*flatParts.data[i]) +
                         ": an allotted point lies on a patch that is not the model's"};
      int end = p + 1;
      while (end < points.count && points.data[end].node == points.data[p].node &&
             points.data[end].index == points.data[end - 1].index + 1)
        ++end;
      out.append(patch->firstPointIndex + points.data[p].index);
      out.append(end - p);
      ++runs;
      p = end;
    }
    out.data[runCountAt] = runs;
  }
}

void Quiltex::writeLinks(String& out) {
  if (links.count == 0) return;
  out += "\nlink[";
  for (int i = 0; i < links.count; ++i) {
    const Link& link = links.data[i];
    if (!link.patch) throw ModelError{String("link ") + String(i) + " names no patch"};
    if (i > 0) out.appendChar(' ');
    out.appendInt(link.patch->firstPointIndex + link.point);
    out.appendChar(' ');
    out.appendInt(link.groupStart);
    out.appendChar(' ');
    out.appendInt(link.groupOffset);
    out.appendChar(' ');
    appendValueText(out, link.t);
  }
  out.appendChar(']');
}

void Quiltex::writeMeshFields(String& out) {
  buildAllotList();
  writeCageTable();
  version.set(kProgramVersion);
  buildSavedMesh();
  if (savedCoordIndex.count > 0) {
    out += "\ncoordIndex ";
    appendSceneText(out, savedCoordIndex);
  }
  if (bnspe.value) {
    buildPatchOwnerList();
    if (savedPatchOwner.count > 0) {
      out += "\npatchOwner ";
      appendSceneText(out, savedPatchOwner);
    }
  }
  writeLinks(out);
}

void Quiltex::finishMeshFields() {
  for (Art* part : flatParts) part->splitSources.resize(0);
  savedVertexStarts.resize(0);
}
