/*
 * Bends a chain of parts so that its joints lie on a curve of degree 2. runNikInterpolatorSolve
 * splits the track's points into a long and a short polygon, ties their ends to parts, and
 * searches for the blend whose fit leaves the smallest error at the last bone. fitNikChain writes
 * turns relative to the world into the parts; localiseTurns then makes them local and renews the
 * shared turn tables. The corrections after it read those tables, so the order must stay.
 */
#include "builds/nik_solve.h"

#include <cmath>

#include "anim/nik_interpolator.h"
#include "builds/part_ik.h"
#include "core/editor_hooks.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/change_path.h"
#include "model/quiltex.h"
#include "model/transform_matrices.h"
#include "nurbs/point_math.h"
#include "nurbs/bspline.h"

namespace {

using V = Vec3<float>;

// Bounds both searches when the error never gets below their tolerance.
constexpr int kRounds = 999;

Rotation4d widen(const Rotation& r) {
  return {r.x, r.y, r.z, r.angle};
}
Rotation narrow(const Rotation4d& r) {
  return {float(r.x), float(r.y), float(r.z), float(r.angle)};
}
// A reference into the shared table, indexed by flatIndex: assigning to it changes what later
// steps read.
Rotation4d& worldTurn(const Art& part) {
  return ikWorldRotations()[unsigned(part.flatIndex)];
}
Rotation4d& inverseTurn(const Art& part) {
  return ikInverseRotations()[unsigned(part.flatIndex)];
}
V turned(const Rotation4d& r, const V& v) {
  const Vec3<double> out = r.rotateVector({v.x, v.y, v.z});
  return {float(out.x), float(out.y), float(out.z)};
}
// A zero vector comes back unchanged instead of being divided by its length.
V normalised(const V& v) {
  const float length = v.length();
  return length > 0 ? scaled(v, 1 / length) : v;
}
Art* firstChildOf(Art& part) {
  Art* first = nullptr;
  part.forEachChild([&](Art& child) {
    if (!first) first = &child;
  });
  return first;
}
V jointInWorld(const Art& part) {
  V out;
  Matrix::transformPoint(out, part.worldMatrix, part.worldCentre.x, part.worldCentre.y, part.worldCentre.z);
  return out;
}

// The curve of degree 2 over the working polygon at u in 0..1 of its parameter range.
V curvePoint(const NikInterpolator& track, double u) {
  const M_<V>& polygon = track.workingPolygon;
  const M_<float>& knots = track.knot.value;
  const M_<float>& weights = track.weight.value;
  const int n = polygon.count - 1;
  // Degree 2 needs three points and three more knots than points; anything else yields the last
  // polygon point. Four points take seven knots, and the range runs from knots[2] to knots[4].
  if (n < 2 || knots.count != polygon.count + 3 || weights.count != polygon.count) return polygon[unsigned(n)];
  M_<V> weighted;
  // The evaluator is handed points already multiplied by their weights, with the weights beside
  // them.
  for (int i = 0; i <= n; ++i) weighted.append(scaled(polygon[unsigned(i)], weights[unsigned(i)]));
  const float from = knots[2u], to = knots[unsigned(knots.count - 3)];
  return nurbsCurvePoint3(n, 2, knots.data, weighted.data, weights.data, float(from + u * (to - from)));
}

// The first curve point after parameter u at distance length from start; u follows it. The start
// when none is found.
V pointAtDistance(const NikInterpolator& track, const V& start, double length, double& u) {
  // The search never goes back before the previous joint's parameter, which keeps the joints in
  // order along the curve.
  const double from = u;
  double step = 0.01, best = 10000;
  V found = start;
  // Walks by step while the distance error shrinks and halves the step when neither side is
  // better. On a straight curve run evenly over 10 units, a length of 2 takes u from 0 by 0.01 at
  // a time to about 0.2.
  for (int round = 0; round < kRounds && best > 0.000001; ++round) {
    bool taken = false;
    for (double candidate : {u + step, u - step}) {
      if (candidate < from || candidate > 1) continue;
      const V p = curvePoint(track, candidate);
      const double error = std::fabs((p - start).length() - length);
      if (error < best) {
        best = error;
        u = candidate;
        found = p;
        taken = true;
        break;
      }
    }
    if (!taken) step *= 0.5;
  }
  return found;
}

// The first bone's direction: the second part's pivot turned by the root's parent's world turn, or
// by the root's ikRot.
V firstBoneDirection(const NikInterpolator& track) {
  const Art& root = *track.chain[0u];
  const V pivot = normalised(track.chain[1u]->pivotPoint.value);
  return root.parentPart ? turned(worldTurn(*root.parentPart), pivot) : turned(widen(root.ikRot.value), pivot);
}

// The fitted turns, relative to the world, become local turns down the tree from a (whose world
// turn is known) through r and on into r's child c and its children.
void localiseTurns(Art& a, Art& r, Art* c) {
  const Rotation4d fitted = widen(r.rotation.value);
  // Expresses the world turn in a's axes, so that a's world turn times the local one equals fitted
  // times a's world turn.
  const Rotation4d local = inverseTurn(a) * (fitted * worldTurn(a));
  r.rotation.value = narrow(local);
  // Both table entries of r must be set before the recursion, which reads them as the parent's.
  worldTurn(r) = worldTurn(a) * local;
  inverseTurn(r) = local.inverse() * inverseTurn(a);
  if (!c) return;
  Art* child = firstChildOf(*c);
  localiseTurns(r, *c, child);
}

}  // namespace

// Every fit with s in range overwrites the chain's rotations, and the ikPos and translation of
// pinned parts with a child. An s outside 0..1 changes nothing and returns -1, which the search
// takes as no fit.
double fitNikChain(NikInterpolator& track, double s) {
  if (s < 0 || s > 1) return -1;
  const int points = track.longPolygon.count;
  track.workingPolygon.resize(points);
  for (int k = 0; k < points; ++k)
    track.workingPolygon[unsigned(k)] =
        scaled(track.longPolygon[unsigned(k)], float(s)) + scaled(track.shortPolygon[unsigned(k)], float(1 - s));
  V start = track.workingPolygon[0u];
  V direction = firstBoneDirection(track);
  double u = 0, length = 0;
  for (int i = 0; i + 1 < track.chain.count; ++i) {
    Art& part = *track.chain[unsigned(i)];
    // A bone's length is that of the next part's pivot.
    length = track.chain[unsigned(i + 1)]->pivotPoint.value.length();
    const V point = pointAtDistance(track, start, length, u);
    const V next = normalised(point - start);
    part.rotation.value = narrow(Rotation4d::fromTo({direction.x, direction.y, direction.z}, {next.x, next.y, next.z}));
    if (part.pin.value && firstChildOf(part)) {
      part.ikPos.value = start;
      part.translation.value = start - part.worldCentre;
    }
    // After the last bone, start stays at that bone's beginning, because the error compares its
    // length with the distance from there to the polygon's end: length 2 and distance 2.5 give
    // 0.5.
    if (i + 2 < track.chain.count) start = point;
    direction = next;
  }
  return std::fabs(length - (track.workingPolygon[unsigned(points - 1)] - start).length());
}

namespace {

// The track's handles stand on the chains just solved, where the 3D view finds them, while the
// track is selected, or while a selected part of its chain has the node panel show the track.
bool handlesShownFor(NikInterpolator& track) {
  Node* selected = selectedNodeIfAny();
  if (selected == &track) return true;
  const Art* part = asPart(selected);
  return part && part->nikInterpolator == &track && nodePanelShownNode() == &track;
}

}  // namespace

void runNikInterpolatorSolve(Node& node, Quiltex& model, Art* forced) {
  auto* track = dynamic_cast<NikInterpolator*>(&node);
  // Three parts are the minimum, since chain[2] is read below when the root has no parent.
  if (!track || track->chain.count < 3) return;
  Art& root = *track->chain[0u];
  if (!forced && model.ikDragPart == &root) return;
  // The points alternate, long at 2k and short at 2k + 1, so eight entries make two polygons of
  // four.
  const int points = track->current.count / 2;
  if (points < 2) return;
  track->longPolygon.resize(points);
  track->shortPolygon.resize(points);
  for (int k = 0; k < points; ++k) {
    track->longPolygon[unsigned(k)] = track->current[unsigned(2 * k)];
    track->shortPolygon[unsigned(k)] = track->current[unsigned(2 * k + 1)];
  }
  // Both polygons get the same first point, so the blend s cannot move the chain off the root's
  // joint.
  if (!root.pin.value && !forced && root.parentPart)
    track->longPolygon[0u] = track->shortPolygon[0u] = jointInWorld(root);
  for (Art* r : track->chain)
    if (Art* c = r->rh.value ? firstChildOf(*r) : nullptr) {
      // Both polygons likewise share their last point, and the last rh part with a child decides
      // it.
      const Rotation4d turn = widen(r->ikRot.value).inverse() * widen(c->ikRot.value);
      track->longPolygon[unsigned(points - 1)] = track->shortPolygon[unsigned(points - 1)] =
          c->ikPos.value + turned(turn, -c->pivotPoint.value);
    }

  // The blend: the long polygon alone, or the search over s for the smallest error at the end.
  double bestS = 1, bestError = 10000;
  auto tryFit = [&](double s) {
    const double error = fitNikChain(*track, s);
    if (error < 0 || error >= bestError) return false;
    bestError = error;
    bestS = s;
    return true;
  };
  tryFit(1);
  if (!track->calcLongOnly.value) {
    double step = 0.5;
    // From s = 1 the first step tries 1.5, which is refused, then 0.5. If that is no better the
    // step becomes 0.25 and 0.75 is tried next.
    for (int round = 0; round < kRounds && bestError > 0.0001; ++round)
      if (!tryFit(bestS + step) && !tryFit(bestS - step)) step *= 0.5;
  }
  // The last trial may have been a worse one, and its rotations are still in the parts.
  fitNikChain(*track, bestS);

  // Without a parent the walk starts at the root itself, whose rotation stays as fitted.
  if (root.parentPart)
    localiseTurns(*root.parentPart, root, track->chain[1u]);
  else
    localiseTurns(root, *track->chain[1u], track->chain[2u]);
  if (!root.parentPart) {
    Art& last = *track->chain[unsigned(track->chain.count - 1)];
    const Art& beforeLast = *track->chain[unsigned(track->chain.count - 2)];
    // Needs the inverse turns that localiseTurns has just renewed.
    last.rotation.value =
        narrow((widen(last.ikRot.value) * widen(root.rotation.value).inverse()) * inverseTurn(beforeLast));
  }
  if (forced && root.parentPart) {
    Art& parent = *root.parentPart;
    // Moves the parent so that the root's joint meets the polygon's start. Without a turn, start x
    // 5, root pivot 2 and parent pivot 1 give a translation of 2.
    parent.translation.value = track->workingPolygon[0u] +
                               turned(widen(parent.ikRot.value), -root.pivotPoint.value) -
                               parent.pivotPoint.value;
  }
  for (int i = 1; i < track->chain.count; ++i) {
    Art& s = *track->chain[unsigned(i)];
    Art* c = s.rh.value ? firstChildOf(s) : nullptr;
    if (!c) continue;
    const Art& w = *track->chain[unsigned(i - 1)];
    const Rotation4d turn = widen(s.ikRot.value).inverse() * widen(c->ikRot.value);
    // Replaces the fitted rotation of an rh part by one taken from its own and its child's ikRot;
    // the part before supplies the axes, so the loop starts at 1.
    s.rotation.value = narrow(inverseTurn(w) * ((worldTurn(w).inverse() * turn) * worldTurn(w)));
  }
  model.meshDirty = true;
  markModelChanged(model);
  if (handlesShownFor(*track)) track->showAid();
}
