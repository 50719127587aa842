/*
 * Edits and tests the chain of Insert records that the line tool keeps in cutInsertTool. The list
 * operations work in place, and list order is walking order, so reversing the chain also has to
 * turn each record's from, to and ascending. anchorIndex is a position in pending and is
 * recomputed after that list is reversed or joined. Loop detection first makes the records active,
 * then searches for a crossing from the chain's end and splits the crossing records so that the
 * run between them stays active. The mouse update turns the chain round when the cursor passes the
 * picked edge.
 */
#include "model/line_plan.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "core/editor_state.h"
#include "nurbs/nurbs_patch.h"
#include "nurbs/patch_index_terms.h"

CompleteLineState cutInsertTool;
EDITOR_STATE(cutInsertTool)

namespace {

// t is compared exactly, without a tolerance. Flags such as ascending, active and anchor do not
// count, so a record differing only in those is still a duplicate.
bool sameRecord(const Insert& a, const Insert& b) {
  return a.patch == b.patch && a.line == b.line && a.alongColumn == b.alongColumn && a.t == b.t &&
         a.pickSide == b.pickSide && a.from == b.from && a.to == b.to;
}

int centreColumn(const NurbsPatch& patch) {
  return int(patch.dim.value.x) / 2;
}

// The last index of the direction a record's from and to count in (rows of a column line).
int lastCrossIndex(const Insert& record) {
  const Vec2<float>& dim = record.patch->dim.value;
  return int(record.alongColumn ? dim.y : dim.x) - 1;
}

// Both ends are inclusive. The bounds swap with the direction because from is the larger end of a
// descending record.
bool lineWithinRange(int line, const Insert& record) {
  return record.ascending ? record.from <= line && line <= record.to : record.to <= line && line <= record.from;
}

// Two records on one patch, one a column line and the other a row line, each within the other's range.
bool recordsCross(const Insert& a, const Insert& b) {
  return a.patch && a.patch == b.patch && a.alongColumn != b.alongColumn && lineWithinRange(a.line, b) &&
         lineWithinRange(b.line, a);
}

// A record on a patch that is its own mirror image, moved onto the other half. first and last: the
// record's place in its chain (an odd centre column at the chain's ends stays).
void mirrorRecordInPlace(Insert& record, bool first, bool last) {
  // With n = 7, seedPoint 9 is row 1, column 2; it mirrors to column 4 of the same row, point 11.
  const int n = int(record.patch->dim.value.x), centre = n / 2;
  const int row = record.seedPoint / n, column = record.seedPoint % n;
  record.seedPoint = row * n + (n - 1 - column);
  if (record.alongColumn) {
    record.line = n - 2 - record.line;
    record.t = 1 - record.t;
    return;
  }
  record.ascending = !record.ascending;
  const bool oddCentre = centre % 2 == 1;
  // Covered positions run from 0 to n - 2, so the mirrored value drops by one: with n = 7, from =
  // 0 gives 6, then 5. At the chain's ends an odd centre is exempt: column 3 stays 3, so the chain
  // still meets its mirror image there.
  record.from = n - 1 - record.from;
  if (!(first && oddCentre && record.from == centre)) record.from -= 1;
  record.to = n - 1 - record.to;
  if (!(last && oddCentre && record.to == centre)) record.to -= 1;
}

// A point a record keeps of another patch moves to the patch's twin, or on a patch that is its own
// mirror image to the mirrored column.
void mirrorKeptPoint(NurbsPatch*& patch, int& column) {
  // On a self-mirrored patch the column is treated as the lower side of a cell, so 0 to n - 2 maps
  // onto itself. With a partner the column stays and just the patch changes.
  if (!patch) return;
  if (patch->mirrorPartner)
    patch = patch->mirrorPartner;
  else
    column = int(patch->dim.value.x) - 2 - column;
}

void mirrorEndPoint(Insert& record) {
  mirrorKeptPoint(record.endPatch, record.endColumn);
  mirrorKeptPoint(record.otherPatch, record.turnColumn);
}

Vec3<float> blend(const Vec3<float>& p, const Vec3<float>& q, float s) {
  return {s * p.x + (1 - s) * q.x, s * p.y + (1 - s) * q.y, s * p.z + (1 - s) * q.z};
}

// Whether the plan must stay as it is: a pick on the border across the new line, a flip that would
// leave the picked patch, or the centre row of a patch that is its own mirror image.
bool keepsPlan(const CompleteLineState& state, int nU, int nV) {
  // The remainder is the column and the quotient the row, so nU must not be zero; the caller tests
  // the dimensions first. It also guarantees a first pending record.
  const int i = state.hoverPoint, d = i % nU, c = i / nU;
  const bool column = state.hoverAlongColumn;
  if (column ? (c == 0 || c == nV - 1) : (d == 0 || d == nU - 1)) return true;
  const Insert& first = state.pending[0];
  const int across = column ? c : d, last = (column ? nV : nU) - 2;
  if (first.patch == state.hoverPatch &&
      ((across == 1 && state.hoverAscending) || (across == last && !state.hoverAscending)))
    return true;
  if (!first.patch || !isOwnMirrorImage(*first.patch) || first.alongColumn) return false;
  const int h = int(first.patch->dim.value.x) / 2;
  return h % 2 == 1 && first.from == h;
}

}  // namespace

bool findInsertRecord(const M_<Insert>& plan, const Insert& record) {
  for (int i = plan.count - 1; i >= 0; --i)
    if (sameRecord(plan.data[i], record)) return true;
  return false;
}

// Running this twice restores the chain. 0→5 followed by 2→0 becomes 0→2 followed by 5→0.
// anchorIndex is not touched here, so callers reversing pending follow up with reverseAnchor or
// findAnchor.
void reverseInsertList(M_<Insert>& plan) {
  for (int i = 0, j = plan.count - 1; i < j; ++i, --j) std::swap(plan.data[i], plan.data[j]);
  for (Insert& record : plan) {
    std::swap(record.from, record.to);
    record.ascending = !record.ascending;
  }
}

void CompleteLineState::findAnchor() {
  for (int i = 0; i < pending.count; ++i)
    if (pending.data[i].anchor) {
      anchorIndex = i;
      return;
    }
}

// Call this after the list has been reversed. The mirrored index (0 becomes 2 in a chain of three)
// matters when no record carries the anchor flag; otherwise findAnchor overrides it.
void CompleteLineState::reverseAnchor() {
  if (pending.count) anchorIndex = pending.count - 1 - anchorIndex;
  findAnchor();
}

void CompleteLineState::clear() {
  // The counts describe the cage line set, not the tool.
  const Matrix view = viewMatrix;
  const int coords = cageCoordCount, indices = cageIndexCount;
  *this = CompleteLineState{};
  viewMatrix = view;
  cageCoordCount = coords;
  cageIndexCount = indices;
}

void CompleteLineState::dropChains() {
  pending.resize(0);
  alternative.resize(0);
  savedPending.resize(0);
  savedAlternative.resize(0);
  previewPlan.resize(0);
  previewSecond.resize(0);
}

// anchorIndex and closedLoop are not restored; pickControlLine clears closedLoop itself right
// after this call.
void CompleteLineState::restoreSavedPlan() {
  pending = savedPending;
  alternative = savedAlternative;
  startIndex = savedStartIndex;
  mirrorSide = savedMirrorSide;
}

bool isLastInsertOnMirrorCentre(const M_<Insert>& plan) {
  if (!plan.count) return false;
  const Insert& last = plan.data[plan.count - 1];
  if (!last.patch || !isOwnMirrorImage(*last.patch) || last.alongColumn) return false;
  const int centre = centreColumn(*last.patch);
  if (last.to != centre) return false;
  // A lone record that starts and ends on an odd centre covers nothing but the centre, so it does
  // not count as arriving there. With an even centre the same record does count.
  return !(plan.count == 1 && centre % 2 == 1 && last.from == centre);
}

bool endsOnMirrorCentre(const Insert& record, int index, int count) {
  if (index + 1 != count || !record.patch || !isOwnMirrorImage(*record.patch) || record.alongColumn) return false;
  const int centre = centreColumn(*record.patch);
  return centre % 2 == 1 && record.to == centre;
}

bool isLastOfClosedLoop(int index, const M_<Insert>& plan, const CompleteLineState& state) {
  if (!state.closedLoop || !plan[unsigned(index)].active) return false;
  return index + 1 == plan.count || !plan.data[index + 1].active;
}

int insertListSpan(const M_<Insert>& plan) {
  int span = 0;
  for (const Insert& record : plan) span += std::abs(record.to - record.from);
  return span;
}

// A patch whose mirror flag is off is skipped whole, its kept end points included. Moving to a
// partner leaves line, t and range as they are, which relies on both patches numbering their
// points alike.
void mirrorPendingInserts(M_<Insert>& plan) {
  for (int i = plan.count - 1; i >= 0; --i) {
    Insert& record = plan.data[i];
    if (!record.patch || !record.patch->mirror.value) continue;
    if (record.patch->mirrorPartner) {
      record.patch = record.patch->mirrorPartner;
    } else {
      mirrorRecordInPlace(record, i == 0, i == plan.count - 1);
    }
    mirrorEndPoint(record);
  }
}

void chooseInsertChain(bool ascending, int line, int vCount, CompleteLineState& state) {
  M_<Insert>& pending = state.pending;
  M_<Insert>& alternative = state.alternative;
  if (!pending.count) return;
  const Insert& first = pending.data[0];
  // Here the first pending record ends on the odd mirror centre. After the reversal it is last and
  // is dropped, and the alternative's first record takes over as the anchor.
  if (first.patch && isOwnMirrorImage(*first.patch) && !first.alongColumn && centreColumn(*first.patch) % 2 == 1 &&
      first.to == centreColumn(*first.patch)) {
    reverseInsertList(pending);
    pending.erase(pending.count - 1);
    if (alternative.count) alternative.data[0].anchor = true;
    pending.appendArray(alternative);
    state.findAnchor();
    return;
  }
  const int p = insertListSpan(pending), a = insertListSpan(alternative);
  const int pendingSpan = ascending ? p - line : p + line - vCount;
  const int alternativeSpan = ascending ? a + line - vCount : a - line;
  if (pendingSpan <= alternativeSpan) {
    reverseInsertList(pending);
    state.reverseAnchor();
    if (pending.count && alternative.count) {
      // Both chains start on the picked patch, so their first records are merged. If pending began
      // 3→5 and the alternative 2→0, the reversed pending ends 5→3; the alternative's record
      // becomes 5→0 and the 5→3 one is erased. The erased record may have held the anchor, so the
      // flag is set anew.
      alternative.data[0].from = pending.data[pending.count - 1].from;
      alternative.data[0].anchor = true;
      pending.erase(pending.count - 1);
      pending.appendArray(alternative);
      state.hoverAscending = !state.hoverAscending;
      state.findAnchor();
    }
  } else {
    reverseInsertList(alternative);
    if (pending.count && alternative.count) {
      pending.data[0].from = alternative.data[alternative.count - 1].from;
      alternative.erase(alternative.count - 1);
      // After the erase, the count is the position at which pending's first record lands in the
      // joined list.
      state.anchorIndex = alternative.count;
      alternative.appendArray(pending);
      pending = alternative;
      state.findAnchor();
    }
  }
}

// Returns false when a is below 2, since the record directly before a is not tested as a crossing.
// The first match from the chain's start wins. A success can lengthen pending by up to two
// records, so positions held by the caller may shift.
bool closeInsertLoopAt(int a, CompleteLineState& state) {
  state.closedLoop = false;
  if (a < 2) return false;
  M_<Insert>& plan = state.pending;
  int j = 0;
  while (j < a - 1 && !recordsCross(plan[unsigned(a)], plan[unsigned(j)])) ++j;
  if (j >= a - 1) return false;
  Insert& late = plan.data[a];
  Insert& early = plan.data[j];
  // Crossings on a patch edge end the earlier record there or start the later one there.
  const int earlyLast = lastCrossIndex(early), lateLast = lastCrossIndex(late);
  // Deactivating a record here also keeps it out of the splits below, which require active:
  // nothing of it would remain inside the loop.
  if ((!early.ascending && early.to == 0 && late.line == 0) ||
      (early.ascending && roundUpToJoint(early.to) == earlyLast && roundUpToJoint(late.line) == earlyLast))
    early.active = false;
  if ((late.ascending && late.from == 0 && early.line == 0) ||
      (!late.ascending && roundUpToJoint(late.from) == lateLast && roundUpToJoint(early.line) == lateLast))
    late.active = false;
  for (int k = 0; k < j; ++k) plan.data[k].active = false;
  for (int k = a + 1; k < plan.count; ++k) plan.data[k].active = false;
  const int l = early.line, m = late.line;
  // The part up to the crossing stays active and the rest goes behind it, inactive. A descending
  // 7→0 crossed at l = 3 becomes 7→4 and 3→0. This split comes before the one at j because j is
  // smaller: inserting at j first would shift position a.
  if (late.active && roundUpToJoint(l) != 0 && roundUpToJoint(l) != lateLast) {
    Insert head = late;
    head.to = !late.ascending && l % 2 ? l + 1 : l;
    Insert& tail = plan.data[a];
    tail.active = false;
    tail.joinsNext = false;
    tail.from = l % 2 == 0 ? l - 1 : (tail.ascending ? l + 1 : l);
    plan.insert(a, head);
  }
  Insert& crossed = plan.data[j];
  // For the earlier record the part before the crossing is the one switched off. An ascending 0→7
  // crossed at m = 3 becomes 0→3 and 4→7; at m = 4 it becomes 0→3 and 4→7 as well.
  if (crossed.active && roundUpToJoint(m) != 0 && roundUpToJoint(m) != lastCrossIndex(crossed)) {
    const bool endsBefore = !crossed.ascending || m % 2 == 0;
    Insert head = crossed;
    head.active = false;
    head.joinsNext = false;
    head.to = endsBefore ? m - 1 : m;
    crossed.from = endsBefore ? m : m + 1;
    plan.insert(j, head);
  }
  state.closedLoop = true;
  return true;
}

bool detectInsertLoop(CompleteLineState& state) {
  // Clears what an earlier detection switched off, so that repeated calls start from the whole
  // chain.
  for (Insert& record : state.pending) record.active = true;
  for (int a = state.pending.count - 1; a >= 0; --a) {
    if (closeInsertLoopAt(a, state)) return true;
    if (state.pending.data[a].joinsNext) break;
  }
  return false;
}

bool updateLinePlanForMouse(CompleteLineState& state, Vec2<float> mouse, const Matrix& view, float tolerance,
                            const std::function<Vec2<float>(const Vec3<float>&)>& toScreen) {
  if (!state.pending.count || !state.hoverPatch) return false;
  NurbsPatch& patch = *state.hoverPatch;
  const int nU = int(patch.dim.value.x), nV = int(patch.dim.value.y);
  if (nU < 2 || nV < 2 || keepsPlan(state, nU, nV)) return true;
  const int i = state.hoverPoint, d = i % nU, c = i / nU;
  const bool column = state.hoverAlongColumn;
  const M_<Vec3<float>>& points = patch.designPoint.value;
  const Vec3<float>& p1 = points[unsigned(i)];
  const Vec3<float>& p2 = points[unsigned(column ? i + nU : i + 1)];
  const Vec3<float>& p3 = points[unsigned(i + nU + 1)];
  const Vec3<float>& p4 = points[unsigned(column ? i + 1 : i + nU)];
  const bool odd = column ? d % 2 == 1 : c % 2 == 1;
  // s is the weight of the picked point's own line, while hoverT counts from the even line of the
  // pair. On column 2 with hoverT 0.25, s is 0.75; on column 3 it is 0.25, which puts the piece
  // near column 4.
  const float s = odd ? state.hoverT : 1 - state.hoverT;
  state.viewMatrix = view;
  const auto onScreen = [&](const Vec3<float>& p) {
    Vec3<float> carried;
    Matrix::transformPoint(carried, view, p.x, p.y, p.z);
    return toScreen ? toScreen(carried) : Vec2<float>{carried.x, carried.y};
  };
  const Vec2<float> a = onScreen(blend(p1, p4, s)), b = onScreen(blend(p2, p3, s));
  // A piece this short on screen gives no usable direction, so the plan is not turned.
  if (std::fabs(b.x - a.x) <= 0.0001f && std::fabs(b.y - a.y) <= 0.0001f) return true;
  const float theta = Vec2<float>{b.x - a.x, b.y - a.y}.polarAngle();
  const float mx = mouse.x - a.x, my = mouse.y - a.y;
  // The mouse offset is rotated into the piece's frame. The sign of along tells on which side of
  // the picked edge the mouse lies, and updating hoverAscending with the reversal keeps further
  // moves on that side from turning the chain again.
  const float along = mx * std::cos(theta) + my * std::sin(theta);
  const float across = -mx * std::sin(theta) + my * std::cos(theta);
  if (along > 0 && !state.hoverAscending) {
    state.findAnchor();
    reverseInsertList(state.pending);
    state.reverseAnchor();
    state.hoverAscending = true;
  } else if (along <= 0 && state.hoverAscending) {
    reverseInsertList(state.pending);
    state.reverseAnchor();
    state.hoverAscending = false;
  }
  // The rotation keeps lengths, so this is the mouse's distance from the piece's start. With
  // tolerance 4, along 12 and across 16 give exactly 20, which is not yet enough.
  return std::sqrt(along * along + across * across) > 5 * tolerance;
}
