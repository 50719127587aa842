#include "edits/copy_part.h"

#include <algorithm>
#include <unordered_map>

#include "core/editor_state.h"
#include "model/art.h"
#include "model/effect.h"
#include "model/quiltex.h"
#include "model/transform_matrices.h"
#include "nodes/mesh.h"

namespace {

// What every CopyPart's copy works with, kept between copies: the part map, the worker that runs a
// copy with the settings of one CopyPart, and the temporary part; the worker and the part are made on
// first use.
struct CopyPartWork {
  // For every part of the model being copied, by flat index, the part it is copied to; none for
  // the parts that are no source.
  M_<Art*> partMap;
  Ptr<CopyPart> worker;
  Ptr<Part> temporaryPart;
};
CopyPartWork g_copyPartWork;
EDITOR_STATE(g_copyPartWork)

M_<Art*>& partMap() {
  return g_copyPartWork.partMap;
}

// The copy of a part in the map; none when it is not copied (or lies outside the model's list).
Art* mappedPart(const Art* part) {
  const M_<Art*>& map = partMap();
  if (!part || part->flatIndex < 0 || part->flatIndex >= map.count) return nullptr;
  return map.data[part->flatIndex];
}

Art& partEntry(const CopyPart& edit, M_<Ptr<Node>>& list, int i) {
  Art* part = asPart(list[unsigned(i)].get());
  if (!part)
    throw ModelError{String("CopyPart ") + edit.name + ": entry " + String(i) +
                     " of its part list is no part"};
  return *part;
}

void checkInModel(const CopyPart& edit, Art& part, Quiltex& model) {
  const int i = part.flatIndex;
  if (part.model != &model || i < 0 || i >= model.flatParts.count || model.flatParts.data[i] != &part)
    throw ModelError{String("CopyPart ") + edit.name + ": part " + part.displayName() +
                     " is not in the model of its first source"};
}

using Axis = float Vec3<float>::*;
constexpr Axis kAxes[3] = {&Vec3<float>::x, &Vec3<float>::y, &Vec3<float>::z};

void negateFrom(M_<Vec3<float>>& points, int first, Axis axis) {
  for (int i = first; i < points.count; ++i) points.data[i].*axis = -(points.data[i].*axis);
}

// The part's vertices and normals from first negated on the axis, its triangles from firstTriangle
// turned.
void mirrorFrom(Art& part, Axis axis, int first, int firstTriangle) {
  negateFrom(part.coord.value, first, axis);
  negateFrom(part.normal.value, first, axis);
  part.flipTrianglesFrom(firstTriangle);
}

void transformFrom(M_<Vec3<float>>& points, int first, const Matrix& m) {
  for (int i = first; i < points.count; ++i) {
    const Vec3<float> p = points.data[i];
    Matrix::transformPoint(points.data[i], m, p.x, p.y, p.z);
  }
}

Matrix partTransform(Art& part) {
  return transformMatrix(part.scale.value, part.rotation.value, part.translation.value);
}

void resetPartTransform(Art& part) {
  part.translation.set(Vec3<float>{0, 0, 0});
  part.rotation.set(Rotation{});
  part.scale.set(Vec3<float>{1, 1, 1});
}

bool listsAsUser(const Art& part, const Art* user) {
  for (const Art* listed : part.userParts)
    if (listed == user) return true;
  return false;
}

// The effect of the part, ready to copy entries: its index map covers every entry.
Effect* readiedEffect(Art& part) {
  if (part.effectiveEffect) part.effectiveEffect->prepareEntryRemap();
  return part.effectiveEffect;
}

bool ownsEveryCorner(const Art& part) {
  for (const S_Triangle& triangle : part.triangles)
    for (const S_Corner& corner : triangle.corners)
      if (corner.owner != &part) return false;
  return true;
}

// The part's render mesh. A part without an effect has no entries to flatten: its mesh is its own
// vertices, then every vertex of another part its corners use, once, moved into the part's frame
// (with normals when the part and those parts have them).
void flattenPart(Art& part, Mesh& mesh) {
  if (part.effectiveEffect) {
    part.buildRenderArrays(mesh);
    return;
  }
  if (part.model) {
    part.model->updateWorldMatrices(Matrix{});
    part.model->updateInverseWorldMatrices(Matrix{});
  }
  mesh.coord.value = part.coord.value;
  bool withNormals = part.normal.value.count == part.coord.value.count;
  mesh.normal.value = withNormals ? part.normal.value : M_<Vec3<float>>{};
  mesh.rc.value.resize(0);
  M_<int>& coordIndex = mesh.coordIndex.value;
  coordIndex.resize(0);
  std::unordered_map<const Art*, std::unordered_map<int, int>> appended;
  for (const S_Triangle& triangle : part.triangles)
    for (const S_Corner& corner : triangle.corners) {
      Art* owner = corner.owner;
      if (!owner) throw &part.triangles;
      const Vec3<float> p = owner->coord.value[unsigned(corner.vertex)];
      if (owner == &part) {
        coordIndex.append(corner.vertex);
        continue;
      }
      auto [slot, added] = appended[owner].try_emplace(corner.vertex, mesh.coord.value.count);
      coordIndex.append(slot->second);
      if (!added) continue;
      Vec3<float> world, local;
      Matrix::transformPoint(world, owner->worldMatrix, p.x, p.y, p.z);
      Matrix::transformPoint(local, part.inverseWorldMatrix, world.x, world.y, world.z);
      mesh.coord.value.append(local);
      withNormals = withNormals && corner.vertex < owner->normal.value.count;
      if (withNormals) mesh.normal.value.append(owner->normal.value.data[corner.vertex]);
    }
  if (!withNormals) mesh.normal.value.resize(0);
}

// The private instance the self-append runs through, given the settings it needs and reset to the
// defaults whatever happens.
class Worker {
 public:
  explicit Worker(const CopyPart& settings) : worker_(instance()) {
    CopyPart& w = *worker_;
    w.add.value = settings.add.value;
    w.mirrorX.value = settings.mirrorX.value;
    w.mirrorY.value = settings.mirrorY.value;
    w.mirrorZ.value = settings.mirrorZ.value;
    w.insideOut.value = settings.insideOut.value;
    w.mirrorAboutHalf = settings.mirrorAboutHalf;
    w.scale.value = settings.scale.value;
    w.rotation.value = settings.rotation.value;
    w.translation.value = settings.translation.value;
  }
  ~Worker() {
    CopyPart& w = *worker_;
    w.add.value = w.mirrorX.value = w.mirrorY.value = w.mirrorZ.value = w.insideOut.value = false;
    w.mirrorAboutHalf = false;
    w.scale.value = {1, 1, 1};
    w.rotation.value = Rotation{};
    w.translation.value = {0, 0, 0};
    w.source.value.resize(0);
    w.dest.value.resize(0);
  }
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;
  CopyPart& operator*() { return *worker_; }

 private:
  static Ptr<CopyPart>& instance() {
    if (!g_copyPartWork.worker) g_copyPartWork.worker = new CopyPart();
    return g_copyPartWork.worker;
  }
  Ptr<CopyPart>& worker_;
};

// The temporary part a copy goes through when its triangles cannot be copied directly: in the model's
// flat part list (after the last part) while it exists, emptied and taken out again at the end.
class TemporaryPart {
 public:
  explicit TemporaryPart(Art& like) : model_(like.model) {
    Ptr<Part>& part = g_copyPartWork.temporaryPart;
    if (!part) part = new Part();
    part_ = part.get();
    part_->effectiveEffect = like.effectiveEffect;
    part_->model = model_;
    if (!model_) return;
    part_->flatIndex = model_->flatParts.count;
    model_->flatParts.append(part_);
  }
  ~TemporaryPart() {
    if (model_) {
      M_<Art*>& list = model_->flatParts;
      for (int i = list.count - 1; i >= 0; --i)
        if (list.data[i] == part_) list.erase(i);
    }
    part_->coord.value.resize(0);
    part_->forgetMeshedPatchesFrom(0);
    part_->normal.value.resize(0);
    part_->triangles.resize(0);
    part_->userParts.resize(0);
    part_->effectiveEffect = nullptr;
    part_->model = nullptr;
  }
  TemporaryPart(const TemporaryPart&) = delete;
  TemporaryPart& operator=(const TemporaryPart&) = delete;
  Art& operator*() { return *part_; }

 private:
  Art* part_;
  Quiltex* model_;
};

// The part map is the worker's while it runs, and the caller's again afterwards.
class KeptPartMap {
 public:
  KeptPartMap() : kept_(partMap()) {}
  ~KeptPartMap() { partMap() = kept_; }
  KeptPartMap(const KeptPartMap&) = delete;
  KeptPartMap& operator=(const KeptPartMap&) = delete;

 private:
  M_<Art*> kept_;
};

}  // namespace

CopyPart::CopyPart() {
  setFields(&mirrorX, &mirrorY, &mirrorZ, &add, &insideOut, &staticTransform, &copyTransform, &resetTransform,
            &scale, &rotation, &translation, &source, &dest, &setup);
}

bool CopyPart::usesPart(Art* part, M_<Art*>& relatedParts) {
  return collectPartListIfUsesPart(part, dest.value, relatedParts);
}

template <class Mirror>
void CopyPart::forEachMirror(Mirror mirror) const {
  const bool set[3] = {mirrorX.value, mirrorY.value, mirrorZ.value};
  for (int a = 0; a < 3; ++a)
    if (set[a]) mirror(kAxes[a]);
}

void CopyPart::doBuild() {
  M_<Ptr<Node>>& sources = source.value.count > 0 ? source.value : dest.value;
  const int n = std::min(sources.count, dest.value.count);
  if (n == 0) return;
  Quiltex* model = partEntry(*this, sources, 0).model;
  if (!model) throw ModelError{String("CopyPart ") + name + ": its first source is in no model"};
  M_<Art*>& map = partMap();
  map.resize(model->flatParts.count);
  for (Art*& entry : map) entry = nullptr;
  for (int i = n - 1; i >= 0; --i) {
    Art& from = partEntry(*this, sources, i);
    Art& to = partEntry(*this, dest.value, i);
    checkInModel(*this, from, *model);
    map.data[from.flatIndex] = &to;
  }
  for (int i = 0; i < n; ++i) copyPair(partEntry(*this, sources, i), partEntry(*this, dest.value, i));
}

void CopyPart::copyPair(Art& from, Art& to) {
  readiedEffect(to);
  if (&from == &to) {
    if (add.value)
      appendSelfCopy(to);
    else
      editInPlace(to, true);
    return;
  }
  if (add.value) {
    if (ownsEveryCorner(from))
      appendPartCopy(from, to, true);
    else
      appendThroughMesh(from, to);
    return;
  }
  if (matchTriangles(from, to))
    replaceCopy(from, to);
  else
    rebuildCopy(from, to);
}

bool CopyPart::matchTriangles(Art& from, Art& to) {
  for (const S_Triangle& triangle : from.triangles)
    for (const S_Corner& corner : triangle.corners)
      if (!mappedPart(corner.owner)) return false;
  for (const Art* user : from.userParts)
    if (!mappedPart(user)) return false;
  to.triangles.resize(from.triangles.count);
  for (int t = from.triangles.count - 1; t >= 0; --t)
    for (int k = 2; k >= 0; --k) {
      const S_Corner& corner = from.triangles.data[t].corners[k];
      S_Corner& copy = to.triangles.data[t].corners[k];
      copy.owner = mappedPart(corner.owner);
      copy.vertex = corner.vertex;
    }
  to.userParts.resize(from.userParts.count);
  for (int u = 0; u < from.userParts.count; ++u) to.userParts.data[u] = mappedPart(from.userParts.data[u]);
  return true;
}

void CopyPart::replaceCopy(Art& from, Art& to) {
  to.coord.value = from.coord.value;
  to.forgetMeshedPatchesFrom(0);
  if (Effect* effect = readiedEffect(from)) effect->copyCornerValues(from, to, from.triangles, to.triangles);
  if (staticTransform.value) transformFrom(to.coord.value, 0, partTransform(to));
  to.normal.value = from.normal.value;
  applyCopyTransform(from, to);
  forEachMirror([&](Axis axis) {
    mirrorFrom(to, axis, 0, 0);
    to.translation.value.*axis = -(from.translation.value.*axis);
  });
  if (insideOut.value) to.flipAllTriangles();
  if (resetTransform.value) resetPartTransform(to);
  if (hasOwnTransform()) transformFrom(to.coord.value, 0, ownTransform());
  to.pruneUserParts();
}

// The source's triangles name parts that are not copied: the destination is made anew from the
// source's render mesh, placed at the source's (mirrored) translation, and mirrored or turned only.
void CopyPart::rebuildCopy(Art& from, Art& to) {
  to.clearGeometry();
  Ptr<Mesh> mesh = new Mesh();
  flattenPart(from, *mesh);
  loadMeshIntoPart(to, *mesh);
  to.translation.value = from.translation.value;
  forEachMirror([&](Axis axis) { to.translation.value.*axis = -(to.translation.value.*axis); });
  editInPlace(to, false);
}

void CopyPart::editInPlace(Art& part, bool transforms) {
  forEachMirror([&](Axis axis) { mirrorFrom(part, axis, 0, 0); });
  if (insideOut.value) part.flipAllTriangles();
  if (!transforms) return;
  if (hasOwnTransform()) transformFrom(part.coord.value, 0, ownTransform());
  if (resetTransform.value) resetPartTransform(part);
}

void CopyPart::appendPartCopy(Art& from, Art& to, bool withTriangles) {
  if (withTriangles && !listsAsUser(to, &to)) to.userParts.append(&to);
  const int base = to.vertexCount();
  const int firstCorner = withTriangles ? to.triangles.count * 3 : to.triangles.count * 3 / 2;
  const int firstTriangle = firstCorner / 3;
  to.coord.value.appendArray(from.coord.value);
  if (withTriangles)
    for (int t = 0; t < from.triangles.count; ++t) {
      S_Triangle copy = from.triangles.data[t];
      for (S_Corner& corner : copy.corners) {
        corner.owner = &to;
        corner.vertex += base;
      }
      to.triangles.append(copy);
    }
  if (Effect* effect = readiedEffect(from))
    effect->appendCornerValues(from, to, from.triangles, to.triangles, firstCorner);
  if (hasOwnTransform()) transformFrom(to.coord.value, base, partTransform(to));
  if (to.model && to.model->surfaceNormals.value) to.normal.value.appendArray(from.normal.value);
  applyCopyTransform(from, to);
  if (mirrorAboutHalf) {
    for (int i = base; i < to.coord.value.count; ++i) to.coord.value.data[i].x = 1 - to.coord.value.data[i].x;
    to.flipTrianglesFrom(firstTriangle);
  }
  forEachMirror([&](Axis axis) { mirrorFrom(to, axis, base, firstTriangle); });
  if (insideOut.value) to.flipTrianglesFrom(firstTriangle);
  if (hasOwnTransform()) transformFrom(to.coord.value, base, ownTransform());
  if (resetTransform.value) resetPartTransform(to);
}

// Doubles the part's triangles onto the vertices about to be appended, then appends the part to
// itself through the worker; when a triangle or user names a part that is not copied, the part goes
// through a temporary part loaded from its render mesh instead.
void CopyPart::appendSelfCopy(Art& part) {
  Worker worker(*this);
  const int n = part.triangles.count;
  bool doubled = true;
  for (const Art* user : part.userParts) doubled = doubled && mappedPart(user);
  part.triangles.grow(doubled ? n : 0);
  for (int t = 0; doubled && t < n; ++t)
    for (int k = 0; k < 3; ++k) {
      S_Corner corner = part.triangles.data[t].corners[k];
      Art* owner = mappedPart(corner.owner);
      if (!owner) {
        doubled = false;
        break;
      }
      corner.owner = owner;
      corner.vertex += owner->vertexCount();
      part.triangles.data[n + t].corners[k] = corner;
    }
  if (doubled) {
    (*worker).appendPartCopy(part, part, false);
    part.pruneUserParts();
    return;
  }
  part.triangles.resize(n);
  KeptPartMap kept;
  TemporaryPart temporary(part);
  Ptr<Mesh> mesh = new Mesh();
  flattenPart(part, *mesh);
  loadMeshIntoPart(*temporary, *mesh);
  (*worker).source.value.append(Ptr<Node>(&*temporary));
  (*worker).dest.value.append(Ptr<Node>(&part));
  (*worker).doBuild();
}

// A source whose triangles use other parts' vertices is appended through its render mesh, which
// holds every vertex its triangles use.
void CopyPart::appendThroughMesh(Art& from, Art& to) {
  TemporaryPart temporary(to);
  Ptr<Mesh> mesh = new Mesh();
  flattenPart(from, *mesh);
  loadMeshIntoPart(*temporary, *mesh);
  appendPartCopy(*temporary, to, true);
}

void CopyPart::applyCopyTransform(Art& from, Art& to) {
  if (!copyTransform.value) return;
  if (staticTransform.value) {
    resetPartTransform(to);
    return;
  }
  to.translation.value = from.translation.value;
  to.rotation.value = from.rotation.value;
  to.scale.value = from.scale.value;
  if (to.model) to.model->transformChanged = true;
}

// A NaN counts as different from the identity's value.
bool CopyPart::hasOwnTransform() const {
  const Vec3<float>& s = scale.value;
  const Vec3<float>& t = translation.value;
  const Rotation& r = rotation.value;
  const bool identity = s.x == 1 && s.y == 1 && s.z == 1 && t.x == 0 && t.y == 0 && t.z == 0 && r.x == 0 &&
                        r.y == 0 && r.z == 1 && r.angle == 0;
  return !identity;
}

Matrix CopyPart::ownTransform() const {
  return transformMatrix(scale.value, rotation.value, translation.value);
}
