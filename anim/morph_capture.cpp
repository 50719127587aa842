#include "anim/morph_capture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_set>

#include "anim/anim.h"
#include "anim/morph_lines.h"
#include "anim/track_creation.h"
#include "core/control_point.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "core/vertex_index.h"
#include "model/art.h"
#include "model/morph_queue.h"
#include "model/quiltex.h"
#include "model/transform_matrices.h"
#include "nodes/cp_morpher.h"
#include "nurbs/nurbs_patch.h"

namespace {

// A vertex offset counts as a move only when some axis exceeds this.
constexpr float kVertexMoveThreshold = 0.01f;

bool partOfModel(const Art& part, const Quiltex& model) {
  const int i = part.flatIndex;
  return part.model == &model && i >= 0 && i < model.flatParts.count && model.flatParts.data[i] == &part;
}

// The morphers of the Anim's morph lines by the flat index of the model's part they play on; the
// first line naming a part wins (the lines are visited last first).
struct MorpherTable {
  MorpherTable(Anim& anim, Quiltex& model) : anim(anim), byPart(std::size_t(model.flatParts.count), nullptr) {
    forEachMorphLine(anim, [&](CPMorpher& morpher, Art& part) {
      if (partOfModel(part, model)) byPart[std::size_t(part.flatIndex)] = &morpher;
    });
  }
  // The part's morpher; one is made and bound to the part by a new morph line when it has none.
  // Null for a part that is not shown (no morph line binds it).
  CPMorpher* morpherFor(Art& part) {
    CPMorpher*& slot = byPart[std::size_t(part.flatIndex)];
    if (!slot) slot = dynamic_cast<CPMorpher*>(addMorphTrack(part, anim).get());
    return slot;
  }
  Anim& anim;
  std::vector<CPMorpher*> byPart;
};

// Writes v as the offset of point (a control-point reference or a vertex index) at t: a point the
// morpher already moves gets the key; a new one is inserted in index order (a morpher without keys
// first takes the keys 0 and 1).
void writeMorphKey(CPMorpher& morpher, int point, float t, const Vec3<float>& v) {
  const M_<int>& points = morpher.cpIndex.value;
  const int* at = std::lower_bound(points.begin(), points.end(), point);
  int cursor = int(at - points.begin());
  int m = points.count;
  if (cursor < m && *at == point)
    morpher.findOrInsertKey(t, v, cursor, m);
  else
    morpher.captureKey(cursor, point, t, v, m);
}

// The index of the morpher's entry for point, or -1.
int positionOfPoint(const CPMorpher& morpher, int point) {
  const M_<int>& points = morpher.cpIndex.value;
  const int* at = std::lower_bound(points.begin(), points.end(), point);
  return at != points.end() && *at == point ? int(at - points.begin()) : -1;
}

struct PointKey {
  std::size_t operator()(const ControlPoint& p) const {
    return std::hash<const void*>()(p.node) ^ (std::size_t(std::uint32_t(p.index)) * 0x9E3779B97F4A7C15ull);
  }
};
struct SamePoint {
  bool operator()(const ControlPoint& a, const ControlPoint& b) const {
    return a.node == b.node && a.index == b.index;
  }
};
using PointSet = std::unordered_set<ControlPoint, PointKey, SamePoint>;

// The inverse of the pose the build cycle gives the part's points with the angle (model/
// control_point_moves.cpp): T(-c) x S(s) x R(axis, angle) x T(c + t) x parent, undone after the
// parent's inverse. A zero scale axis is taken as 1, so no infinity reaches a point.
Matrix inverseBoneMatrix(const Art& part, float angle, const Matrix& parentInverse) {
  const Vec3<float>& c = part.worldCentre;
  const Vec3<float>& s = part.scale.value;
  auto reciprocal = [](float x) { return x == 0 ? 1.0f : 1.0f / x; };
  Rotation r = part.rotation.value;
  r.angle = -angle;
  Matrix m = product(parentInverse, translationMatrix(-(c + part.translation.value)));
  m = product(m, rotationMatrix(r));
  m = product(m, scaleMatrix({reciprocal(s.x), reciprocal(s.y), reciprocal(s.z)}));
  return product(m, translationMatrix(c));
}

struct ControlPointCapture {
  MorpherTable& morphers;
  const PointSet& selected;
  float t;

  // Offset of the posed point from its rest point in the part's frame: w x (P - B / w), P the posed
  // design point taken back through the inverse pose, B the weighted rest point.
  void capturePoint(Art& part, int reference, const Matrix& inverse) {
    const ControlPoint& entry = part.allottedPoints.data[reference];
    auto* patch = dynamic_cast<NurbsPatch*>(entry.node);
    if (!patch || !selected.count(entry)) return;
    const int i = entry.index;
    if (i < 0 || i >= patch->point.value.count || i >= patch->weight.value.count || i >= patch->restPoints.count)
      return;
    const float w = patch->weight.value.data[i];
    if (w == 0) return;
    const Vec3<float>& q = patch->point.value.data[i];
    Vec3<float> p;
    Matrix::transformPoint(p, inverse, q.x / w, q.y / w, q.z / w);
    const Vec3<float>& b = patch->restPoints.data[i];
    const Vec3<float> value{w * (p.x - b.x / w), w * (p.y - b.y / w), w * (p.z - b.z / w)};
    if (CPMorpher* morpher = morphers.morpherFor(part)) writeMorphKey(*morpher, reference, t, value);
  }

  // The part's points by its vertex groups (each group bent by its weight of the rotation), the rest
  // by the whole rotation, as the build cycle poses them; then its child parts.
  void capturePart(Art& part, const Matrix& parentInverse) {
    const M_<int>& groups = part.coordGroup.value;
    const int count = part.track.value ? part.allottedPoints.count : 0;
    int k = 0;
    for (int g = 0; g < groups.count && k < count; ++g) {
      const Matrix inverse = inverseBoneMatrix(part, part.rotation.value.angle * part.weight.at(g), parentInverse);
      for (int n = 0; n < groups.data[g] && k < count; ++n, ++k) capturePoint(part, k, inverse);
    }
    const Matrix inverse = inverseBoneMatrix(part, part.rotation.value.angle, parentInverse);
    for (; k < count; ++k) capturePoint(part, k, inverse);
    part.forEachChild([&](Art& child) { capturePart(child, inverse); });
  }
};

bool movedPastThreshold(const Vec3<float>& d) {
  return std::fabs(d.x) > kVertexMoveThreshold || std::fabs(d.y) > kVertexMoveThreshold ||
         std::fabs(d.z) > kVertexMoveThreshold;
}

bool queuedOn(const Quiltex& model, const CPMorpher* morpher, const Art* part) {
  for (const CPMorpherPart& entry : model.morphParts)
    if (entry.morpher == morpher && entry.part == part) return true;
  return false;
}

void captureVertices(MorpherTable& morphers, Quiltex& model, Art& part, const M_<Vec3<float>>& positions, float t) {
  const M_<Vec3<float>>& coords = part.coord.value;
  CPMorpher* morpher = morphers.byPart[std::size_t(part.flatIndex)];
  bool queued = morpher && queuedOn(model, morpher, &part);
  for (int v = 0; v < coords.count; ++v) {
    const int at = part.firstVertex + v;
    if (at < 0 || at >= positions.count) continue;
    const Vec3<float> d = positions.data[at] - coords.data[v];
    if (!movedPastThreshold(d)) {
      if (morpher && positionOfPoint(*morpher, v) >= 0) writeMorphKey(*morpher, v, t, d);
      continue;
    }
    if (!morpher) morpher = morphers.morpherFor(part);
    if (!morpher) return;
    morpher->fraction = t;
    if (!queued) {
      queueMorph(model, morpher, &part);
      queued = true;
    }
    writeMorphKey(*morpher, v, t, d);
  }
}

}  // namespace

void queueModelMorphers(Anim& anim, Quiltex& model) {
  const float t = anim.slider.value;
  forEachMorphLine(anim, [&](CPMorpher& morpher, Art& part) {
    if (part.model != &model) return;
    morpher.fraction = t;
    queueMorph(model, &morpher, &part);
  });
}

void computeMorphPartMatrices(Anim& anim, Quiltex& model) {
  model.recomputeWorldMatrices();
  if (!model.animCPActive || selectedControlPoints.count == 0) return;
  PointSet selected;
  for (const ControlPoint& point : selectedControlPoints) selected.insert(point);
  MorpherTable morphers(anim, model);
  ControlPointCapture capture{morphers, selected, anim.slider.value};
  M_<Art*> tops;
  model.forEachTopPart([&](Art& part) { tops.append(&part); });
  for (Art* part : tops) capture.capturePart(*part, Matrix{});
}

void captureModelVertexMorphs(Anim& anim, Quiltex& model, const M_<Vec3<float>>& vertexPositions) {
  model.recomputeWorldMatrices();
  MorpherTable morphers(anim, model);
  const float t = anim.slider.value;
  M_<Art*> parts = model.flatParts;  // a new morph line rebuilds the scripts, not the part list
  for (Art* part : parts)
    if (partOfModel(*part, model)) captureVertices(morphers, model, *part, vertexPositions, t);
}

void reapplyModelMorphers(Anim& anim) {
  const float t = anim.slider.value;
  forEachMorphLine(anim, [&](CPMorpher& morpher, Art& part) {
    Quiltex* model = part.model;
    if (!model) return;
    morpher.fraction = t;
    queueMorph(*model, &morpher, &part);
    if (model->animCPActive) model->transformChanged = true;
    model->meshDirty = true;
  });
  selectedControlPoints.resize(0);
  selectedVertices.resize(0);
  repaintTopWindow();
  if (!anim.play.value) anim.evaluateOnce = 1;
}
