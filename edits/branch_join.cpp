/*
 * Bends the root ring of a branch part to a surface given as a list of generators, then carries
 * the rest of the part along with one rotation and translation. doBuild chooses the ring first,
 * because the solves and placeAroundRing read the ring fields. One join type passes control to the
 * lathe leading the generators; the others use solveRing. Each solve saves the untouched vertices
 * in a shared scratch list, corrects ring vertices by repeated trial, and ends in placeAroundRing.
 */
#include "edits/branch_join.h"

#include <cmath>
#include <numbers>

#include "core/debug_log.h"
#include "core/editor_state.h"
#include "edits/part_vertex_transforms.h"
#include "model/art.h"
#include "nodes/deformers.h"

namespace {

constexpr int kSolveRounds = 65536;
constexpr float kSolveTolerance = 0.0001f;

float& along(Vec3<float>& v, int axis) {
  return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}
float along(const Vec3<float>& v, int axis) {
  return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

Vec3<float> transformed(const Vec3<float>& p, const Matrix& m) {
  Vec3<float> result;
  Matrix::transformPoint(result, m, p.x, p.y, p.z);
  return result;
}

// The vertices before the join, and the one-point list the deformers run on: made once, reused by
// every join.
struct BranchJoinScratch {
  M_<Vec3<float>> start;
  M_<Vec3<float>> one;
};
BranchJoinScratch g_branchJoinScratch;
EDITOR_STATE(g_branchJoinScratch)

M_<Vec3<float>>& startVertices() {
  return g_branchJoinScratch.start;
}

// The point with the first k deformers applied, in list order.
Vec3<float> deformed(M_<Ptr<Node>>& deformers, const Vec3<float>& p) {
  M_<Vec3<float>>& one = g_branchJoinScratch.one;
  one.resize(1);
  one.data[0] = p;
  for (int k = 0; k < deformers.count; ++k)
    if (auto* step = dynamic_cast<Generator*>(deformers.data[k].get())) step->apply(one, 0);
  return one.data[0];
}

// What a join type compares and corrects: two residual axes, each correcting one axis of the
// vertex by a factor of the residual.
struct RingSolve {
  int axis;
  bool positive;
  int firstResidual, firstCorrected;
  float firstFactor;
  int secondResidual, secondCorrected;
  float secondFactor;
};

// The residual axes are the two that are not the growth axis, so solveRing does not compare the
// position along the branch. For BranchJoinPosX, a z error of 0.2 adds -0.2 to x, and a y error of
// 0.2 adds -0.2 to y.
RingSolve solveOf(int typeId) {
  switch (NodeTypeId(typeId)) {
    case NodeTypeId::BranchJoinPosX:
      return {0, true, 2, 0, -1, 1, 1, -1};
    case NodeTypeId::BranchJoinNegY:
      return {1, false, 0, 0, -0.5f, 2, 2, -0.5f};
    case NodeTypeId::BranchJoinPosY:
      return {1, true, 0, 0, -0.5f, 2, 2, -0.5f};
    case NodeTypeId::BranchJoinNegZ:
      return {2, false, 0, 0, -1, 1, 1, -1};
    case NodeTypeId::BranchJoinPosZ:
      return {2, true, 0, 0, 1, 1, 1, -1};
    default:
      return {0, false, 2, 0, 1, 1, 1, -1};
  }
}

SurfaceGenerator* asSurface(Node* node) {
  return dynamic_cast<SurfaceGenerator*>(node);
}

}  // namespace

// ---------------------------------------------------------------------------
// RootJoin

Art* RootJoin::jointPart() {
  if (part.value.count == 0 || numOf.value == 0) return nullptr;
  Art* branch = asPart(part.value.data[0].get());
  return branch && branch->vertexCount() > 0 ? branch : nullptr;
}

void RootJoin::chooseRing(const M_<Vec3<float>>& vertices, int axis) {
  const int count = vertices.count;
  // As unsigned, -1 becomes a huge number, so it takes the whole part, as does a numOf above the
  // count. With 12 vertices, numOf 5 gives [0, 5), or [7, 12) with backward.
  const int n = unsigned(numOf.value) > unsigned(count) ? count : numOf.value;
  ringBegin = backward.value ? count - n : 0;
  ringEnd = backward.value ? count : n;
  const Vec3<float>& reference = vertices.data[backward.value ? count - 1 : 0];
  ringReference = along(reference, axis);
  ringSpan =
      n > 0 ? std::fabs(along(vertices.data[ringBegin], axis) - along(vertices.data[ringEnd - 1], axis)) : 0;
}

Matrix RootJoin::placement() const {
  Matrix turn, move, m;
  turn.setRotation(orientation.value.x, orientation.value.y, orientation.value.z, orientation.value.angle);
  move.setTranslation(location.value.x, location.value.y, location.value.z);
  Matrix::multiply(m, turn, move);
  return m;
}

// Undoes the steps of placement in reverse order, translation first and then the opposite
// rotation; keeping the same order would in general give another point.
Matrix RootJoin::inversePlacement() const {
  const Rotation back = orientation.value.inverse();
  Matrix turn, move, m;
  turn.setRotation(back.x, back.y, back.z, back.angle);
  move.setTranslation(-location.value.x, -location.value.y, -location.value.z);
  Matrix::multiply(m, move, turn);
  return m;
}

void RootJoin::placeAroundRing(Art& branch, const M_<Vec3<float>>& start, int axis, bool positive,
                               const M_<int>* settled) {
  const Matrix toWorld = placement();
  const Matrix toLocal = inversePlacement();
  M_<Vec3<float>>& v = branch.coord.value;
  for (int j = v.count - 1; j >= 0; --j)
    if (j < ringBegin || j >= ringEnd) v.data[j] = transformed(v.data[j], toWorld);

  const float fade = decay.value;
  for (int i = ringBegin; i < ringEnd; ++i) {
    if (settled && !settled->data[i]) continue;
    Vec3<float>& p = v.data[i];
    Vec3<float> o = start.data[i];
    const float oa = along(o, axis);
    if (sawn.value) {
      Vec3<float> q = transformed(p, toLocal);
      // At the reference t is 0 and keeps the fit; at the far end it is 1 and restores the start
      // coordinate. With reference 0, span 4, start 1 and fitted 2, the result is 0.75 * 2 + 0.25
      // * 1 = 1.75. A zero span keeps the fit.
      const float t = ringSpan != 0 ? std::fabs(oa - ringReference) / ringSpan : 0;
      along(q, axis) = (1 - t) * along(q, axis) + t * oa;
      p = transformed(q, toWorld);
    } else if (fade > 0) {
      if (fade > (positive ? -oa : oa)) {
        // The weight falls from 1 at coordinate 0 to 0 at distance fade, where it meets the rigid
        // placement without a step. With fade 2 and oa 1 it is about 0.29. The other two
        // coordinates come from start, not from the fit.
        const float w = 1 - std::sin(std::numbers::pi_v<float> / 2 * std::fabs(oa) / fade);
        along(o, axis) = oa + w * along(transformed(p, toLocal), axis);
      }
      p = transformed(o, toWorld);
    } else {
      // The lift is an offset, not a point, so it is rotated but not translated; a vertex starting
      // at 0 on the axis stays on its fit.
      Vec3<float> lift{0, 0, 0};
      along(lift, axis) = oa;
      const Vec3<float> turned = orientation.value.rotateVector(lift);
      p = {p.x + turned.x, p.y + turned.y, p.z + turned.z};
    }
  }
  if (descendants.value) transformPartListVertices(branch, toWorld);
}

// ---------------------------------------------------------------------------
// BranchJoin

void BranchJoin::update() {
  // Cutting the list to one makes later updates return here, so descendants can be turned off
  // again afterwards.
  if (part.value.count < 2) return;
  descendants.set(true);
  part.value.resize(1);
}

void BranchJoin::doBuild() {
  Art* branch = jointPart();
  if (!branch || !surface.value) return;
  SurfaceGenerator* generators = asSurface(surface.value.get());
  if (!generators || generators->generator.value.count == 0) {
    transformPartOwnVertices(*branch, placement());
    return;
  }
  const RingSolve solve = solveOf(typeId());
  // Must come before joinStep too: solveSourcePoints reads the ring but does not choose it.
  chooseRing(branch->coord.value, solve.axis);
  if (typeId() == int(NodeTypeId::BranchJoinNegY)) {
    g_branchJoinMode = 1;
    if (auto* lathe = dynamic_cast<ALathe*>(generators->generator.value.data[0].get()))
      lathe->joinStep(generators->generator.value, *this);
    return;
  }
  // Clears the mode that a BranchJoinNegY build may have left at 1.
  g_branchJoinMode = 0;
  solveRing(*branch, generators->generator.value);
}

void BranchJoin::solveRing(Art& branch, M_<Ptr<Node>>& deformers) {
  const RingSolve solve = solveOf(typeId());
  M_<Vec3<float>>& start = startVertices();
  start = branch.coord.value;
  const Matrix toWorld = placement();
  M_<Vec3<float>>& v = branch.coord.value;
  for (int i = ringBegin; i < ringEnd; ++i) {
    Vec3<float> estimate = v.data[i];
    const Vec3<float>& aim = start.data[i];
    bool converged = false;
    for (int round = 0; round < kSolveRounds && !converged; ++round) {
      const Vec3<float> p = transformed(deformed(deformers, estimate), toWorld);
      const float first = along(p, solve.firstResidual) - along(aim, solve.firstResidual);
      const float second = along(p, solve.secondResidual) - along(aim, solve.secondResidual);
      // Tested before correcting, so the estimate kept is the one that passed. A NaN error never
      // passes and uses up all the rounds.
      converged = std::fabs(first) < kSolveTolerance && std::fabs(second) < kSolveTolerance;
      if (converged) break;
      // A factor of -0.5 halves an error that follows the estimate one to one: 1 becomes 0.5, then
      // 0.25, and drops below 0.0001 after 14 corrections.
      along(estimate, solve.firstCorrected) += solve.firstFactor * first;
      along(estimate, solve.secondCorrected) += solve.secondFactor * second;
    }
    if (!converged)
      appendDebugLog(String("Branch join ") + name + ": ring vertex " + String(i) +
                     " did not converge; it keeps its last estimate");
    v.data[i] = estimate;
  }
  placeAroundRing(branch, start, solve.axis, solve.positive);
}

// Unlike solveRing, this takes the deformed point back into the branch's own frame and compares it
// there with the start vertex. Only x and z are compared, which leaves y to the surface.
void BranchJoin::solveSourcePoints() {
  Art* branch = jointPart();
  SurfaceGenerator* generators = asSurface(surface.value.get());
  if (!branch || !generators) {
    appendDebugLog(String("Branch join ") + name + ": it needs a part and a SurfaceGenerator");
    return;
  }
  const Matrix toLocal = inversePlacement();
  M_<Vec3<float>>& start = startVertices();
  start = branch->coord.value;
  M_<Vec3<float>>& v = branch->coord.value;
  M_<Ptr<Node>>& deformers = generators->generator.value;
  for (int i = ringBegin; i < ringEnd; ++i) {
    Vec3<float>& p = v.data[i];
    const Vec3<float>& aim = start.data[i];
    bool converged = false;
    for (int left = kSolveRounds; left > 0 && !converged; --left) {
      const Vec3<float> q = transformed(deformed(deformers, p), toLocal);
      const float ex = q.x - aim.x, ez = q.z - aim.z;
      // Corrected before the test, so a converged p has moved once more, by less than half the
      // tolerance on each axis.
      p.x -= 0.5f * ex;
      p.z -= 0.5f * ez;
      converged = std::fabs(ex) < kSolveTolerance && std::fabs(ez) < kSolveTolerance;
    }
    if (converged)
      p = deformed(deformers, p);
    else
      appendDebugLog(String("Branch join ") + name + ": seam vertex " + String(i) +
                     " did not reach the surface; it keeps its last estimate");
  }
  placeAroundRing(*branch, start, 1, false);
}
