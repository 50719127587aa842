/*
 * Keeps the global pick record of the merge mode and finds, for one side of a patch, the closest
 * side among the model's other patches. matchPatchEdge turns the given side into a start, step and
 * count over the design points, then offers the rows and columns of equal length to an EdgeSearch.
 * The search measures each offered run in both directions with edgeDistance and keeps the smallest
 * sum. It does not touch mergePick, so storing the result there is left to the caller.
 */
#include "model/patch_edge_match.h"

#include <cmath>

#include "core/editor_state.h"
#include "model/quiltex.h"
#include "nurbs/nurbs_patch.h"

MergePick mergePick;
EDITOR_STATE(mergePick)

NurbsPatch* MergePick::hovered() const {
  return dynamic_cast<NurbsPatch*>(patchA.get());
}

NurbsPatch* MergePick::matched() const {
  return dynamic_cast<NurbsPatch*>(patchB.get());
}

void MergePick::end() {
  state = 0;
  patchA = Ptr<Node>();
  patchB = Ptr<Node>();
  model = Ptr<Node>();
}

PatchSideRun patchSideRun(const NurbsPatch& patch, int side) {
  // Points are stored row by row, u to a row. With u = 4 and v = 3, side 2 gives 3, 7, 11 and side
  // 3 gives 8, 9, 10, 11.
  const int u = wholeCount(patch.dim.value.x), v = wholeCount(patch.dim.value.y);
  switch (side) {
    case 1:
      return {0, 1, u};
    case 2:
      return {u - 1, u, v};
    case 3:
      return {u * (v - 1), 1, u};
    case 4:
      return {0, u, v};
    default:
      return {};
  }
}

float edgeDistance(const NurbsPatch& a, int first, int firstStep, const NurbsPatch& b, int second,
                   int secondStep, int count) {
  float sum = 0;
  for (int k = 0; k < count; ++k) {
    const Vec3<float> p = a.designPoint.value[unsigned(first + k * firstStep)];
    const Vec3<float> q = b.designPoint.value[unsigned(second + k * secondStep)];
    sum += std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) + (p.z - q.z) * (p.z - q.z));
  }
  return sum;
}

namespace {

// One side of the other patch read as a run of points: its start, step and side number.
struct SideRun {
  int start;
  int step;
  int side;
};

struct EdgeSearch {
  const NurbsPatch& patch;
  int start, step, count;
  // A run has to come in below this sum to be found at all.
  float best = 1000000;
  NurbsPatch* found = nullptr;
  int foundSide = 1;

  // The run forwards, then backwards (from its far end with the step negated).
  void tryRun(NurbsPatch& other, SideRun run) {
    // With count 3, the run 3, 7, 11 (start 3, step 4) becomes start 11, step -4.
    const SideRun backwards{run.start + (count - 1) * run.step, -run.step, run.side};
    for (const SideRun& r : {run, backwards}) {
      const float d = edgeDistance(patch, start, step, other, r.start, r.step, count);
      if (d < best) {
        best = d;
        found = &other;
        foundSide = r.side;
      }
    }
  }
};

int columnsOf(const NurbsPatch& p) {
  return wholeCount(p.dim.value.x);
}
int rowsOf(const NurbsPatch& p) {
  return wholeCount(p.dim.value.y);
}

}  // namespace

NurbsPatch* matchPatchEdge(NurbsPatch& patch, int side, int& otherSide) {
  auto* model = dynamic_cast<Quiltex*>(patch.model);
  if (!model || side < 1 || side > 4) return nullptr;
  const int uP = columnsOf(patch), vP = rowsOf(patch);
  const bool alongRow = side == 1 || side == 3;
  EdgeSearch search{patch, 0, 1, alongRow ? uP : vP};
  if (alongRow) {
    search.start = side == 1 ? 0 : uP * (vP - 1);
  } else {
    search.start = side == 2 ? uP - 1 : 0;
    search.step = uP;
  }
  for (int i = model->patches.count - 1; i >= 0; --i) {
    NurbsPatch& other = *model->patches.data[i];
    if (&other == &patch) continue;
    const int uS = columnsOf(other), vS = rowsOf(other);
    const SideRun firstRow{0, 1, 1}, lastRow{uS * (vS - 1), 1, 3};
    const SideRun firstColumn{0, uS, 4}, lastColumn{uS - 1, uS, 2};
    auto tryRows = [&] {
      if (search.count != uS) return;
      search.tryRun(other, firstRow);
      search.tryRun(other, lastRow);
    };
    auto tryColumns = [&](bool lastFirst) {
      if (search.count != vS) return;
      search.tryRun(other, lastFirst ? lastColumn : firstColumn);
      search.tryRun(other, lastFirst ? firstColumn : lastColumn);
    };
    if (alongRow) {
      tryRows();
      tryColumns(false);
    } else {
      // The order matters only for ties: side 4 tries the other patch's last column first and side
      // 2 its first column, so between equally distant columns the opposite side wins.
      tryColumns(side == 4);
      tryRows();
    }
  }
  // Without a match otherSide keeps the caller's value.
  if (search.found) otherSide = search.foundSide;
  return search.found;
}
