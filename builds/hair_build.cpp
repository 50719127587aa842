// The hair in the build cycle (its update, its build, the strands following their locks) and the
// attachment commands: attach a strand point, copy a strand, fill a quad of a lock with strands,
// share attachments between the halves of a split lock, select the points a lock carries.

#include <algorithm>
#include <vector>

#include "builds/hair.h"
#include "core/debug_log.h"
#include "core/global_lists.h"
#include "model/art.h"
#include "model/change_path.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "model/stem_layout.h"
#include "nurbs/cage_display.h"
#include "nurbs/nurbs_patch.h"
#include "nurbs/patch_evaluation.h"

// ---------------------------------------------------------------------------
// Update and build

Art* Hair::targetPart() {
  return asPart(part.value.get());
}

Quiltex* Hair::targetModel() {
  Art* target = targetPart();
  return target ? target->model : nullptr;
}

void Hair::update() {
  dropStrandsOfOtherTypes();
  rebuildFlatLockList();
  if (scpi.value.count > 0) {
    distributeSavedAttachments();
    scpi.value.resize(0);
    hole.value.resize(0);
  }
  if (relinkPending)
    relinkAttachments();
  else
    assignStrandBaseIndices();
  strands.set(strand.value.count);
  buildTubes();
  shareTextureMappers();
}

void Hair::buildTubes() {
  Art* target = targetPart();
  if (!target) return;
  for (int i = 0; i < strand.value.count; ++i) {
    Strand& each = *strandAt(i);
    each.tube().model = target->model;
    buildStrandTube(each, *target, radius.value, staves.value, bands.value);
    each.tube().cpIndex.value.resize(0);
  }
}

void Hair::shareTextureMappers() {
  if (textureMapper.value.count == 0) return;
  for (int i = 0; i < strand.value.count; ++i) {
    NurbsPatch& tube = strandAt(i)->tube();
    if (tube.stem.value.count == 0) continue;
    auto* stem = dynamic_cast<Stem*>(tube.stem.value[0u].get());
    if (!stem) continue;
    stem->textureMapper.value.resize(0);
    for (const Ptr<Node>& mapper : textureMapper.value) stem->textureMapper.value.append(mapper);
  }
}

namespace {

// Room for `extra` more elements, so the appends that follow copy nothing: the storage grows as the
// array's own growth rule sizes it, and the slots past the count are left unwritten.
template <class T>
void makeRoom(M_<T>& list, long long extra) {
  static_assert(M_<T>::kPlainValues);
  const long long needed = list.count + extra;
  if (extra <= 0 || needed <= (long long)list.capacity || needed > kMaxStemLayoutVertices * 4LL) return;
  const unsigned capacity = unsigned(2 * needed);
  T* fresh = M_<T>::newStorage(capacity);
  std::copy(list.data, list.data + list.count, fresh);
  M_<T>::freeStorage(list.data);
  list.data = fresh;
  list.capacity = capacity;
}

// The part's lists made large enough for the tubes of the strands that are built: each tube's grid
// of (points - 1) x bands + 1 rows of `staves` points (one more unwrapped), its tip a single point,
// two triangles for each cell and one for each cell of the tip's fan.
void makeRoomForTubes(Hair& hair, Art& part) {
  if (hair.staves.value < 1 || hair.bands.value < 1) return;
  const long long columns = hair.staves.value >= 2 ? hair.staves.value : hair.staves.value + 1;
  long long vertices = 0, triangles = 0;
  for (int i = 0; i < hair.strand.value.count; ++i) {
    Strand& each = *hair.strandAt(i);
    if (!each.cage.value || each.point.value.count < 2) continue;
    const long long rows = (each.point.value.count - 1) * (long long)hair.bands.value + 1;
    vertices += (rows - 1) * columns + 1;
    triangles += 2 * rows * columns;
  }
  makeRoom(part.coord.value, vertices);
  makeRoom(part.triangles, triangles);
  Quiltex* model = part.model;
  if (model && model->bnspe.value) {
    makeRoom(part.uvCoord.value, vertices);
    makeRoom(part.vertexPatches, vertices);
  }
  if (model && (model->surfaceNormals.value || model->buildNormals.value))
    makeRoom(part.normal.value, vertices);
}

}  // namespace

void Hair::doBuild() {
  followLockSurfaces();
  Art* target = targetPart();
  if (!target) return;
  Quiltex* model = target->model;
  makeRoomForTubes(*this, *target);
  for (int i = 0; i < strand.value.count; ++i) {
    Strand& each = *strandAt(i);
    if (model && model->bnspe.value) model->deletePatchTriangles(each.tube());
    if (!each.cage.value) continue;
    buildStrandTube(each, *target, radius.value, staves.value, bands.value);
    each.tube().doBuild();
  }
}

void Hair::registerWithModel(Quiltex& model) {
  for (int i = 0; i < strand.value.count; ++i) {
    Strand& each = *strandAt(i);
    each.registerWithModel(model);
    each.tube().registerWithModel(model);
  }
  for (Lock* each : flatLocks) each->registerWithModel(model);
}

void Hair::followLockSurfaces() {
  for (Lock* each : flatLocks)
    for (int j = 0; j < each->scpi.value.count && j < each->strands.count; ++j) {
      Strand* owner = each->strands.data[j].get();
      if (!owner || !owner->cage.value) continue;
      const int index = each->scpi.value.data[j];
      const Vec2<float> uv = each->hole.value[unsigned(j)];
      each->pointAtUVChecked(owner->point.value, index, uv.x, uv.y);
      if (!owner->model || index >= owner->cpIndex.value.count) continue;
      ModelControlPoints shared = owner->model->sharedControlPoints();
      shared.cp[unsigned(owner->cpIndex.value[unsigned(index)])] = owner->point.value[unsigned(index)];
    }
}

// ---------------------------------------------------------------------------
// Attachments

Vec2<float> findNearestSampledPatchUV(NurbsPatch& patch, Vec3<float>& best, const Vec3<float>& target) {
  constexpr int kSamples = 200;
  Vec2<float> result{0, 0};
  PatchEvalContext context;
  if (!capturePatchEvalContext(patch, context)) return result;
  const auto distance2 = [&](const Vec3<float>& p) {
    const float dx = p.x - target.x, dy = p.y - target.y, dz = p.z - target.z;
    return dx * dx + dy * dy + dz * dz;
  };
  float bestDistance = distance2(best);
  for (int i = 0; i < kSamples; ++i)
    for (int j = 0; j < kSamples; ++j) {
      const float u = float(i) / kSamples, v = float(j) / kSamples;
      Vec3<float> point;
      if (!evaluatePatchPoint(context, u, v, point)) continue;
      const float d = distance2(point);
      if (d < bestDistance) {
        bestDistance = d;
        best = point;
        result = {u, v};
      }
    }
  return result;
}

namespace {

Vec3<float> strandPoint(Strand& strand, int index) {
  if (index < strand.designPoint.value.count) return strand.designPoint.value[unsigned(index)];
  return strand.point.value[unsigned(index)];
}

}  // namespace

void Hair::attachCurrentStrandPoint(Strand& target) {
  const int current = target.editPositions[0u];
  const Vec3<float> at = strandPoint(target, current);
  for (const Ptr<Node>& entry : lock.value) {
    auto* top = dynamic_cast<Lock*>(entry.get());
    if (!top || !top->cage.value) continue;
    Vec3<float> best = top->designPoint.value.count > 0 ? top->designPoint.value[0u] : top->point.value[0u];
    top->appendAttachment(&target, findNearestSampledPatchUV(*top, best, at), current);
  }
  Quiltex* model = targetModel();
  if (!model) return;
  markModelChanged(*model);
  showAid();
  model->meshDirty = true;
}

Strand& Hair::addStrandCopy(Strand& source) {
  Ptr<Strand> copy = new Strand();
  copyHairNet(source, *copy);
  copy->uJoinEnds.value = false;
  strand.value.append(copy.get());
  copy->update();
  // The locks name their strands directly, so a strand appended at the end leaves every attachment
  // as it is: no relinking is needed.
  attachmentStrands.resize(0);
  update();
  return *copy;
}

namespace {

constexpr int kFillCorners = 4;

Vec2<float> between(Vec2<float> a, Vec2<float> b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// The (u, v) of the fill's points at one point index: ring 0 with 10 points per edge, ring 1 with 9,
// each edge pulled towards the centre (or, on a lock joined round in u, towards v = 1).
void fillPositions(const Vec2<float> (&corner)[kFillCorners + 1], bool joined, M_<Vec2<float>>& out) {
  M_<Vec2<float>> five;
  for (const Vec2<float>& c : corner) five.append(c);
  const Vec2<float> centre = meanOfPoints2D(five);
  out.resize(0);
  for (int c = 0; c <= 1; ++c) {
    const int m = 10 - c;
    for (int e = 0; e < kFillCorners; ++e) {
      const Vec2<float> a = corner[e], b = corner[e + 1];
      const Vec2<float> dA = joined ? Vec2<float>{a.x, 1} : Vec2<float>{centre.x - a.x, centre.y - a.y};
      const Vec2<float> dB = joined ? Vec2<float>{b.x, 1} : Vec2<float>{centre.x - b.x, centre.y - b.y};
      const float pull = float(c) / 9;
      const Vec2<float> s{a.x + dA.x * pull, a.y + dA.y * pull};
      const Vec2<float> end{b.x + dB.x * pull, b.y + dB.y * pull};
      for (int q = 0; q < m; ++q) out.append(between(s, end, float(q) / float(m - 1)));
    }
  }
}

}  // namespace

void Hair::fillQuadWithStrands() {
  if (strand.value.count < kFillCorners) return;
  Strand& first = *strandAt(0);
  const int firstNew = strand.value.count;
  M_<Vec2<float>> positions;
  for (int k = 0; k < first.point.value.count; ++k) {
    Vec2<float> corner[kFillCorners + 1] = {};
    Lock* receiving = nullptr;
    for (int i = 0; i < kFillCorners; ++i) {
      Lock* found = nullptr;
      int j = 0;
      if (!findAttachment(strandAt(i), k, found, j)) continue;
      corner[i] = found->hole.value[unsigned(j)];
      receiving = found;
    }
    // Without an attachment of the four at this index no lock receives the new points.
    if (!receiving && k > 0) continue;
    corner[kFillCorners] = corner[0];
    const bool joined = receiving && receiving->uJoinEnds.value;
    if (joined) corner[kFillCorners].x = 1.0f;
    fillPositions(corner, joined, positions);
    for (int q = 0; q < positions.count; ++q) {
      Strand* target = k == 0 ? &addStrandCopy(first) : strandAt(firstNew + q);
      if (receiving) receiving->appendAttachment(target, positions.data[q], k);
    }
  }
  update();
}

void splitLockAttachments(Lock& newLock, Lock& old, float t, bool inU, Hair* hair) {
  newLock.hole.value.resize(0);
  newLock.scpi.value.resize(0);
  newLock.strands.resize(0);
  if (old.attachmentCount() > 0) {
    if (!(t > 0 && t < 1)) {
      appendDebugLog(String("Lock ") + old.name + ": split outside the lock; its strands stay");
    } else {
      for (int i = 0; i < old.scpi.value.count && i < old.hole.value.count;) {
        Vec2<float> uv = old.hole.value.data[i];
        float& p = inU ? uv.x : uv.y;
        if (p < t) {
          Strand* owner = i < old.strands.count ? old.strands.data[i].get() : nullptr;
          const int index = old.scpi.value.data[i];
          old.eraseAttachment(i);
          p /= t;
          newLock.appendAttachment(owner, uv, index);
        } else {
          p = std::clamp((p - t) / (1 - t), 0.0f, 1.0f);
          old.hole.value.data[i] = uv;
          ++i;
        }
      }
    }
  }
  if (hair) hair->update();
}

namespace {

void selectRowsFrom(NurbsPatch& patch, int row) {
  const int columns = std::max(1, int(patch.dim.value.x));
  for (int i = row * columns; i < patch.point.value.count; ++i) selectedControlPoints.append({&patch, i});
}

void selectLockSubtree(Lock& lock, std::vector<bool>& flagged) {
  M_<Vec3<float>> starts;  // the lock's rows are selected as the patch rows are; the starts go unused here
  selectControlPointRows(int(lock.dim.value.x), lock, 0, int(lock.dim.value.y), selectedControlPoints, starts);
  const auto flagStrandsOf = [&](Lock& of, bool value) {
    for (const Ptr<Strand>& each : of.strands)
      if (each && unsigned(each->strandIndex) < flagged.size()) flagged[size_t(each->strandIndex)] = value;
  };
  flagStrandsOf(lock, false);
  for (const Ptr<Node>& entry : lock.lock.value)
    if (auto* sub = dynamic_cast<Lock*>(entry.get())) flagStrandsOf(*sub, true);
  for (int j = 0; j < lock.scpi.value.count && j < lock.strands.count; ++j) {
    Strand* owner = lock.strands.data[j].get();
    if (!owner || unsigned(owner->strandIndex) >= flagged.size() || flagged[size_t(owner->strandIndex)]) continue;
    const int from = lock.scpi.value.data[j] + 1;
    if (from < owner->point.value.count) selectRowsFrom(*owner, from);
  }
  for (const Ptr<Node>& entry : lock.lock.value)
    if (auto* sub = dynamic_cast<Lock*>(entry.get())) selectLockSubtree(*sub, flagged);
}

}  // namespace

void selectAttachedStrandPoints(Lock& lock, Hair& hair) {
  std::vector<bool> flagged(size_t(hair.strand.value.count), false);
  hair.assignStrandBaseIndices();
  selectLockSubtree(lock, flagged);
}
