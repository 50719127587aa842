// A model of an older layout: its parts' meshes taken out of the render mesh, where such files kept
// them, the index lists of its older builds renumbered, and the pulls kept by the SineTugs of its
// older Stems and BranchJoins cleared. Older DelPoly and JoinVertex lists counted each entry after
// the entries before it had been removed; they become indices into the list before any removal,
// which is how the edits read them now.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <vector>

#include "core/debug_log.h"
#include "edits/branch_join.h"
#include "edits/edit_operations.h"
#include "edits/geometry_helpers.h"
#include "edits/mesh_edits.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "nodes/geometry_data.h"
#include "nodes/indexed_geometry.h"

namespace {

String meshText(const Quiltex& model) {
  return String("the render mesh of model ") + model.name;
}

// The parts' vertex ranges in the mesh, by first vertex, for finding the owner of an index.
class VertexRanges {
 public:
  explicit VertexRanges(M_<Art*>& parts) {
    for (Art* part : parts)
      if (part->vertexEnd > part->firstVertex) ranges.push_back(part);
    std::sort(ranges.begin(), ranges.end(), [](Art* a, Art* b) { return a->firstVertex < b->firstVertex; });
  }

  Art* owner(int index) const {
    auto after = std::upper_bound(ranges.begin(), ranges.end(), index,
                                  [](int i, Art* part) { return i < part->firstVertex; });
    if (after == ranges.begin()) return nullptr;
    Art* part = *(after - 1);
    return index < part->vertexEnd ? part : nullptr;
  }

 private:
  std::vector<Art*> ranges;
};

void addUserOnce(Art& owner, Art& user) {
  for (int i = owner.userParts.count - 1; i >= 0; --i)
    if (owner.userParts.data[i] == &user) return;
  owner.userParts.append(&user);
}

void readPartVertices(Art& part, const M_<Vec3<float>>& points, const M_<Color3f>* colours,
                      const Quiltex& model) {
  const int first = part.firstVertex, end = part.vertexEnd;
  if (first < 0 || end < first || end > points.count)
    throw ModelError{meshText(model) + " has no vertices " + String(first) + " to " + String(end) +
                     " for part " + part.displayName()};
  part.coord.value.resize(end - first);
  std::copy(points.data + first, points.data + end, part.coord.value.data);
  if (!colours) {
    // A face set without a Color node: every vertex takes the white a new colour entry has.
    part.vertexColors.resize(end - first);
    std::fill(part.vertexColors.begin(), part.vertexColors.end(), Color3f{1, 1, 1});
    return;
  }
  if (end > colours->count)
    throw ModelError{meshText(model) + " has fewer colours than vertices for part " + part.displayName()};
  part.vertexColors.resize(end - first);
  std::copy(colours->data + first, colours->data + end, part.vertexColors.data);
}

void readPartTriangles(Art& part, const M_<int>& coordIndex, const VertexRanges& ranges,
                       const Quiltex& model) {
  const int first = part.firstTriangle, end = part.triangleEnd;
  if (first < 0 || end < first || int64_t(end) * 4 > coordIndex.count)
    throw ModelError{meshText(model) + " has no faces " + String(first) + " to " + String(end) +
                     " for part " + part.displayName()};
  part.triangles.resize(end - first);
  for (int k = 0; k < end - first; ++k)
    for (int j = 0; j < 3; ++j) {
      const int index = coordIndex.data[4 * (first + k) + j];
      Art* owner = ranges.owner(index);
      if (!owner)
        throw ModelError{meshText(model) + ": face " + String(first + k) + " names vertex " + String(index) +
                         ", which no part holds"};
      part.triangles.data[k].corners[j] = {owner, index - owner->firstVertex, index};
      addUserOnce(*owner, part);
    }
}

// ---------------------------------------------------------------------------
// Renumbering

using DeletedSet = __gnu_pbds::tree<int64_t, __gnu_pbds::null_type, std::less<int64_t>,
                                    __gnu_pbds::rb_tree_tag, __gnu_pbds::tree_order_statistics_node_update>;

int clampToInt(int64_t value) {
  return int(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

void renumberRemovalList(M_<int>& list) {
  // Entry k names a place in the list after entries 0 .. k-1 were removed: the place before any
  // removal is the one whose count of kept places before it is entry k. Found by halving over the
  // removed places kept in an order-statistics tree, so a long list takes n log^2 n steps.
  DeletedSet removed;
  for (int k = 0; k < list.count; ++k) {
    const int64_t wanted = int64_t(list.data[k]) + 1;
    // The first r whose kept count r - |removed below r| reaches entry + 1 lies one past the answer.
    int64_t low = list.data[k], high = list.data[k] + int64_t(removed.size()) + 1;
    while (low < high) {
      const int64_t mid = low + (high - low) / 2;
      if (mid - int64_t(removed.order_of_key(mid)) >= wanted)
        high = mid;
      else
        low = mid + 1;
    }
    const int64_t original = low - 1;
    removed.insert(original);
    list.data[k] = clampToInt(original);
  }
}

namespace {

void snapStemOrientation(Stem& stem) {
  const Rotation r = stem.orientation.value;
  if (r.x == 1 && r.y == 0 && r.z == 0 && std::fabs(r.angle - 1.5708f) <= 0.001f)
    stem.orientation.set(Rotation{1, 0, 0, 1.5707963f});
}

void renumberOlderBuild(Node& node, bool& stemLogged, const Quiltex& model) {
  if (auto* join = dynamic_cast<JoinVertex*>(&node)) {
    renumberRemovalList(join->srcCoord.value);
    if (!join->source.value || join->source.value == join->part.value)
      renumberRemovalList(join->dstCoord.value);
  } else if (auto* deletion = dynamic_cast<DelPoly*>(&node)) {
    renumberRemovalList(deletion->poly.value);
    std::sort(deletion->poly.value.begin(), deletion->poly.value.end());
  } else if (auto* branchJoin = dynamic_cast<BranchJoin*>(&node)) {
    if (Node* surface = branchJoin->surface.value.get()) resetSineTugBuffers(*surface);
  } else if (Stem* stem = asStem(&node)) {
    if (Node* surface = stem->surface.value.get()) resetSineTugBuffers(*surface);
    snapStemOrientation(*stem);
    if (!stemLogged)
      appendDebugLog(String("model ") + model.name +
                     ": the index lists of its older Stems are kept as they were stored");
    stemLogged = true;
  }
}

}  // namespace

void readModelPartsFromMesh(Quiltex& model) {
  if (!model.renderMesh) return;
  auto* points = dynamic_cast<Coordinate*>(model.renderMesh->coord.value.get());
  if (!points || points->point.value.count == 0) return;
  auto* colours = dynamic_cast<Color*>(model.renderMesh->color.value.get());

  clearVertexUserLists(model.flatParts);
  const VertexRanges ranges(model.flatParts);
  for (Art* part : model.flatParts) {
    readPartVertices(*part, points->point.value, colours ? &colours->color.value : nullptr, model);
    readPartTriangles(*part, model.renderMesh->coordIndex.value, ranges, model);
  }

  bool stemLogged = false;
  for (int i = model.build.value.count - 1; i >= 0; --i)
    if (Node* node = model.build.value.data[i].get()) renumberOlderBuild(*node, stemLogged, model);
}
