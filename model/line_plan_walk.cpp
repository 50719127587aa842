#include "model/line_plan_walk.h"

#include <algorithm>
#include <cmath>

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

// The point before the leaving point on its own line, one row (column line) or one column (row line)
// back into the record's patch: the cage edge through the leaving point starts there.
int inwardOfLeaving(const Insert& record, int leaving) {
  const int step = record.alongColumn ? uCount(*record.patch) : 1;
  return record.ascending ? leaving - step : leaving + step;
}

// The block of the face that holds the point: its centre slot, else its last edge slot holding it.
int faceSlotHolding(M_<CtrlPolyPoint>& table, int face, NurbsPatch* patch, int index) {
  const int corners = table.data[face].run;
  int holding = -1;
  for (int k = 0, pos = face + corners; k <= corners; ++k, pos += std::max<int>(table.data[pos].run, 1)) {
    if (!blockHasPoint(table, pos, patch, index)) continue;
    if (k == corners) return pos;
    holding = pos;
  }
  return holding;
}

// The crossing at the far border of the chain's last record, or no patch. The face that ties the
// border's joint point to its other point (findSharedCageVertex) holds the crossing; the trace along
// the cage edge through the other point (traceCageEdgeTo) reaches the patch beyond, and that patch's
// joint point lies one grid step beside where the edge enters it, in the face's slot of the joint.
Crossing crossingOfLastRecord(Quiltex& model, const CageSlotFaces& faces, const Insert& last) {
  M_<CtrlPolyPoint>& table = model.cageTable;
  const Crossing leaving = leavingPoints(last);
  const int face = findSharedCageVertex(model, leaving.patch, leaving.joint, leaving.other, &faces);
  if (face < 0) return {};
  const int jointSlot = faceSlotHolding(table, face, leaving.patch, leaving.joint);
  if (jointSlot < 0) return {};
  Crossing next;
  CageEdgeTrace trace;
  trace.faces = &faces;
  trace.step = [&](CageEdgeTrace&, NurbsPatch* q, int j, int, bool) {
    int joint = -1;
    if (!blockGridStep(table, jointSlot, q, j, leaving.patch, leaving.joint, joint)) return;
    next = {q, joint, j};
  };
  int reached = 0;
  traceCageEdgeTo(model, leaving.patch, leaving.other, inwardOfLeaving(last, leaving.other), nullptr, -1, reached,
                  trace);
  return next;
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
  const CageSlotFaces faces(model.cageTable);
  for (int step = gridLineCount(model); step > 0; --step) {
    if (!chain.count) return LineWalkEnd::border;
    if (isLastInsertOnMirrorCentre(chain)) return LineWalkEnd::mirrorCentre;
    Insert& last = chain.data[chain.count - 1];
    if (!last.patch || !usableNet(*last.patch)) return LineWalkEnd::border;
    const Crossing next = crossingOfLastRecord(model, faces, last);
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
