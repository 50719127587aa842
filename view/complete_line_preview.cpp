/*
 * Turns the planned records of control lines into short coloured segments appended to the cage
 * line set's index, point and colour arrays. A redraw first cuts those arrays back to the counts
 * noted for the cage, then adds the chains, their mirror images and, in some modes, the arrow, and
 * last marks the line set stale. Each drawn record is reduced to a span of rows or columns with
 * its ends mostly rounded up to even indices, and the span becomes segments interpolated between
 * two neighbouring lines of design points.
 */
#include "view/complete_line_preview.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/field_by_name.h"
#include "core/node_factory.h"
#include "core/node_type_ids.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "nodes/geometry_data.h"
#include "nodes/indexed_geometry.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"
#include "nurbs/patch_index_terms.h"
#include "render/gizmo_scene.h"
#include "render/renderer.h"
#include "view/model_view_matrices.h"
#include "view/pick_state.h"
#include "view/pointer_state.h"

namespace {

constexpr Color3f kChainColour{0.8f, 0.5f, 0};
constexpr Color3f kHighlightColour{1, 0.5f, 0.5f};
constexpr Color3f kArrowColour{1, 0, 0};
constexpr float kArrowLength = 0.05f;

// A column line lies between two neighbouring columns, so the u knots decide for it, and the v
// knots for a row line. Both chain passes skip a record whose patch is not a quadratic Bezier
// spline in that direction.
bool quadraticIn(const NurbsPatch& patch, bool alongColumn) {
  return alongColumn ? classifyKnotVector(patch.uKnot.value, uCount(patch)) == kQuadraticBezierSplineKnots
                     : classifyKnotVector(patch.vKnot.value, vCount(patch)) == kQuadraticBezierSplineKnots;
}

Vec3<float> lerp(const Vec3<float>& a, const Vec3<float>& b, float t) {
  return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
}

// The points of the new line between line index l and its neighbour l + step (column lines step 1
// along a row, row lines step u down a column), at `count` places from `first` with stride `stride`:
// one segment between each two neighbours. Nothing when an index leaves the design points.
void appendLinePieces(PreviewLines out, const NurbsPatch& patch, int first, int neighbour, int stride, int from,
                      int to, float t, const Color3f& colour) {
  const M_<Vec3<float>>& d = patch.designPoint.value;
  // The span may arrive reversed, as it does for a mirrored row line, so the ends are sorted
  // first; equal ends give no segment.
  const int lo = std::min(from, to), hi = std::max(from, to);
  if (lo < 0) return;
  // The largest index the loop can read, tested once for the whole span. With first 1, neighbour
  // 1, stride 5 and rows 0 to 2 it is 2 + 2 * 5 = 12; the pieces then run from between points 1
  // and 2 to between 6 and 7, and on to between 11 and 12.
  const int lastIndex = std::max(first, first + neighbour) + hi * stride;
  if (std::min(first, first + neighbour) < 0 || lastIndex >= d.count) return;
  for (int r = lo; r < hi; ++r) {
    const int i = first + r * stride, j = i + stride;
    appendSegment(out, lerp(d.data[i], d.data[i + neighbour], t), lerp(d.data[j], d.data[j + neighbour], t), colour);
  }
}

// The rows a column line covers (start s, end e), as the preview counts them.
void columnLineRows(const Insert& record, int recordNumber, int& s, int& e, bool mirrored) {
  const NurbsPatch& patch = *record.patch;
  const int v = vCount(patch);
  // A descending record has its upper end in from, so the two fields swap roles. In both cases an
  // upper end of 0 means the last row, v - 1. Ascending from 3 to 5 covers rows 4 to 6; descending
  // from 5 to 0 covers rows 0 to 6.
  if (record.ascending) {
    s = mirrored ? roundLineToJoint(patch, record.from, recordNumber) : record.from;
    if (!mirrored && s > 0 && !(recordNumber == 0 && isOwnMirrorImage(patch) && s == uCount(patch) / 2))
      s = roundUpToJoint(s);
    if (s < 1) s = 0;
    e = record.to > 0 ? roundUpToJoint(record.to) : v - 1;
  } else {
    e = record.from > 0 ? roundUpToJoint(record.from) : v - 1;
    s = record.to < 1 ? 0 : roundUpToJoint(record.to);
  }
}

// The columns a row line covers.
void rowLineColumns(const Insert& record, int recordNumber, int count, int& a, int& b) {
  const NurbsPatch& patch = *record.patch;
  const int centre = uCount(patch) / 2;
  a = record.from;
  // A self-mirrored patch of 7 columns has its centre at column 3, which rounding would move to 4;
  // the first record keeps 3 when it starts there.
  if (!(recordNumber == 0 && isOwnMirrorImage(patch) && centre % 2 == 1 && a == centre)) a = roundUpToJoint(a);
  b = endsOnMirrorCentre(record, recordNumber, count) ? record.to : roundUpToJoint(record.to);
}

Color3f recordColour(const CompleteLineState& state, int index) {
  return state.highlighting && index >= state.highlightFrom ? kHighlightColour : kChainColour;
}

// The records drawn, last first: the anchor alone for a cut that does not continue.
template <class Draw>
void forEachDrawnRecord(const M_<Insert>& list, CompleteLineState& state, bool wholeChain, Draw draw) {
  if (state.cutMode && !wholeChain && list.count > 1) {
    // anchorIndex is read only after findAnchor and then checked against this list. The callbacks
    // dereference the patch unchecked, so a record without one must be dropped here.
    state.findAnchor();
    const int anchor = state.anchorIndex;
    if (anchor >= 0 && anchor < list.count && list.data[anchor].active && list.data[anchor].patch)
      draw(list.data[anchor], anchor);
    return;
  }
  for (int i = list.count - 1; i >= 0; --i)
    if (list.data[i].active && list.data[i].patch) draw(list.data[i], i);
}

bool cutContinues() {
  FD<bool, Single>* field = typedField<bool, Single>(controlLineCompletionNode(true), "continue");
  return field && field->value;
}

}  // namespace

void appendSegment(PreviewLines out, const Vec3<float>& a, const Vec3<float>& b, const Color3f& colour) {
  // Taken before the points are appended, so it is the index of the first new one: with 10 points
  // present the indices are 10, 11, -1. Points and colours must stay equal in number, as one index
  // serves both.
  const int first = out.points.count;
  out.coordIndex.append(first);
  out.coordIndex.append(first + 1);
  out.coordIndex.append(-1);
  out.points.append(a);
  out.points.append(b);
  out.colors.append(colour);
  out.colors.append(colour);
}

void markCageLinesStale() {
  g_cageLines->built = 0;
  g_cageCoord->built = 0;
  g_cageColor->built = 0;
}

int roundLineToJoint(const NurbsPatch& patch, int index, int recordNumber) {
  if (recordNumber == 0 && isOwnMirrorImage(patch) && index == uCount(patch) / 2) return index;
  return roundUpToJoint(index);
}

void drawInsertLines(const M_<Insert>& list, CompleteLineState& state, PreviewLines out, bool wholeChain) {
  forEachDrawnRecord(list, state, wholeChain, [&](const Insert& record, int i) {
    const NurbsPatch& patch = *record.patch;
    const int u = uCount(patch);
    if (!quadraticIn(patch, record.alongColumn)) return;
    if (record.alongColumn) {
      int s = 0, e = 0;
      columnLineRows(record, i, s, e, false);
      appendLinePieces(out, patch, record.line, 1, u, s, e, record.t, recordColour(state, i));
    } else if (u > 1) {
      int a = 0, b = 0;
      rowLineColumns(record, i, list.count, a, b);
      appendLinePieces(out, patch, record.line * u, u, 1, a, b, record.t, recordColour(state, i));
    }
  });
}

void drawMirroredInsertLines(const M_<Insert>& list, CompleteLineState& state, PreviewLines out, bool wholeChain) {
  forEachDrawnRecord(list, state, wholeChain, [&](const Insert& record, int i) {
    const NurbsPatch& patch = *record.patch;
    if (!patch.mirror.value || !quadraticIn(patch, record.alongColumn)) return;
    const NurbsPatch& image = patch.mirrorPartner ? *patch.mirrorPartner : patch;
    const int u = uCount(patch);
    if (record.alongColumn) {
      int s = 0, e = 0;
      columnLineRows(record, i, s, e, true);
      const int line = patch.mirrorPartner ? record.line : u - 1 - record.line;
      appendLinePieces(out, image, line, patch.mirrorPartner ? 1 : -1, uCount(image), s, e, record.t, kHighlightColour);
    } else if (u > 1) {
      int a = 0, b = 0;
      rowLineColumns(record, i, list.count, a, b);
      if (!patch.mirrorPartner) {
        // With u 5 the columns 0 to 2 become 4 to 2; appendLinePieces puts them back in rising
        // order.
        a = u - 1 - a;
        b = u - 1 - b;
      }
      const int imageU = uCount(image);
      appendLinePieces(out, image, record.line * imageU, imageU, 1, a, b, record.t, kHighlightColour);
    }
  });
}

void drawInsertArrow(const CompleteLineState& state, PreviewLines out) {
  const NurbsPatch* patch = state.hoverPatch;
  if (!patch || !currentScene) return;
  const M_<Vec3<float>>& d = patch->designPoint.value;
  const int u = uCount(*patch), v = state.hoverPoint;
  const bool column = state.hoverAlongColumn;
  const int across = column ? 1 : u;  // to the line's other side
  const int along = (column ? u : 1) * (state.hoverAscending ? 1 : -1);
  const int next = v + along;
  if (u < 1 || v < 0 || next < 0 || std::max(v + across, next + across) >= d.count) return;
  // The fraction is turned round in odd columns or rows: a hoverT of 0.25 is used as 0.75 at
  // column 1 but as 0.25 at column 2.
  const bool odd = (column ? v % u : v / u) % 2 == 1;
  const float t = odd ? 1 - state.hoverT : state.hoverT;
  const Vec3<float> p0 = lerp(d.data[v], d.data[v + across], t);
  const Vec3<float> p1 = lerp(d.data[next], d.data[next + across], t);
  // The direction is measured in view space, so the arrow follows the line as it is seen. This
  // also overwrites the shared cachedCameraMatrix.
  cachedCameraMatrix = worldToViewMatrix(*currentScene);
  Vec3<float> a, b;
  Matrix::transformPoint(a, cachedCameraMatrix, p0.x, p0.y, p0.z);
  Matrix::transformPoint(b, cachedCameraMatrix, p1.x, p1.y, p1.z);
  const Vec2<float> delta{b.x - a.x, b.y - a.y};
  if (std::fabs(delta.x) <= 0.0001f && std::fabs(delta.y) <= 0.0001f) return;
  const float theta = delta.polarAngle();
  const Matrix back = viewToWorldMatrix(*currentScene);
  auto arrowPoint = [&](float angle) {
    Vec3<float> world;
    // Tip and wings lie on one circle around a, at a's depth, and go back to world space because
    // the cage points are stored there. For theta 0 the tip is offset by 0.05 in x, the wings by
    // about -0.035 in x and 0.035 either way in y.
    Matrix::transformPoint(world, back, a.x + kArrowLength * std::cos(angle), a.y + kArrowLength * std::sin(angle), a.z);
    return world;
  };
  constexpr float wing = 3 * std::numbers::pi_v<float> / 4;
  const Vec3<float> tip = arrowPoint(theta);
  appendSegment(out, tip, arrowPoint(theta + wing), kArrowColour);
  appendSegment(out, tip, arrowPoint(theta - wing), kArrowColour);
}

void drawControlLineInsertPreview(CompleteLineState& state, PreviewLines out, bool wholeChain) {
  // Removes the previous preview, which would otherwise pile up; the minimum keeps resize from
  // growing an array shorter than the noted count.
  out.coordIndex.resize(std::min(state.cageIndexCount, out.coordIndex.count));
  out.points.resize(std::min(state.cageCoordCount, out.points.count));
  out.colors.resize(std::min(state.cageCoordCount, out.colors.count));
  const bool both = !(state.cutMode && !wholeChain);
  drawInsertLines(state.pending, state, out, wholeChain);
  if (both) drawInsertLines(state.alternative, state, out, wholeChain);
  drawMirroredInsertLines(state.pending, state, out, wholeChain);
  if (both) drawMirroredInsertLines(state.alternative, state, out, wholeChain);
  if ((state.mode == 3 || state.mode == 4) && state.pending.count) drawInsertArrow(state, out);
}

void drawControlLineInsertPreview(CompleteLineState& state) {
  // Until the cage was drawn with its counts noted there is nothing to draw after.
  if (!g_cageLines || !g_cageCoord || !g_cageColor || state.cageIndexCount == 0) return;
  // The references in PreviewLines make the segments go straight into the nodes' arrays. The
  // continue option only has an effect in cut mode.
  drawControlLineInsertPreview(
      state, {g_cageLines->coordIndex.value, g_cageCoord->point.value, g_cageColor->color.value}, cutContinues());
  markCageLinesStale();
}

Node* controlLineCompletionNode(bool cut) {
  // Both are made together on first use, as before either is asked for.
  ViewWiring& wiring = g_viewWiring;
  // insertCompletion alone tells whether both nodes exist, so they must be created together. The
  // wiring keeps them; callers get a plain pointer.
  if (!wiring.insertCompletion) {
    wiring.insertCompletion = newNodeOfType(int(NodeTypeId::insertComplete));
    wiring.cutCompletion = newNodeOfType(int(NodeTypeId::cutComplete));
  }
  return cut ? wiring.cutCompletion.get() : wiring.insertCompletion.get();
}
