/*
 * Edits a lathe profile held as two lists: vertex i + 1 is reached from vertex i by distance i, so
 * distance stays one entry shorter than curve. A press first tries the handles and may then insert
 * a vertex. Insert and delete change both lists, select a vertex, carry the change into a Stem
 * that has sync on, and end in the same refresh. The selected vertex is the lathe's field int 0,
 * which grabbing, inserting and deleting share.
 */
#include "view/cc_lathe_segments.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/global_lists.h"
#include "core/held_keys.h"
#include "core/modified.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "nodes/deformers.h"
#include "ui/panel_refresh.h"
#include "ui/scene_tree_list.h"
#include "view/control_point_hover.h"
#include "view/handle_grabs.h"
#include "view/hover_state.h"
#include "view/model_view_matrices.h"
#include "view/scene_model_update.h"
#include "view/pick_state.h"
#include "view/pointer_state.h"
#include "view/view_mapping.h"

namespace {

void selectStemEntry(Stem& stem, int index) {
  int first = 0, i = std::max(index, 0);
  stem.setFieldInt(first, i);
}

void setSelectedVertex(CCLathe& lathe, int vertex) {
  int first = 0;
  lathe.setFieldInt(first, vertex);
}

// The lathe's segments become the Stem's: its distances from the lathe, one band count per segment.
void rewriteStemSegments(CCLathe& lathe, Stem& stem) {
  // The boundaries are a by-product that is not used here; only the distances written into the
  // Stem matter.
  M_<float> boundaries;
  lathe.bandDistances(stem.bands.value, boundaries, stem.yDistance.value);
  stem.bands.value.resize(stem.yDistance.value.count);
}

// The Stem's band counts gain an entry at j for the new segment; it and every empty count take the
// count before them (5 for the first).
void insertStemBands(M_<int>& bands, int j) {
  // Counts 6, 8 with j = 1 become 6, 0, 8 and then 6, 6, 8. The loop runs upwards, so a filled
  // entry can supply the empty one after it.
  if (j <= bands.count) bands.insert(j, 0);
  for (int i = 0; i < bands.count; ++i)
    if (i == j || bands.data[i] == 0) bands.data[i] = i > 0 ? bands.data[i - 1] : 5;
}

// Curve and distance are in step, so a resize of one never leaves the other behind.
void checkProfileLists(CCLathe& lathe) {
  if (lathe.distance.value.count < std::max(lathe.curve.value.count - 1, 0)) throw &lathe.distance.value;
}

void finishSegmentEdit(CCLathe& lathe, Stem* stem) {
  if (stem) stem->rebuildHeights();
  lathe.update();
  bringSceneModelsUpToDate();
  markModified();
  refreshAfterFieldChange(false);
}

// The tolerance applies to x and y separately, and the segments are rebuilt first so that their
// ends match the current lists.
bool nearAVertex(CCLathe& lathe, float x, float y) {
  lathe.rebuildSegments();
  for (const CCLathe::Segment& s : lathe.segments)
    if (std::fabs(s.endX - x) < 0.0001f && std::fabs(s.endY - y) < 0.0001f) return true;
  return false;
}

}  // namespace

bool grabCCLatheHandle(CCLathe& lathe, bool perspective) {
  int& selected = (*lathe.fieldInts())[0u];
  lathe.rebuildSegments();
  lathe.handleSelected = 0;
  // Going from the last vertex down lets the later one win where two handles overlap on the
  // screen.
  for (int k = lathe.segments.count - 1; k >= 0; --k) {
    const CCLathe::Segment& s = lathe.segments.data[k];
    const Vec3<float> view = carried(cachedCameraMatrix, {s.endX, s.endY, 0});
    if (grabPointHandle(perspective, view.x, view.y, view.z, selected, k)) return true;
  }
  if (selected < 0 || selected >= lathe.segments.count) return false;
  const Vec3<float> view = carried(cachedCameraMatrix, {lathe.handlePoint.x, lathe.handlePoint.y, 0});
  // The flag is set before the grab is tried and taken back on a miss, so it stays set only when
  // the direction handle was hit.
  lathe.handleSelected = 1;
  const int vertex = selected;
  if (grabPointHandle(perspective, view.x, view.y, view.z, selected, vertex)) return true;
  lathe.handleSelected = 0;
  return false;
}

bool pressOnCCLathe(CCLathe& lathe, bool perspective) {
  if (grabCCLatheHandle(lathe, perspective)) return true;
  if (!heldKeys().isDown(vkControl) || !currentScene) return false;
  const Vec3<float> world = carried(viewToWorldMatrix(*currentScene), mouseViewPosition);
  insertCCLatheSegment(lathe, world.x, world.y, world.z);
  // An insertion also returns false, since no handle was grabbed and no drag started.
  return false;
}

void insertCCLatheSegment(CCLathe& lathe, float x, float y, float) {
  checkProfileLists(lathe);
  const int selected = (*lathe.fieldInts())[0u];
  if (nearAVertex(lathe, x, y)) return;
  Stem* stem = findStemOfSelectedSurfaceGenerator();
  // A Stem without band counts has nothing of its own to keep, so it follows the lathe from this
  // insertion on.
  if (stem && stem->bands.value.count == 0) stem->sync.value = true;
  M_<float>& curve = lathe.curve.value;
  M_<float>& distance = lathe.distance.value;
  const int m = curve.count;
  const int h = std::clamp(selected, 0, std::max(m - 1, 0));
  int added = 0;
  // With four vertices and vertex 1 selected, curve gains entry 2, distance gains entry 1 and the
  // new vertex is 2. With the last vertex selected there is no following segment to split, so the
  // vertex is appended.
  if (h < m - 1 && heldKeys().isDown(vkLeftShift)) {
    curve.insert(h + 1, 0);
    distance.insert(h, 0);
    added = h + 1;
  } else {
    // An empty profile gets two vertices at once, because a single one has no segment; otherwise
    // three vertices become four, with three distances.
    const int n = std::max(m + 1, 2);
    curve.resize(n);
    distance.resize(n - 1);
    lathe.autoClose.value = false;
    if (m == 0) curve[0u] = -std::numbers::pi_v<float> / 2;
    added = n - 1;
  }
  setSelectedVertex(lathe, added);
  // The new entries are only placeholders until this call puts the vertex at the click, so both
  // lists must have their new length by now.
  lathe.moveCurveVertex(added, x, y);
  if (stem && stem->sync.value) {
    const int j = std::max(added - 1, 0);
    selectStemEntry(*stem, j);
    // The rewrite already lengthens the band list to the new segment count. The insertion then
    // makes it one too long, and the resize after it cuts the surplus entry off the end.
    rewriteStemSegments(lathe, *stem);
    insertStemBands(stem->bands.value, j);
    stem->bands.value.resize(stem->yDistance.value.count);
  }
  finishSegmentEdit(lathe, stem);
}

void deleteCCLatheSegment(CCLathe& lathe) {
  checkProfileLists(lathe);
  M_<float>& curve = lathe.curve.value;
  M_<float>& distance = lathe.distance.value;
  const int a = curve.count;
  if (a == 0) return;
  // b is the last index and also the count after one removal; c is the count to end with, which is
  // 0 when fewer than three vertices exist.
  const int b = a - 1, c = a < 3 ? 0 : b;
  int i = std::min((*lathe.fieldInts())[0u], b);
  // Removing vertex 2 of five erases curve entry 2 and distance entry 1, leaving four and three,
  // so the resizes below change nothing.
  if (i > 0 && i < b) {
    curve.erase(i);
    distance.erase(i - 1);
  } else {
    // For an end the resizes do the removal: with vertex 0 of five selected, the last vertex goes
    // and vertex 3 becomes the selected one.
    i = std::max(c - 1, 0);
  }
  curve.resize(c);
  distance.resize(std::max(c - 1, 0));
  Stem* stem = findStemOfSelectedSurfaceGenerator();
  if (stem && stem->sync.value) {
    const int j = std::max(i - 1, 0);
    selectStemEntry(*stem, std::max(j - 1, 0));
    if (j < stem->bands.value.count) stem->bands.value.erase(j);
    rewriteStemSegments(lathe, *stem);
  }
  setSelectedVertex(lathe, i);
  finishSegmentEdit(lathe, stem);
}
