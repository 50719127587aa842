#include "model/line_plan.h"

#include <cmath>
#include <utility>

#include "nurbs/nurbs_patch.h"

LinePlanState g_lineInsertDrag;

namespace {

bool sameRecord(const Insert& a, const Insert& b) {
  return a.patch == b.patch && a.line == b.line && a.column == b.column && a.t == b.t && a.flipped == b.flipped &&
         a.from == b.from && a.to == b.to;
}

bool isOwnMirrorImage(const NurbsPatch& patch) {
  return patch.mirror.value && !patch.mirrorPartner;
}

Vec3<float> blend(const Vec3<float>& p, const Vec3<float>& q, float s) {
  return {s * p.x + (1 - s) * q.x, s * p.y + (1 - s) * q.y, s * p.z + (1 - s) * q.z};
}

Vec2<float> project(const Vec3<float>& p, const Matrix& view) {
  Vec3<float> out;
  Matrix::transformPoint(out, view, p.x, p.y, p.z);
  return {out.x, out.y};
}

// Whether the plan must stay as it is: a pick on the border across the new line, a flip that would
// leave the picked patch, or the centre row of a patch that is its own mirror image.
bool keepsPlan(const LinePlanState& state, int nU, int nV) {
  const int i = state.pickedPoint, d = i % nU, c = i / nU;
  const bool column = state.pickedColumn;
  if (column ? (c == 0 || c == nV - 1) : (d == 0 || d == nU - 1)) return true;
  const Insert& first = state.plan[0];
  const int across = column ? c : d, last = (column ? nV : nU) - 2;
  if (first.patch == state.pickedPatch && ((across == 1 && state.mouseSide) || (across == last && !state.mouseSide)))
    return true;
  if (!first.patch || !isOwnMirrorImage(*first.patch) || first.column) return false;
  const int h = int(first.patch->dim.value.x) / 2;
  return h % 2 == 1 && first.from == h;
}

}  // namespace

bool findInsertRecord(const M_<Insert>& plan, const Insert& record) {
  for (int i = plan.count - 1; i >= 0; --i)
    if (sameRecord(plan.data[i], record)) return true;
  return false;
}

void reverseLinePlan(M_<Insert>& plan) {
  for (int i = 0, j = plan.count - 1; i < j; ++i, --j) std::swap(plan.data[i], plan.data[j]);
  for (Insert& record : plan) {
    std::swap(record.from, record.to);
    record.ascending = !record.ascending;
  }
}

void relocateFirstPickRecord(LinePlanState& state, bool afterReversal) {
  if (afterReversal) state.firstPickIndex = state.plan.count - 1 - state.firstPickIndex;
  for (int i = 0; i < state.plan.count; ++i)
    if (state.plan.data[i].firstPick && state.plan.data[i].patch == state.pickedPatch) {
      state.firstPickIndex = i;
      return;
    }
}

bool isLastInsertOnMirrorCentre(const M_<Insert>& plan) {
  if (!plan.count) return false;
  const Insert& last = plan.data[plan.count - 1];
  return last.patch && isOwnMirrorImage(*last.patch) && !last.column &&
         last.to == int(last.patch->dim.value.x) / 2;
}

bool updateLinePlanForMouse(LinePlanState& state, Vec2<float> mouse, const Matrix& view, float tolerance) {
  if (!state.plan.count || !state.pickedPatch) return false;
  NurbsPatch& patch = *state.pickedPatch;
  const int nU = int(patch.dim.value.x), nV = int(patch.dim.value.y);
  if (nU < 2 || nV < 2 || keepsPlan(state, nU, nV)) return true;
  const int i = state.pickedPoint, d = i % nU, c = i / nU;
  const bool column = state.pickedColumn;
  const M_<Vec3<float>>& points = patch.designPoint.value;
  const Vec3<float>& p1 = points[unsigned(i)];
  const Vec3<float>& p2 = points[unsigned(column ? i + nU : i + 1)];
  const Vec3<float>& p3 = points[unsigned(i + nU + 1)];
  const Vec3<float>& p4 = points[unsigned(column ? i + 1 : i + nU)];
  const bool odd = column ? d % 2 == 1 : c % 2 == 1;
  const float s = odd ? state.pickedT : 1 - state.pickedT;
  state.viewMatrix = view;
  const Vec2<float> a = project(blend(p1, p4, s), view), b = project(blend(p2, p3, s), view);
  if (std::fabs(b.x - a.x) <= 0.0001f && std::fabs(b.y - a.y) <= 0.0001f) return true;
  const float theta = Vec2<float>{b.x - a.x, b.y - a.y}.polarAngle();
  const float mx = mouse.x - a.x, my = mouse.y - a.y;
  const float along = mx * std::cos(theta) + my * std::sin(theta);
  const float across = -mx * std::sin(theta) + my * std::cos(theta);
  if (along > 0 && !state.mouseSide) {
    relocateFirstPickRecord(state, false);
    reverseLinePlan(state.plan);
    relocateFirstPickRecord(state, true);
    state.mouseSide = true;
  } else if (along <= 0 && state.mouseSide) {
    reverseLinePlan(state.plan);
    relocateFirstPickRecord(state, true);
    state.mouseSide = false;
  }
  return std::sqrt(along * along + across * across) > 5 * tolerance;
}
