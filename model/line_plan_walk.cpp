#include "model/line_plan_walk.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "model/cage_block_searches.h"
#include "model/cage_table.h"
#include "model/line_plan.h"
#include "model/quiltex.h"
#include "nurbs/nurbs_patch.h"
#include "nurbs/patch_index_terms.h"

namespace {

constexpr float kOnMirrorPlane = 1e-6f;

// Where a line crosses into a patch: the point on the crossing's joint (even) line and the one on
// the other line of its pair.
struct Crossing {
  NurbsPatch* patch = nullptr;
  int joint = 0;
  int other = 0;
};

bool usableNet(const NurbsPatch& patch) {
  const int u = uCount(patch), v = vCount(patch);
  return u >= 2 && v >= 2 && patch.designPoint.value.count >= u * v;
}

// The two points at the far border of the record's patch where its line leaves the patch.
Crossing leavingPoints(const Insert& record) {
  const NurbsPatch& patch = *record.patch;
  const int u = uCount(patch), v = vCount(patch);
  const int joint = roundUpToJoint(record.line), other = joint == record.line ? record.line + 1 : record.line;
  const int far = record.ascending ? (record.alongColumn ? v : u) - 1 : 0;
  if (record.alongColumn) return {record.patch, far * u + joint, far * u + other};
  return {record.patch, joint * u + far, other * u + far};
}

// The faces whose slots (edges or centre) hold each point, in table order: built once per walk, so a
// walk over many patches reads the table once.
class SlotFaces {
 public:
  explicit SlotFaces(M_<CtrlPolyPoint>& table) {
    forEachCageGroup(table, [&](int start) {
      const int corners = table.data[start].run;
      for (int i = start + corners, end = cageGroupEnd(table, start); i < end; ++i) {
        const CtrlPolyPoint& entry = table.data[i];
        if (entry.run <= 0 || !entry.patch) continue;
        M_<int>& faces = faces_[cagePointKey(entry.patch, entry.index)];
        if (!faces.count || faces.data[faces.count - 1] != start) faces.append(start);
      }
    });
  }
  const M_<int>* of(const NurbsPatch* patch, int index) const {
    const auto found = faces_.find(cagePointKey(patch, index));
    return found == faces_.end() ? nullptr : &found->second;
  }

 private:
  std::unordered_map<uint64_t, M_<int>> faces_;
};

// The first face (in table order) that ties the two border points to another patch: a face with an
// empty centre through the edge slots holding the two points, or a face whose centre holds the joint
// point through each edge slot holding the other one. No patch when a face with an empty centre
// holds both points but ties them to no patch (the line ends there) or no face ties them.
Crossing crossingFace(M_<CtrlPolyPoint>& table, const SlotFaces& places, const Crossing& leaving) {
  NurbsPatch* patch = leaving.patch;
  const M_<int>* faces = places.of(patch, leaving.joint);
  if (!faces) return {};
  for (int start : *faces) {
    const int corners = table.data[start].run;
    M_<int> slots;
    for (int k = 0, pos = start + corners; k <= corners; ++k, pos += std::max<int>(table.data[pos].run, 1))
      slots.append(pos);
    const int centre = slots.data[corners];
    Crossing next;
    if (table.data[centre].run <= 0) {
      int jointSlot = -1, otherSlot = -1;
      for (int k = 0; k < corners; ++k) {
        if (blockHasPoint(table, slots.data[k], patch, leaving.joint)) jointSlot = slots.data[k];
        if (blockHasPoint(table, slots.data[k], patch, leaving.other)) otherSlot = slots.data[k];
      }
      if (jointSlot < 0 || otherSlot < 0) continue;
      next.patch = findNeighbourAcrossEdge(table, jointSlot, otherSlot, patch, next.joint, next.other);
      return next;
    }
    if (!blockHasPoint(table, centre, patch, leaving.joint)) continue;
    for (int k = 0; k < corners; ++k) {
      if (!blockHasPoint(table, slots.data[k], patch, leaving.other)) continue;
      next.patch = findNeighbourAcrossEdge(table, slots.data[k], centre, patch, next.other, next.joint);
      if (next.patch) return next;
    }
  }
  return {};
}

// The record of the line entering the patch at the crossing: a column line when the two points are
// neighbours in a row, else a row line, over the whole patch from the border it enters by; t is the
// chain's fraction from the joint point, turned round when that point lies on the odd line.
Insert enteringRecord(const Crossing& at, float t) {
  const NurbsPatch& patch = *at.patch;
  const int u = uCount(patch);
  Insert record;
  record.patch = at.patch;
  record.alongColumn = std::abs(at.joint - at.other) == 1;
  const int jointLine = record.alongColumn ? at.joint % u : at.joint / u;
  const int otherLine = record.alongColumn ? at.other % u : at.other / u;
  record.line = std::min(jointLine, otherLine);
  record.pickSide = record.line % 2 == 1;
  record.t = jointLine == roundUpToJoint(record.line) ? t : 1 - t;
  const int entry = record.alongColumn ? at.joint / u : at.joint % u;
  const int last = (record.alongColumn ? vCount(patch) : u) - 2;
  record.ascending = entry == 0;
  record.from = record.ascending ? 0 : last;
  record.to = record.ascending ? last : 0;
  if (!record.alongColumn && isOwnMirrorImage(patch)) {
    const int centre = u / 2;
    if (std::min(record.from, record.to) <= centre && centre <= std::max(record.from, record.to))
      record.to = centre;
  }
  return record;
}

bool holdsPatchLine(const M_<Insert>& chain, const Insert& record) {
  return std::any_of(chain.begin(), chain.end(), [&](const Insert& r) {
    return r.patch == record.patch && r.alongColumn == record.alongColumn && r.line == record.line;
  });
}

int gridLineCount(const Quiltex& model) {
  int lines = 1;
  for (const NurbsPatch* patch : model.patches) lines += std::max(uCount(*patch), 0) + std::max(vCount(*patch), 0);
  return lines;
}

}  // namespace

LineWalkEnd followLineAcrossCage(Quiltex& model, M_<Insert>& chain) {
  const SlotFaces places(model.cageTable);
  for (int step = gridLineCount(model); step > 0; --step) {
    if (!chain.count) return LineWalkEnd::border;
    if (isLastInsertOnMirrorCentre(chain)) return LineWalkEnd::mirrorCentre;
    Insert& last = chain.data[chain.count - 1];
    if (!last.patch || !usableNet(*last.patch)) return LineWalkEnd::border;
    const Crossing next = crossingFace(model.cageTable, places, leavingPoints(last));
    if (!next.patch || !usableNet(*next.patch)) return LineWalkEnd::border;
    // The chain's t is measured from the joint line of the last record's pair.
    const Insert entering = enteringRecord(next, last.t);
    if (holdsPatchLine(chain, entering)) return LineWalkEnd::closed;
    if (!entering.alongColumn && next.patch->mirror.value &&
        std::fabs(next.patch->designPoint.value[unsigned(next.joint)].x) < kOnMirrorPlane)
      return LineWalkEnd::onMirrorPlane;
    last.joinsNext = true;
    last.endPatch = next.patch;
    last.endColumn = next.joint % uCount(*next.patch);
    last.endRow = next.joint / uCount(*next.patch);
    chain.append(entering);
  }
  return LineWalkEnd::limit;
}
