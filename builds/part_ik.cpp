// The IK pass of a model (Quiltex::refreshIK): two-bone chains solved in closed form, their parts
// turned to the solved joints, pinned parts posed at their targets.
//
// The pass runs over the model's flat part list, where a parent comes before its children and each
// subtree is one run of the list, so no step walks the part tree or tells parts from other nodes.
// The accumulated turns are carried as quaternions and composed and inverted as such; axis and
// angle are made only for the parts' rotation fields and the two lists the pass hands out.

#include "builds/part_ik.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "builds/nik_solve.h"
#include "core/editor_state.h"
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

constexpr double kTiny = 1e-12;

// ---------------------------------------------------------------------------
// [SECTION] Turns as quaternions

// A turn as the quaternion (x, y, z, w) that Rotation4d::toQuaternion gives.
struct Turn {
  double x = 0;
  double y = 0;
  double z = 0;
  double w = 1;
};

Turn turnOf(const Rotation& r) {
  const double half = double(r.angle) * 0.5;
  const double s = std::sin(half);
  return {r.x * s, r.y * s, r.z * s, std::cos(half)};
}

Turn turnOf(const Rotation4d& r) {
  const double half = r.angle * 0.5;
  const double s = std::sin(half);
  return {r.x * s, r.y * s, r.z * s, std::cos(half)};
}

// first, then second: Rotation4d's first * second, the Hamilton product second (x) first.
Turn then(const Turn& first, const Turn& second) {
  const Turn& a = second;
  const Turn& b = first;
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Turn inverseOf(const Turn& t) {
  const double n = t.x * t.x + t.y * t.y + t.z * t.z + t.w * t.w;
  return {-t.x / n, -t.y / n, -t.z / n, t.w / n};
}

// As Rotation4d::fromQuaternion gives it: the angle in [0, 2pi], a unit axis, (0, 0, 1, 0) for no
// turn. Dividing the axis by the half angle's sine first would change only its length.
Rotation4d rotationOf(const Turn& t) {
  const double angle = 2 * std::acos(std::clamp(t.w, -1.0, 1.0));
  if (angle == 0) return {0, 0, 1, 0};
  V axis{t.x, t.y, t.z};
  V::normalize(axis, axis);
  return {axis.x, axis.y, axis.z, angle};
}

Rotation narrow(const Rotation4d& r) {
  return {float(r.x), float(r.y), float(r.z), float(r.angle)};
}

// The turn of direction a onto direction b, with Rotation4d::fromTo's rounding: the cosine is
// rounded to float, so directions less than about 2.4e-4 apart do not turn, and opposite ones take
// a half turn about a x (1, 0, 0), or a x (0, 1, 0) when that is too short.
Turn turnFromTo(const V& a, const V& b) {
  V na, nb;
  V::normalize(na, a);
  V::normalize(nb, b);
  const double d = float(dot(na, nb));
  if (d >= 1) return {};
  if (d <= -1) {
    V axis{0, na.z, -na.y};
    if (float(std::sqrt(axis.y * axis.y + axis.z * axis.z)) < 0.00001f) axis = {-na.z, 0, na.x};
    V::normalize(axis, axis);
    return {axis.x, axis.y, axis.z, 0};
  }
  V axis;
  V::normalize(axis, cross(a, b));
  const double s = float(std::sqrt((1 - d) / 2));
  return {axis.x * s, axis.y * s, axis.z * s, float(std::sqrt((1 + d) / 2))};
}

// ---------------------------------------------------------------------------
// [SECTION] Matrices

// p taken through m as a row vector.
V throughMatrix(const V& p, const Matrix& m) {
  Vec3<float> out;
  Matrix::transformPoint(out, m, float(p.x), float(p.y), float(p.z));
  return widen(out);
}

const Matrix& parentMatrixOf(const Quiltex& model, const Art& part) {
  return part.parentPart ? part.parentPart->worldMatrix : model.modelMatrix;
}

PartPose poseOf(const Art& part) {
  return {part.worldCentre, part.scale.value, part.rotation.value, part.translation.value};
}

// A part's joint: its pivot through its own matrix, which is where its parent's matrix takes the
// pivot moved by the part's translation (the part's own scale and turn leave the pivot in place).
V jointOf(const Quiltex& model, const Art& part) {
  return throughMatrix(widen(part.worldCentre + part.translation.value), parentMatrixOf(model, part));
}

// Where the child's joint would be if the part had no rotation of its own.
V childJointWithoutOwnRotation(const Quiltex& model, const Art& part, const Art& child) {
  const Vec3<float>& c = part.worldCentre;
  const Vec3<float>& s = part.scale.value;
  const Vec3<float> p = child.worldCentre + child.translation.value - c;
  const Vec3<float> unturned = Vec3<float>{p.x * s.x, p.y * s.y, p.z * s.z} + c + part.translation.value;
  return throughMatrix(widen(unturned), parentMatrixOf(model, part));
}

// The linear part of m inverted by its cofactors; false for a singular one.
bool invertLinearPart(const Matrix& m, double inverse[3][3]) {
  const double a = m.m[0], b = m.m[1], c = m.m[2];
  const double e = m.m[4], f = m.m[5], g = m.m[6];
  const double h = m.m[8], i = m.m[9], j = m.m[10];
  const double det = a * (f * j - g * i) - b * (e * j - g * h) + c * (e * i - f * h);
  if (std::fabs(det) < kTiny) return false;
  const double cofactors[3][3] = {{f * j - g * i, -(b * j - c * i), b * g - c * f},
                                  {-(e * j - g * h), a * j - c * h, -(a * g - c * e)},
                                  {e * i - f * h, -(a * i - b * h), a * f - b * e}};
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 3; ++k) inverse[r][k] = cofactors[r][k] / det;
  return true;
}

// The displacement d (a row vector) taken into the frame of the given matrix's linear part; a
// singular frame moves nothing.
V intoFrame(const V& d, const Matrix& m) {
  double inverse[3][3];
  if (!invertLinearPart(m, inverse)) return {};
  return {d.x * inverse[0][0] + d.y * inverse[1][0] + d.z * inverse[2][0],
          d.x * inverse[0][1] + d.y * inverse[1][1] + d.z * inverse[2][1],
          d.x * inverse[0][2] + d.y * inverse[1][2] + d.z * inverse[2][2]};
}

// The inverse of an affine matrix (p x L + t for a row vector p): L^-1, and -t x L^-1 as the
// translation; false for a singular one.
bool invertAffine(const Matrix& m, Matrix& out) {
  double inverse[3][3];
  if (!invertLinearPart(m, inverse)) return false;
  out = Matrix{};
  for (int k = 0; k < 3; ++k) {
    for (int r = 0; r < 3; ++r) out.m[4 * r + k] = float(inverse[r][k]);
    out.m[12 + k] = float(-(m.m[12] * inverse[0][k] + m.m[13] * inverse[1][k] + m.m[14] * inverse[2][k]));
  }
  return true;
}

// ---------------------------------------------------------------------------
// [SECTION] The pass

// One IK pass over a model: its parts in flat order, where each subtree ends, and each part's
// accumulated turn (by flat index, as the public lists).
class IKPass {
 public:
  explicit IKPass(Quiltex& model);

  // Runs the NikInterpolator solve that an IK drag holds, if any.
  void solveDraggedInterpolator();
  // The window walk over all parts (solveIKChain for each), first to last.
  void solveChains();
  // The two lists from the turns, and the inverse world matrices of all parts, after the solve.
  void finish();

 private:
  void numberParts();
  void poseAndTabulate(Art& part);
  // The turns are made axis and angle for the lists once, when the pass ends or before a
  // NikInterpolator's solve reads the lists.
  void writeLists();
  void updateInverseMatrices();
  void solveIKChain(Art* a, Art* b, Art* c, Art& d, int& next);
  void solveTwoBoneChain(Art& a, Art& b, Art& c, Art& d);
  void turnBoneTowards(Art& part, const Art& parent, const Art& child, const V& target);
  void setOwnTurn(Art& part, const Art& parent, const Turn& own);
  void keepDraggedPartInPlace(Art& root, Art& dragged, const V& before);
  // After the part turned or moved: the matrices of its subtree, nothing else (of its descendants
  // alone without withPart).
  void updateSubtree(const Art& part, bool withPart = true);
  // The lists are the truth a NikInterpolator solve reads and writes: the turns follow them (the
  // inverse list follows the world list).
  void readTurnsFromLists();
  void runPendingInterpolators();

  // The part's turn in the scene: its accumulated turn, then the model's rotation.
  Turn wholeTurnOf(const Art& part) const { return then(world_[index(part)], modelTurn_); }
  static unsigned index(const Art& part) { return unsigned(part.flatIndex); }

  Quiltex& model_;
  M_<Art*> parts_;
  std::vector<int> subtreeEnd_;
  std::vector<Turn> world_;
  Turn modelTurn_;
};

// The flat list stands for the tree when each part holds its own index and follows its parent;
// an edit since the last numbering makes it again.
bool flatListIsCurrent(const Quiltex& model) {
  const M_<Art*>& parts = model.flatParts;
  for (int i = 0; i < parts.count; ++i) {
    const Art* part = parts.data[i];
    if (part->flatIndex != i || part->model != &model) return false;
    const Art* parent = part->parentPart;
    if (parent &&
        (parent->flatIndex < 0 || parent->flatIndex >= i || parts.data[parent->flatIndex] != parent))
      return false;
  }
  return true;
}

IKPass::IKPass(Quiltex& model) : model_(model), modelTurn_(turnOf(model.rotation.value)) {
  numberParts();
  const int count = parts_.count;
  world_.assign(size_t(count), Turn{});
  ikWorldRotations().resize(count);
  ikInverseRotations().resize(count);
  model.modelMatrix = model.transformMatrix();
  model.inverseModelMatrix = model.inverseTransformMatrix();
  for (Art* part : parts_) poseAndTabulate(*part);
}

void IKPass::numberParts() {
  if (!flatListIsCurrent(model_)) model_.renumberParts();
  parts_ = model_.flatParts;
  const int count = parts_.count;
  subtreeEnd_.resize(size_t(count));
  for (int i = 0; i < count; ++i) subtreeEnd_[size_t(i)] = i + 1;
  for (int i = count - 1; i >= 0; --i)
    if (const Art* parent = parts_.data[i]->parentPart)
      subtreeEnd_[index(*parent)] = std::max(subtreeEnd_[index(*parent)], subtreeEnd_[size_t(i)]);
}

// A pinned IK part takes its ikRot; the part's matrix and its accumulated turn follow.
void IKPass::poseAndTabulate(Art& part) {
  if (part.ik.value && part.pin.value) part.rotation.value = part.ikRot.value;
  part.worldMatrix = pivotPoseMatrix(poseOf(part), parentMatrixOf(model_, part));
  const Turn own = turnOf(part.rotation.value);
  const Art* parent = part.parentPart;
  world_[index(part)] = parent ? then(own, world_[index(*parent)]) : own;
}

// The inverse entry undoes the whole turn (the accumulated one, then the model's rotation), which
// is the accumulated one itself for a model that is not turned.
void IKPass::writeLists() {
  const bool modelTurned = modelTurn_.w != 1;
  for (const Art* part : parts_) {
    const Turn& world = world_[index(*part)];
    const Rotation4d accumulated = rotationOf(world);
    const Rotation4d whole = modelTurned ? rotationOf(then(world, modelTurn_)) : accumulated;
    ikWorldRotations()[index(*part)] = accumulated;
    ikInverseRotations()[index(*part)] =
        whole.angle == 0 ? Rotation4d{0, 0, 1, 0} : Rotation4d{-whole.x, -whole.y, -whole.z, whole.angle};
  }
}

void IKPass::readTurnsFromLists() {
  for (const Art* part : parts_) world_[index(*part)] = turnOf(ikWorldRotations()[index(*part)]);
}

void IKPass::runPendingInterpolators() {
  if (model_.pendingNikInterpolators.count == 0) return;
  writeLists();
  runPendingNikInterpolators(model_);
  readTurnsFromLists();
}

void IKPass::solveDraggedInterpolator() {
  Art* dragged = model_.ikDragPart;
  if (!dragged || !dragged->nikInterpolator) return;
  writeLists();
  runNikInterpolatorSolve(*dragged->nikInterpolator, model_, dragged);
  readTurnsFromLists();
}

void IKPass::updateSubtree(const Art& part, bool withPart) {
  const int first = part.flatIndex + (withPart ? 0 : 1);
  for (int i = first; i < subtreeEnd_[index(part)]; ++i) {
    Art& each = *parts_.data[i];
    each.worldMatrix = pivotPoseMatrix(poseOf(each), parentMatrixOf(model_, each));
  }
}

void IKPass::finish() {
  writeLists();
  updateInverseMatrices();
}

// Each part's world matrix inverted as it stands; a singular one (a scale of 0) is undone step by
// step as the pose's inverse.
void IKPass::updateInverseMatrices() {
  for (Art* part : parts_) {
    if (invertAffine(part->worldMatrix, part->inverseWorldMatrix)) continue;
    const Matrix& parentInverse =
        part->parentPart ? part->parentPart->inverseWorldMatrix : model_.inverseModelMatrix;
    part->inverseWorldMatrix = pivotPoseInverse(poseOf(*part), parentInverse);
  }
}

// The part's own turn becomes own (in its parent's frame); its accumulated turn follows.
void IKPass::setOwnTurn(Art& part, const Art& parent, const Turn& own) {
  part.rotation.set(narrow(rotationOf(own)));
  world_[index(part)] = then(own, world_[index(parent)]);
}

// Turns the part so that its bone (from its joint towards the child's) points at target, a point in
// the scene's frame: the world turn F becomes, for a parent whose whole turn is P, P * F * P^-1.
void IKPass::turnBoneTowards(Art& part, const Art& parent, const Art& child, const V& target) {
  const V joint = jointOf(model_, part);
  const V current = childJointWithoutOwnRotation(model_, part, child) - joint;
  const V wanted = target - joint;
  if (norm(current) < kTiny || norm(wanted) < kTiny) return;
  const Turn whole = wholeTurnOf(parent);
  const Turn local = then(then(whole, turnFromTo(current, wanted)), inverseOf(whole));
  setOwnTurn(part, parent, local);
}

// While an IK drag holds the part: the chain's root moves back by the part's joint displacement,
// so the dragged part stays where the drag put it.
void IKPass::keepDraggedPartInPlace(Art& root, Art& dragged, const V& before) {
  const V moved = before - jointOf(model_, dragged);
  const V local = intoFrame(moved, parentMatrixOf(model_, root));
  root.translation.set(root.translation.value + narrow(local));
  updateSubtree(root);
}

// The targets are in the model's frame, the joints in the scene's. B's matrix is made again as
// soon as B turns, since C's turn is worked out in it; the matrices below B once C and D have
// turned.
void IKPass::solveTwoBoneChain(Art& a, Art& b, Art& c, Art& d) {
  const V anchor = throughMatrix(jointOf(model_, b), model_.inverseModelMatrix);
  const TwoBoneSolution solution = solveTwoBoneIK(c, d, anchor);
  if (!solution.solved) return;
  const V middle = throughMatrix(solution.middle, model_.modelMatrix);
  const V end = throughMatrix(solution.end, model_.modelMatrix);
  const bool holdsC = model_.ikDragPart == &c;
  const bool holdsD = model_.ikDragPart == &d;
  const V cBefore = jointOf(model_, c);
  const V dBefore = jointOf(model_, d);
  turnBoneTowards(b, a, c, middle);
  b.worldMatrix = pivotPoseMatrix(poseOf(b), parentMatrixOf(model_, b));
  if (holdsC) {
    updateSubtree(b, false);
    keepDraggedPartInPlace(a, c, cBefore);
  }
  turnBoneTowards(c, b, d, end);
  // The hand takes its ikRot in the model's frame: R * (C's world entry) = ikRot.
  setOwnTurn(d, c, then(then(turnOf(d.ikRot.value), modelTurn_), inverseOf(wholeTurnOf(c))));
  updateSubtree(b, false);
  if (holdsD) keepDraggedPartInPlace(a, d, dBefore);
}

bool dragHoldsInterpolator(const Quiltex& model) {
  return model.ikDragPart && model.ikDragPart->nikInterpolator;
}

// One window of the walk: grandparent a, parent b, part c and child d (any of the first three may be
// none). Solves the chain (c, d) when both have ik and c is not pinned, or poses a pinned top-level
// part. A part with a bound NikInterpolator as b hands the branch to the pending interpolators and
// ends it: the walk goes on after d's subtree (next).
void IKPass::solveIKChain(Art* a, Art* b, Art* c, Art& d, int& next) {
  if (b && b->nikInterpolator) {
    runPendingInterpolators();
    next = subtreeEnd_[index(d)];
    return;
  }
  if (a && b && c && c->ik.value && d.ik.value && !c->pin.value) {
    solveTwoBoneChain(*a, *b, *c, d);
  } else if (!c && d.ik.value && d.pin.value && !dragHoldsInterpolator(model_)) {
    d.applyIKPose();
    updateSubtree(d);
  }
}

void IKPass::solveChains() {
  for (int i = 0; i < parts_.count;) {
    Art& d = *parts_.data[i];
    Art* c = d.parentPart;
    Art* b = c ? c->parentPart : nullptr;
    Art* a = b ? b->parentPart : nullptr;
    int next = i + 1;
    solveIKChain(a, b, c, d, next);
    i = next;
  }
}

}  // namespace

// The rotations the last IK pass tabulated, one per part (editor state).
struct IKRotationLists {
  M_<Rotation4d> world;
  M_<Rotation4d> inverse;
};
IKRotationLists g_ikRotations;
EDITOR_STATE(g_ikRotations)

M_<Rotation4d>& ikWorldRotations() {
  return g_ikRotations.world;
}

M_<Rotation4d>& ikInverseRotations() {
  return g_ikRotations.inverse;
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

void Quiltex::refreshIK() {
  IKPass pass(*this);
  pass.solveDraggedInterpolator();
  pass.solveChains();
  ikDragPart = nullptr;
  pass.finish();
}
