/*
 * Inserts a point where a line, strand, lathe profile or animation track is clicked, cuts a line
 * in two, and splits a curve segment of a track. A click takes one path: findClickedSegment gives
 * a segment index and a parameter t, the new position is interpolated between the ends of that
 * segment, and the parallel lists of the node receive it at the same place before the node is
 * updated. The position and colour have to be taken before the lists change, since an insertion
 * shifts the later indices. Edits of lines and lathes are carried over to their mirror side, and
 * the new index goes into the pick state.
 */
#include "model/change_path.h"
#include "view/curve_point_inserts.h"

#include <cmath>

#include "anim/path_tracks.h"
#include "builds/hair.h"
#include "builds/nurbs_lathe.h"
#include "core/control_point.h"
#include "core/debug_log.h"
#include "core/global_lists.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/line_plan.h"
#include "model/quiltex.h"
#include "nodes/grouping.h"
#include "nodes/option_tools.h"
#include "nodes/viewpoint.h"
#include "nodes/visual_aid.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"
#include "ui/panel_refresh.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_refresh.h"
#include "view/view_drag_state.h"
#include "view/geometry_2d.h"
#include "view/hover_state.h"
#include "view/pointer_state.h"
#include "view/transform_cp_starts.h"
#include "view/pick_state.h"
#include "view/view_cursor.h"
#include "view/view_mapping.h"


namespace {

Vec3<float> along(const Vec3<float>& a, const Vec3<float>& b, float t) {
  return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
}

Vec2<float> along(const Vec2<float>& a, const Vec2<float>& b, float t) {
  return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
}

Color3f along(const Color3f& a, const Color3f& b, float t) {
  return {a.r + t * (b.r - a.r), a.g + t * (b.g - a.g), a.b + t * (b.b - a.b)};
}

Vec3<float> mirroredX(const Vec3<float>& p) {
  return {-p.x, p.y, p.z};
}

Quiltex* modelOf(NurbsPatch& patch) {
  return dynamic_cast<Quiltex*>(patch.model);
}

// A new shared point of the model; its index in cp.
int appendModelPoint(Quiltex* model, const Vec3<float>& p) {
  // Without a model nothing is stored and the index is 0. Otherwise cw grows along with cp, so
  // that the new point has a weight.
  if (!model) return 0;
  model->cp.value.append(p);
  model->cw.value.append(1);
  return model->cp.value.count - 1;
}

void setPickState(M_<int>& state, int element, int value) {
  while (state.count <= element) state.append(0);
  state.data[element] = value;
}

// The colour at t between colours i and i + 1; white where the list is short.
Color3f blendedColour(const M_<Color3f>& colours, int i, float t) {
  if (i < 0 || i + 1 >= colours.count) return {1, 1, 1};
  return along(colours.data[i], colours.data[i + 1], t);
}

// The knots depend on the number of points, so insertions and cuts in a line come back here
// afterwards.
void rebuildLineKnots(NurbsPatch& line) {
  line.uKnot.value.resize(0);
  makeIntegerClampedKnots(line.designPoint.value.count, line.uKnot.value);
}

// The index after which the mirror image of segment i of a line that mirrors onto itself starts:
// the mirror of point i + 1 in its row of w points.
int mirroredSegmentStart(int i, int w) {
  // In a row of 6 points segment 1 runs from 1 to 2 and its image from 4 to 3, so the image starts
  // at 6 - 1 - 2 = 3. Segment 2 gives 2, which is the centre segment mapping onto itself.
  return w * (i / w + 1) - (i % w) - 2;
}

// Point p at t on segment i and its mirror image on the mirrored segment j, inserted so that both
// indices stay valid; the index of p afterwards. On the centre segment (j == i) both go in, in
// order along it, unless p lies on the plane.
int insertWithSelfMirror(const Vec3<float>& p, float t, int i, NurbsLine& line) {
  const int j = mirroredSegmentStart(i, std::max(int(line.dim.value.x), line.designPoint.value.count));
  const Vec3<float> q = mirroredX(p);
  // When the mirrored segment falls outside the points, p goes in alone.
  if (j < 0 || j + 1 >= line.designPoint.value.count) {
    insertLinePoint(p, t, i, line);
    return i + 1;
  }
  if (j == i) {
    // The middle of the centre segment is its own mirror image, and a second point there would
    // coincide with the first.
    if (std::fabs(t - 0.5f) < 1e-6f) {
      insertLinePoint(p, t, i, line);
      return i + 1;
    }
    if (t < 0.5f) {
      // The image lies further along the segment, so it goes in first and p, put in at the same
      // place, pushes it on by one: with i = 2 and t = 0.3, p ends at 3 and its image at 4.
      insertLinePoint(q, 1 - t, i, line);
      insertLinePoint(p, t, i, line);
      return i + 1;
    }
    // Here the image comes before p along the segment. It is inserted second at i + 1 and moves p
    // to i + 2.
    insertLinePoint(p, t, i, line);
    insertLinePoint(q, 1 - t, i, line);
    return i + 2;
  }
  if (i > j) {
    // The segment with the higher index is served first, so that the lower one is still valid.
    // With i = 3 and j = 1, p goes in at 4, and the image at 2 then moves it to 5, which is i + 2.
    insertLinePoint(p, t, i, line);
    insertLinePoint(q, 1 - t, j, line);
    return i + 2;
  }
  // Now the image is on the later segment and goes in first; p on the earlier one is not shifted
  // and stays at i + 1.
  insertLinePoint(q, 1 - t, j, line);
  insertLinePoint(p, t, i, line);
  return i + 1;
}

// The inserted point becomes the one selected point and the drag starts on it at once.
void grabInsertedLinePoint(NurbsLine& line, int index, const Vec3<float>& p, const Matrix& toView) {
  hoveredPointIndex = index;
  dragTarget = &line;
  setPickState(line.editPositions, 0, index);
  if (Quiltex* model = modelOf(line)) {
    // The line and perhaps its partner have gained points, so the mirror links are made anew
    // before the model is marked as changed.
    model->linkMirrorPartners();
    markModelChanged(*model);
  }
  pointJustInserted = true;
  activeSelectionIndex = 0;
  editDragActive = true;
  setViewCursorVisible(false);
  // The mouse position is set onto the point itself, so the drag begins without an offset and the
  // point does not jump at the first move.
  mouseViewPosition = carried(toView, p);
  handleMarker().translation.value = mouseViewPosition;
  selectedControlPointStarts.resize(0);
  selectedControlPointStarts.append(p);
  selectedControlPoints.resize(0);
  selectedControlPoints.append(ControlPoint{&line, index});
  hoveredSelectionIndex = 0;
  // Called after the selection and its start position are in place, because the tool is set up
  // from them.
  initTransformCPFromSelection();
  line.showAid();
}

// The points of a list from index on are dropped.
template <class T>
void keepFirst(M_<T>& list, int count) {
  if (list.count > count) list.resize(count);
}

// Stops at an empty list, so a weight or colour list shorter than the points is emptied and
// nothing is erased past its end.
template <class T>
void dropFirst(M_<T>& list, int count) {
  for (int k = 0; k < count && list.count > 0; ++k) list.erase(0);
}

Ptr<NurbsLine> copyOfLine(NurbsLine& line) {
  // The field copy comes first and the assignments after it, so these values win over whatever the
  // field copy left.
  Ptr<NurbsLine> copy = new NurbsLine();
  copy->copyFieldValuesQuiet(line);
  copy->model = line.model;
  copy->cpIndex.value = line.cpIndex.value;
  copy->vKnot.value = line.vKnot.value;
  copy->dim.value = line.dim.value;
  copy->translation.value = line.translation.value;
  copy->rotation.value = line.rotation.value;
  copy->scale.value = line.scale.value;
  copy->name = line.name;
  return copy;
}

Quiltex* latheModel(NurbsLathe& lathe) {
  // The model is reached through the first patch the lathe produced; a lathe without patches has
  // none to offer.
  if (lathe.patchList.count == 0) return nullptr;
  return dynamic_cast<Quiltex*>(lathe.patchList.data[0]->model);
}

// One profile point of a lathe is a coincident pair: q goes in twice after segment start k.
void insertLathePair(NurbsLathe& lathe, const Vec2<float>& q, int k, int bands) {
  // Both insertions use k + 1 and so end up side by side at k + 1 and k + 2.
  for (int n = 0; n < 2; ++n) {
    lathe.point.value.insert(k + 1, q);
    lathe.weight.value.insert(k + 1, 1.0f);
  }
  lathe.bands.value = bands;
  lathe.knot.value.resize(0);
  makeQuadraticBezierSplineKnots(lathe.knot.value, lathe.point.value.count);
  // The second point of the pair becomes the picked one. With k = 2 the pair is at 3 and 4, and in
  // a profile with an even number of points 4 is the one the hover offers.
  setPickState(*lathe.fieldInts(), 0, k + 2);
  lathe.update();
}

Vec3<float> flatProfilePoint(const Vec2<float>& p) {
  return {p.x, p.y, 0};
}

Hair* hairAboveSelectedRow() {
  if (!currentScene) return nullptr;
  const int row = currentScene->selLine.value;
  // A row outside the tree list, a missing parent, or a row that is its own parent gives no hair.
  if (row < 0 || row >= sceneTreeRows.count) return nullptr;
  const int parent = sceneTreeRows.data[row].parentRow;
  if (parent < 0 || parent >= sceneTreeRows.count || parent == row) return nullptr;
  return dynamic_cast<Hair*>(sceneTreeRows.data[parent].node.get());
}

}  // namespace

// Lays a short line across p at right angles to the segment, reaching one pixel to either side,
// and accepts p when that line crosses the segment. With a = (0, 0), b = (10, 0) and a pixel of
// 0.5, p = (4, 0.3) gives the foot (4, 0), while p = (4, 0.7) is too far away.
bool projectPointOntoSegment2D(Vec2<float>& foot, Vec2<float> p, Vec2<float> a, Vec2<float> b) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float length = std::hypot(dx, dy);
  // A segment without length has no normal, and dividing by its length would fail. The coincident
  // pairs of a lathe profile are such segments.
  if (!(length > 0)) return false;
  const Vec2<float> n{-dy / length, dx / length};
  const float h = viewUnitsPerPixel;
  const Vec2<float> from{p.x + h * n.x, p.y + h * n.y}, to{p.x - h * n.x, p.y - h * n.y};
  if (!crossCompare2d(from, to, a, b)) return false;
  foot = lineIntersection2D(from, to, a, b);
  return std::isfinite(foot.x) && std::isfinite(foot.y);
}

// Divides by the larger of the two differences, so that an upright or level segment does not
// divide by zero: from (2, 0) to (2, 8) the foot (2, 6) gives 0.75. The points a and b must
// differ, which projectPointOntoSegment2D has made sure of for findClickedSegment.
float segmentParameter(Vec2<float> a, Vec2<float> b, Vec2<float> foot) {
  if (std::fabs(b.x - a.x) > std::fabs(b.y - a.y)) return (foot.x - a.x) / (b.x - a.x);
  return (foot.y - a.y) / (b.y - a.y);
}

// The first segment within reach wins, not the nearest, so where a curve crosses itself the lower
// index is taken. On a miss hit stays as it was, and a list of fewer than two points has no
// segment to hit.
bool findClickedSegment(const M_<Vec3<float>>& points, const Matrix& toView, ClickedSegment& hit) {
  const bool perspective = perspectiveView != 0;
  const Vec2<float> mouse = pickProjection(mouseViewPosition, perspective);
  for (int k = 0; k + 1 < points.count; ++k) {
    const Vec2<float> a = pickProjection(carried(toView, points.data[k]), perspective);
    const Vec2<float> b = pickProjection(carried(toView, points.data[k + 1]), perspective);
    Vec2<float> foot;
    if (!projectPointOntoSegment2D(foot, mouse, a, b)) continue;
    hit.index = k;
    hit.t = segmentParameter(a, b, foot);
    return true;
  }
  return false;
}

Matrix patchViewMatrix(NurbsPatch& patch) {
  Quiltex* model = modelOf(patch);
  Matrix toView;
  Matrix::multiply(toView, patch.matrix, model ? model->modelToViewMatrix() : cachedCameraMatrix);
  return toView;
}

void insertLinePoint(const Vec3<float>& p, float t, int i, NurbsLine& line) {
  // An index outside the points throws the list before anything has been changed, so the parallel
  // lists stay in step.
  if (i < 0 || i >= line.designPoint.value.count) throw &line.designPoint.value;
  line.cpIndex.value.insert(i + 1, appendModelPoint(modelOf(line), p));
  line.designPoint.value.insert(i + 1, p);
  // These lists may be shorter than the points. They take the new entry only when it fits without
  // a gap: 3 weights can take one at 3, which is their end, but not one at 4.
  if (line.point.value.count >= i + 1) line.point.value.insert(i + 1, p);
  if (line.weight.value.count >= i + 1) line.weight.value.insert(i + 1, 1.0f);
  // The colour is computed before the insertion shifts the list, so i and i + 1 are still the ends
  // of the clicked segment.
  if (line.color.value.count >= i + 1) line.color.value.insert(i + 1, blendedColour(line.color.value, i, t));
  rebuildLineKnots(line);
  line.update();
}

bool insertLinePointAtClick(NurbsLine& line) {
  ClickedSegment hit;
  const Matrix toView = patchViewMatrix(line);
  if (!findClickedSegment(line.designPoint.value, toView, hit)) return false;
  const M_<Vec3<float>>& points = line.designPoint.value;
  const Vec3<float> p = along(points.data[hit.index], points.data[hit.index + 1], hit.t);
  int index = hit.index + 1;
  auto* partner = dynamic_cast<NurbsLine*>(line.mirrorPartner);
  if (!line.mirror.value) {
    insertLinePoint(p, hit.t, hit.index, line);
  } else if (partner && hit.index + 1 < partner->designPoint.value.count) {
    insertLinePoint(p, hit.t, hit.index, line);
    // The partner gets the mirrored point on the segment with the same index and at the same t.
    insertLinePoint(mirroredX(p), hit.t, hit.index, *partner);
  } else {
    // Without a partner that has this segment, the line takes both points itself. That can move
    // the clicked one to hit.index + 2, so the returned index has to be used for the grab.
    index = insertWithSelfMirror(p, hit.t, hit.index, line);
  }
  grabInsertedLinePoint(line, index, p, toView);
  return true;
}

// Leaves the part behind the cut with the cut point in front. Of 6 points cut on segment 2, points
// 0 to 2 go and p, 3, 4 and 5 remain, while the original line keeps 0, 1, 2 and p.
void trimLineStart(NurbsLine& line, int i, const Vec3<float>& p, const Color3f& c) {
  dropFirst(line.designPoint.value, i + 1);
  dropFirst(line.point.value, i + 1);
  dropFirst(line.cpIndex.value, i + 1);
  dropFirst(line.weight.value, i + 1);
  dropFirst(line.color.value, i + 1);
  line.designPoint.value.insert(0, p);
  line.point.value.insert(0, p);
  line.cpIndex.value.insert(0, appendModelPoint(modelOf(line), p));
  line.weight.value.insert(0, 1.0f);
  line.color.value.insert(0, c);
  rebuildLineKnots(line);
}

void cutLineAtClick(NurbsLine& line) {
  // The mode ends with this click even when it hits no segment.
  cutInsertTool.cutMode = false;
  ClickedSegment hit;
  if (!findClickedSegment(line.designPoint.value, patchViewMatrix(line), hit)) return;
  const int i = hit.index;
  const M_<Vec3<float>>& points = line.designPoint.value;
  // The position and colour are taken now, because the trimming below removes one end of the
  // clicked segment from each half.
  const Vec3<float> p = along(points.data[i], points.data[i + 1], hit.t);
  const Color3f c = blendedColour(line.color.value, i, hit.t);
  Quiltex* model = modelOf(line);

  // The copy is made while the line still has all its points; it becomes the part behind the cut
  // and the line itself the part before it.
  Ptr<NurbsLine> copy = copyOfLine(line);
  if (model) model->build.value.append(copy.get());
  trimLineStart(*copy, i, p, c);
  copy->update();

  keepFirst(line.designPoint.value, i + 1);
  keepFirst(line.point.value, i + 1);
  keepFirst(line.cpIndex.value, i + 1);
  keepFirst(line.weight.value, i + 1);
  keepFirst(line.color.value, i + 1);
  line.designPoint.value.append(p);
  line.point.value.append(p);
  // With a model, the copy has already stored its own model point for the cut, so the two halves
  // do not share one and can be moved apart.
  line.cpIndex.value.append(appendModelPoint(model, p));
  line.weight.value.append(1.0f);
  line.color.value.append(c);
  rebuildLineKnots(line);
  line.update();

  // A partner line gains the mirrored cut point but stays a single line.
  if (line.mirror.value) {
    auto* partner = dynamic_cast<NurbsLine*>(line.mirrorPartner);
    if (partner && i + 1 < partner->designPoint.value.count)
      insertLinePoint(mirroredX(p), hit.t, i, *partner);
    else if (!partner)
      appendDebugLog(String("cut ") + line.name +
                     ": the line mirrors onto itself; its mirrored half is not cut");
  }

  setPickState(line.editPositions, 0, i);
  rebuildSceneTreeList();
  if (model) {
    // The model has one build more than before, so its lists are rebuilt before the mirror
    // partners are linked.
    model->rebuildBuildLists();
    model->linkMirrorPartners();
  }
  refreshAfterSceneEdit(false);
  if (model) markModelChanged(*model);
  refreshSelectedVisualAid();
}

bool insertStrandPointAtClick(Strand& strand) {
  ClickedSegment hit;
  if (!findClickedSegment(strand.designPoint.value, patchViewMatrix(strand), hit)) return false;
  const int i = hit.index;
  const Vec3<float> p = along(strand.designPoint.value.data[i], strand.designPoint.value.data[i + 1], hit.t);
  Quiltex* model = modelOf(strand);
  strand.cpIndex.value.insert(i + 1, appendModelPoint(model, p));
  strand.designPoint.value.insert(i + 1, p);
  if (strand.point.value.count >= i + 1) strand.point.value.insert(i + 1, p);
  if (strand.weight.value.count >= i + 1) strand.weight.value.insert(i + 1, 1.0f);
  const int count = strand.designPoint.value.count;
  // The points of a strand run along the second direction, so the count goes into dim.y and the
  // knots into vKnot, where a line uses uKnot.
  strand.dim.value.y = float(count);
  strand.vKnot.value.resize(0);
  makeIntegerClampedKnots(count, strand.vKnot.value);
  setPickState(strand.editPositions, 0, i + 1);
  strand.update();
  pointJustInserted = true;
  // The strand has its new point either way. The indices of the hair and the mirror links of the
  // model are brought up to date when the selected tree row lies directly under a hair.
  if (Hair* hair = hairAboveSelectedRow()) {
    hair->update();
    hair->assignStrandBaseIndices();
    hair->shiftLockIndicesAfterInsert(strand, i + 1);
    if (model) {
      model->linkMirrorPartners();
      markModelChanged(*model);
    }
    refreshSelectedVisualAid();
  }
  return true;
}

bool insertLatheProfilePointAtClick(NurbsLathe& lathe) {
  M_<Vec3<float>> profile;
  // The profile is flat, so it is lifted to z = 0 to go through the same segment search as the 3D
  // curves.
  for (const Vec2<float>& q : lathe.designPoint.value) profile.append(flatProfilePoint(q));
  ClickedSegment hit;
  if (!findClickedSegment(profile, cachedCameraMatrix, hit)) return false;
  const int k = hit.index;
  // The segment was found in designPoint but the pair is inserted into point, so the segment has
  // to exist there too.
  if (k + 1 >= lathe.point.value.count) return false;
  const Vec2<float> q = along(lathe.designPoint.value.data[k], lathe.designPoint.value.data[k + 1], hit.t);
  Quiltex* model = latheModel(lathe);
  const int tesselate = model ? model->tesselate.value : 4;
  // The 2 added stands for the pair about to go in: 6 points and a tesselate of 4 give 8 / 2 * 4 =
  // 16 bands.
  const int bands = (lathe.point.value.count + 2) / 2 * tesselate;
  auto* twin = dynamic_cast<NurbsLathe*>(lathe.mirrorPartner());
  insertLathePair(lathe, q, k, bands);
  // A lathe that is its own mirror partner is left out here, or it would receive a second pair.
  if (twin && twin != &lathe && k + 1 < twin->point.value.count)
    insertLathePair(*twin, {-q.x, q.y}, k, bands);
  refreshSelectedVisualAid();
  pointJustInserted = true;
  return true;
}

bool insertTrackPointAtClick(NurbsTrack& track) {
  ClickedSegment hit;
  if (!findClickedSegment(track.keyValue.value, cachedCameraMatrix, hit)) return false;
  insertTrackPoint(hit.t, hit.index, track);
  pointJustInserted = true;
  return true;
}

// Consecutive curve segments share their boundary value: segment s runs from its start b over
// dim[s] values, and the next starts at its last one.
void insertTrackPoint(float t, int i, NurbsTrack& track) {
  M_<Vec3<float>>& values = track.keyValue.value;
  if (i < 0 || i + 1 >= values.count) throw &values;
  values.insert(i + 1, along(values.data[i], values.data[i + 1], t));
  // The weights may be fewer than the values; the position is then held to their end.
  track.weights.insert(std::min(i + 1, track.weights.count), 1.0f);
  M_<int>& dim = track.dim.value;
  for (int s = 0, b = 0; s < dim.count; b += dim.data[s] - 1, ++s) {
    // With dim 4 and 3 the segments cover values 0 to 3 and 3 to 5. A value inserted at 3 makes
    // the first segment longer, one inserted at 4 the second.
    if (i + 1 > b + dim.data[s] - 1) continue;
    ++dim.data[s];
    break;
  }
  // Element 1 holds the picked value of the track, and newTrackCurveSegment splits at it.
  setPickState(*track.fieldInts(), 1, i + 1);
  track.update();
  refreshAfterFieldChange(true);
  track.showAid();
}

// Splits the curve segment that holds the picked value, which becomes the boundary shared by both
// halves. One segment of 5 values split at value 2 becomes 3 and 3, still covering 5 values.
void newTrackCurveSegment() {
  auto* track = dynamic_cast<NurbsTrack*>(selectedNodeIfAny());
  if (!track || track->fieldInts()->count < 2) return;
  const int a = track->fieldInts()->data[1];
  M_<int>& dim = track->dim.value;
  for (int s = 0, b = 0; s < dim.count; b += dim.data[s] - 1, ++s) {
    const int count = dim.data[s];
    // A segment ending at the point is passed over, so on a boundary the search reaches the
    // segment that starts there and gives up. At the last value of the track no segment is left
    // and nothing changes.
    if (b + count - 1 <= a) continue;
    if (a <= b) return;  // the segment already starts at the point
    dim.data[s] = a - b + 1;
    // Uses the count saved before dim.data[s] was shortened.
    dim.insert(s + 1, count + b - a);
    M_<float>& keys = track->key.value;
    // The new boundary gets the key halfway between those of the old segment: 0 and 2 become 0, 1
    // and 2. Without a key at the end of the segment the keys stay as they are.
    if (s + 1 < keys.count) keys.insert(s + 1, (keys.data[s] + keys.data[s + 1]) / 2);
    track->update();
    refreshAfterFieldChange(true);
    track->showAid();
    return;
  }
}
