// The IK pass of a model (Quiltex::refreshIK): two-bone chains solved in closed form, their parts
// turned to the solved joints, pinned parts posed at their targets.

#include "builds/part_ik.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "builds/nik_solve.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "model/transform_matrices.h"

namespace {

using V = Vec3<double>;

V operator+(const V& a, const V& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V operator-(const V& a, const V& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V operator*(double s, const V& a) {
  return {s * a.x, s * a.y, s * a.z};
}
double dot(const V& a, const V& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
V cross(const V& a, const V& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double norm(const V& a) {
  return std::sqrt(dot(a, a));
}
V widen(const Vec3<float>& v) {
  return {v.x, v.y, v.z};
}
Vec3<float> narrow(const V& v) {
  return {float(v.x), float(v.y), float(v.z)};
}
Rotation4d widen(const Rotation& r) {
  return {r.x, r.y, r.z, r.angle};
}
Rotation narrow(const Rotation4d& r) {
  return {float(r.x), float(r.y), float(r.z), float(r.angle)};
}

constexpr double kTiny = 1e-12;

// p taken through m as a row vector.
V throughMatrix(const V& p, const Matrix& m) {
  Vec3<float> out;
  Matrix::transformPoint(out, m, float(p.x), float(p.y), float(p.z));
  return widen(out);
}

// A part's joint: its pivot vector through its own matrix.
V jointOf(const Art& part) {
  return throughMatrix(widen(part.worldCentre), part.worldMatrix);
}

const Matrix& parentMatrixOf(const Quiltex& model, const Art* parent) {
  return parent ? parent->worldMatrix : model.modelMatrix;
}

// After the part turned or moved: the matrices of its subtree, nothing else.
void updateSubtree(Quiltex& model, Art& part) {
  part.updateWorldMatrix(parentMatrixOf(model, part.parentPart));
}

Rotation4d modelRotation(const Quiltex& model) {
  return widen(model.rotation.value);
}

// The world list leaves the model's rotation out, the inverse list has it: a part's whole turn in
// the scene is its world entry, then the model's rotation, and the inverse entry undoes that.
Rotation4d wholeTurnOf(const Quiltex& model, const Art& part) {
  return ikWorldRotations()[unsigned(part.flatIndex)] * modelRotation(model);
}
Rotation4d wholeTurnInverseOf(const Art& part) {
  return ikInverseRotations()[unsigned(part.flatIndex)];
}

void setListEntries(Art& part, const Art& parent) {
  const Rotation4d own = widen(part.rotation.value);
  ikWorldRotations()[unsigned(part.flatIndex)] = own * ikWorldRotations()[unsigned(parent.flatIndex)];
  ikInverseRotations()[unsigned(part.flatIndex)] =
      ikInverseRotations()[unsigned(parent.flatIndex)] * own.inverse();
}

// Where the child's joint would be if the part (whose parent is given) had no rotation of its own.
V childJointWithoutOwnRotation(const Quiltex& model, const Art& part, const Art& child) {
  const Vec3<float>& c = part.worldCentre;
  Matrix m = product(translationMatrix({-c.x, -c.y, -c.z}), scaleMatrix(part.scale.value));
  m = product(m, translationMatrix(c + part.translation.value));
  m = product(m, parentMatrixOf(model, part.parentPart));
  return throughMatrix(widen(child.worldCentre + child.translation.value), m);
}

// Turns the part so that its bone (from its joint towards the child's) points at target, a point in
// the scene's frame; the turn is expressed in the parent's frame and the part's list entries follow.
void turnBoneTowards(Quiltex& model, Art& part, const Art& parent, const Art& child, const V& target) {
  const V joint = jointOf(part);
  const V current = childJointWithoutOwnRotation(model, part, child) - joint;
  const V wanted = target - joint;
  if (norm(current) < kTiny || norm(wanted) < kTiny) return;
  const Rotation4d local =
      wholeTurnOf(model, parent) * Rotation4d::fromTo(current, wanted) * wholeTurnInverseOf(parent);
  part.rotation.set(narrow(local));
  setListEntries(part, parent);
}

// The displacement d taken into the frame of the given matrix's linear part (solved, not inverted
// in advance); a singular frame moves nothing.
V intoFrame(const V& d, const Matrix& m) {
  const double a = m.m[0], b = m.m[1], c = m.m[2];
  const double e = m.m[4], f = m.m[5], g = m.m[6];
  const double h = m.m[8], i = m.m[9], j = m.m[10];
  // Row vector x with x * L = d, L = [[a b c] [e f g] [h i j]].
  const double det = a * (f * j - g * i) - b * (e * j - g * h) + c * (e * i - f * h);
  if (std::fabs(det) < kTiny) return {};
  // x = C d / det with C the cofactor matrix of L.
  const V row0{f * j - g * i, -(e * j - g * h), e * i - f * h};
  const V row1{-(b * j - c * i), a * j - c * h, -(a * i - b * h)};
  const V row2{b * g - c * f, -(a * g - c * e), a * f - b * e};
  return {dot(d, row0) / det, dot(d, row1) / det, dot(d, row2) / det};
}

// While an IK drag holds the part: the chain's root moves back by the part's joint displacement,
// so the dragged part stays where the drag put it.
void keepDraggedPartInPlace(Quiltex& model, Art& root, Art& dragged, const V& before) {
  const V moved = before - jointOf(dragged);
  const V local = intoFrame(moved, parentMatrixOf(model, root.parentPart));
  root.translation.set(root.translation.value + narrow(local));
  updateSubtree(model, root);
}

// The targets are in the model's frame, the joints in the scene's.
void solveTwoBoneChain(Quiltex& model, Art& a, Art& b, Art& c, Art& d) {
  const V anchor = throughMatrix(jointOf(b), model.inverseModelMatrix);
  const TwoBoneSolution solution = solveTwoBoneIK(c, d, anchor);
  if (!solution.solved) return;
  const V middle = throughMatrix(solution.middle, model.modelMatrix);
  const V end = throughMatrix(solution.end, model.modelMatrix);
  const bool holdsC = model.ikDragPart == &c;
  const bool holdsD = model.ikDragPart == &d;
  const V cBefore = jointOf(c);
  const V dBefore = jointOf(d);
  turnBoneTowards(model, b, a, c, middle);
  updateSubtree(model, b);
  if (holdsC) keepDraggedPartInPlace(model, a, c, cBefore);
  turnBoneTowards(model, c, b, d, end);
  // The hand takes its ikRot in the model's frame: R * (C's world entry) = ikRot.
  d.rotation.set(narrow(widen(d.ikRot.value) * modelRotation(model) * wholeTurnInverseOf(c)));
  setListEntries(d, c);
  updateSubtree(model, c);
  if (holdsD) keepDraggedPartInPlace(model, a, d, dBefore);
}

bool dragHoldsInterpolator(const Quiltex& model) {
  return model.ikDragPart && model.ikDragPart->nikInterpolator;
}

}  // namespace

M_<Rotation4d>& ikWorldRotations() {
  static M_<Rotation4d> rotations;
  return rotations;
}

M_<Rotation4d>& ikInverseRotations() {
  static M_<Rotation4d> rotations;
  return rotations;
}

void Art::applyIKPose() {
  rotation.set(ikRot.value);
  translation.set(ikPos.value - worldCentre);
}

TwoBoneSolution solveTwoBoneIK(const Art& c, const Art& d, const V& anchor) {
  TwoBoneSolution out;
  const double h = norm(widen(c.pivotPoint.value));
  const double g = norm(widen(d.pivotPoint.value));
  const V toTarget = widen(d.ikPos.value) - anchor;
  const double reach = norm(toTarget);
  if (h < kTiny || g < kTiny || reach < kTiny) return out;
  out.unreachable = g + h < reach;
  const double cosine = std::clamp((g * g + h * h - reach * reach) / (2 * g * h), -1.0, 1.0);
  const double fkb = c.fkb.value;
  const double bend = (std::numbers::pi - std::acos(cosine)) * (1 - fkb) + double(c.fka.value) * fkb;
  // The layout frame: the target straight down (-y), the pole (C's ikPos) on the +z side.
  const V down = (1 / reach) * toTarget;
  V pole = widen(c.ikPos.value) - anchor;
  pole = pole - dot(pole, down) * down;
  if (norm(pole) < kTiny) {
    pole = cross(down, V{1, 0, 0});
    if (norm(pole) < kTiny) pole = cross(down, V{0, 1, 0});
  }
  const V zAxis = (1 / norm(pole)) * pole;
  const V yAxis = -1 * down;
  const V xAxis = cross(yAxis, zAxis);
  // The chain laid out in that frame, then turned about x until the end joint lies on -y.
  const V middle{0, -h, 0};
  const V end{0, -h - g * std::cos(bend), -g * std::sin(bend)};
  out.length = norm(end);
  const double turn = std::atan2(-end.z, -end.y);
  const double s = std::sin(turn), k = std::cos(turn);
  auto turned = [&](const V& p) { return V{p.x, p.y * k + p.z * s, -p.y * s + p.z * k}; };
  auto toModel = [&](const V& p) { return anchor + p.x * xAxis + p.y * yAxis + p.z * zAxis; };
  out.middle = toModel(turned(middle));
  out.end = toModel(turned(end));
  out.solved = std::isfinite(out.middle.x + out.middle.y + out.middle.z + out.end.x + out.end.y + out.end.z);
  return out;
}

void runPendingNikInterpolators(Quiltex& model) {
  M_<Node*> pending = model.pendingNikInterpolators;
  model.pendingNikInterpolators.resize(0);
  for (Node* interpolator : pending)
    if (interpolator) runNikInterpolatorSolve(*interpolator, model);
}

void solveIKChain(Quiltex& model, Art* a, Art* b, Art* c, Art* d) {
  if (!d) return;
  if (b && b->nikInterpolator) {
    runPendingNikInterpolators(model);
    return;
  }
  if (a && b && c && c->ik.value && d->ik.value && !c->pin.value) {
    solveTwoBoneChain(model, *a, *b, *c, *d);
  } else if (!c && d->ik.value && d->pin.value && !dragHoldsInterpolator(model)) {
    d->applyIKPose();
    updateSubtree(model, *d);
  }
  d->forEachChild([&](Art& child) { solveIKChain(model, b, c, d, &child); });
}

void Quiltex::refreshIK() {
  ikWorldRotations().resize(flatParts.count);
  ikInverseRotations().resize(flatParts.count);
  updateJointWorldMatrices(ikWorldRotations());
  updateJointInverseMatrices(ikInverseRotations());
  if (ikDragPart && ikDragPart->nikInterpolator)
    runNikInterpolatorSolve(*ikDragPart->nikInterpolator, *this, ikDragPart);
  forEachTopPart([&](Art& part) { solveIKChain(*this, nullptr, nullptr, nullptr, &part); });
  ikDragPart = nullptr;
  updateInverseWorldMatrices(Matrix{});
}
