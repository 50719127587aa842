/*
 * Edits a quad cage stored as a point list and coordIndex, where four consecutive entries make one
 * face. Commands arrive by name in runSubdivisionCommand and share three pieces of state: the
 * selected point, the current face and the current corner, which syncCurrentFaceToSelection keeps
 * in agreement. An edit checks the cage first, because the later steps index the lists without
 * range checks. It then changes the indices and points, drops points that lost their last use
 * where that can happen, and finishes by refreshing what is shown and marking the scene modified.
 */
#include "model/change_path.h"
#include "modelling/subdivision_cage_edits.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "builds/subdivision_build.h"
#include "commands/selection_state.h"
#include "core/editor_hooks.h"
#include "core/modified.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "modelling/place_grid.h"
#include "nodes/visual_aid.h"
#include "nodes/viewpoint.h"
#include "render/renderer.h"
#include "view/view_camera.h"

namespace {

constexpr float kCoincident = 0.0001f;

// Integer division ignores an incomplete last quad: 10 indices give 2 faces.
int faceCount(const Subdivision& node) {
  return node.coordIndex.value.count / 4;
}

// Returns a reference into the selection list, so assigning to the result moves the selection. The
// index is not checked against the points, and an absent or empty selection throws the list
// pointer.
int& selectedPoint(Subdivision& node) {
  M_<int>* selection = node.fieldInts();
  if (!selection || selection->count == 0) throw selection;
  return selection->data[0];
}

int cornerIndex(const Subdivision& node, int face, int corner) {
  return node.coordIndex.value.data[4 * face + corner];
}

bool faceUses(const Subdivision& node, int face, int point) {
  for (int k = 0; k < 4; ++k)
    if (cornerIndex(node, face, k) == point) return true;
  return false;
}

// Whole quads of existing points; anything else is reported, naming the node.
bool cageIsSound(const Subdivision& node) {
  // An empty cage passes, since zero indices are whole quads; callers that need a face must test
  // for that themselves.
  const M_<int>& indices = node.coordIndex.value;
  const int points = node.point.value.count;
  const char* fault = nullptr;
  if (indices.count % 4 != 0) fault = "its coordIndex does not hold whole quads";
  for (int i = 0; !fault && i < indices.count; ++i)
    if (indices.data[i] < 0 || indices.data[i] >= points) fault = "its coordIndex names a point it does not have";
  if (!fault) return true;
  const String text = String("The Subdivision ") + node.name + " cannot be edited: " + fault;
  refuseCommand(text.text());
  return false;
}

// The current face inside the faces (the first when there are none).
int clampedCurrentFace(Subdivision& node) {
  // Without faces, last is -1 and the second test brings the result back to 0, which then names no
  // face. The clamped value is also stored in the node.
  const int last = faceCount(node) - 1;
  if (node.currentFace > last) node.currentFace = last;
  if (node.currentFace < 0) node.currentFace = 0;
  return node.currentFace;
}

void rebuildOwnAid(Subdivision& node) {
  node.showAid();
}

void endStep(Subdivision& node) {
  syncCurrentFaceToSelection(node);
  rebuildOwnAid(node);
}

void refreshPanelsAndAid() {
  repaintControlPanels();
  refreshSelectedVisualAid();
}

// How every cage edit ends.
void endEdit(Subdivision& node) {
  // The face is synced before the refresh, so the panels and handles are drawn from the state the
  // edit left behind.
  node.update();
  syncCurrentFaceToSelection(node);
  refreshPanelsAndAid();
  markModified();
}

// Every use of a point in coordIndex replaced by its new index.
void renumberUses(Subdivision& node, const std::vector<int>& newIndex) {
  // The table needs an entry for each index in use; entries of unused points are not read, so they
  // may hold -1.
  for (int& index : node.coordIndex.value) index = newIndex[size_t(index)];
}

void appendQuad(M_<int>& indices, int a, int b, int c, int d) {
  indices.append(a).append(b).append(c).append(d);
}

Vec3<float> plus(const Vec3<float>& a, const Vec3<float>& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}

Vec3<float> minus(const Vec3<float>& a, const Vec3<float>& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// Steps the current face cyclically by step, count - 1 times; every face on the way that uses the
// selected point becomes current, so the last one met is the nearest the other way round.
void scanFacesAtSelectedPoint(Subdivision& node, int step) {
  if (!cageIsSound(node)) return;
  const int faces = faceCount(node);
  if (faces == 0) return;
  // The scan does not stop at the first hit. With 5 faces, start 2 and step 1 it visits 3, 4, 0,
  // 1, so a hit on 1 overrides one on 3 and the nearest face before the start wins. If no other
  // face uses the point, the current face stays.
  const int point = selectedPoint(node);
  const int start = clampedCurrentFace(node);
  for (int k = 1; k < faces; ++k) {
    // The added faces keeps the remainder from being negative: start 1, step -1, k 3 and 5 faces
    // give -2, then 3.
    const int face = ((start + step * k) % faces + faces) % faces;
    if (faceUses(node, face, point)) node.currentFace = face;
  }
  endStep(node);
}

// Face and point are set together before endStep, because the sync there looks in the current face
// first. Otherwise it could jump to an earlier face that shares the point.
void selectFirstPointOfFace(Subdivision& node, int face) {
  node.currentFace = face;
  node.currentCorner = 0;
  selectedPoint(node) = cornerIndex(node, face, 0);
  endStep(node);
}

// The corner j of a face faces the viewer when the screen triangle (corner before, corner after,
// corner j) turns clockwise: the z of its normal is negative.
bool cornerFacesViewer(Vec2<float> before, Vec2<float> after, Vec2<float> corner) {
  // With before (0, 0) and after (1, 0), a corner at (0, -1) gives z = -1 and faces the viewer,
  // while (0, 1) gives 1 and does not. A triangle without area gives 0 and is rejected.
  const float z = (after.x - before.x) * (corner.y - before.y) - (after.y - before.y) * (corner.x - before.x);
  return z < 0;
}

// For each point, the point it merges into (itself when it stays). Points are taken from the last;
// each gathers the later-numbered and earlier-numbered points near it that are neither merged nor
// gathering points themselves.
std::vector<int> coincidentTargets(const M_<Vec3<float>>& points) {
  // Each target is final, so one lookup per index is enough: a gathering point is never merged
  // itself. The price is that chains do not collapse. With x = 0, 0.00008 and 0.00016, point 2
  // gathers point 1, and point 0 stays because its only near neighbour is already merged.
  PlaceGrid grid(kCoincident);
  for (int i = 0; i < points.count; ++i) grid.add(points.data[i], i);
  std::vector<int> target(size_t(points.count));
  std::vector<bool> merged(size_t(points.count), false), gathers(size_t(points.count), false);
  for (int i = 0; i < points.count; ++i) target[size_t(i)] = i;
  for (int i = points.count - 1; i >= 0; --i) {
    if (merged[size_t(i)] || gathers[size_t(i)]) continue;
    grid.forEachNear(points.data[i], [&](int j) {
      if (j == i || merged[size_t(j)] || gathers[size_t(j)]) return;
      merged[size_t(j)] = true;
      target[size_t(j)] = i;
      gathers[size_t(i)] = true;
    });
  }
  return target;
}

Subdivision* selectedSubdivision() {
  return dynamic_cast<Subdivision*>(selectedNodeIfAny());
}

}  // namespace

// ---------------------------------------------------------------------------
// stepping

void nextSubdivisionFace(Subdivision& node) {
  if (!cageIsSound(node) || faceCount(node) == 0) return;
  const int last = faceCount(node) - 1;
  selectFirstPointOfFace(node, node.currentFace + 1 > last ? last : node.currentFace + 1);
}

void previousSubdivisionFace(Subdivision& node) {
  if (!cageIsSound(node) || faceCount(node) == 0) return;
  // Clamping comes before the step: with 3 faces and a stale current face of 9, the start is 2 and
  // the result 1.
  const int face = clampedCurrentFace(node) - 1;
  selectFirstPointOfFace(node, face < 0 ? 0 : face);
}

void previousFaceAtSelectedPoint(Subdivision& node) {
  scanFacesAtSelectedPoint(node, 1);
}

void nextFaceAtSelectedPoint(Subdivision& node) {
  scanFacesAtSelectedPoint(node, -1);
}

// Leaves face and corner as they are when no face uses the point. The current face is tried first
// so that stepping between faces sharing a point is not undone by the search from the start of the
// list.
void syncCurrentFaceToSelection(Subdivision& node) {
  int& point = selectedPoint(node);
  const int points = node.point.value.count;
  // The order of the two clamps matters for an empty point list: the first gives -1, the second
  // makes it 0.
  if (point >= points) point = points - 1;
  if (point < 0) point = 0;
  const int faces = faceCount(node);
  if (node.currentFace >= 0 && node.currentFace < faces) {
    for (int k = 0; k < 4; ++k)
      if (cornerIndex(node, node.currentFace, k) == point) {
        node.currentCorner = k;
        return;
      }
  }
  // The flat position yields both parts: a first use at entry 13 is face 3, corner 1.
  for (int i = 0; i < 4 * faces; ++i)
    if (node.coordIndex.value.data[i] == point) {
      node.currentFace = i / 4;
      node.currentCorner = i % 4;
      return;
    }
}

// ---------------------------------------------------------------------------
// cage edits

void compactSubdivisionPoints(Subdivision& node) {
  // Requires indices already known to be in range. The first pass marks used points with 0 and
  // leaves the others at -1; the second replaces the marks by final numbers. With 5 points and
  // point 1 unused, the table becomes 0, -1, 1, 2, 3.
  M_<Vec3<float>>& points = node.point.value;
  std::vector<int> newIndex(size_t(points.count), -1);
  for (int index : node.coordIndex.value) newIndex[size_t(index)] = 0;
  int used = 0;
  for (int i = 0; i < points.count; ++i) {
    if (newIndex[size_t(i)] < 0) continue;
    newIndex[size_t(i)] = used;
    // Moving points within the same list is possible because used never exceeds i, so no point is
    // overwritten before it is read.
    points.data[used++] = points.data[i];
  }
  points.resize(used);
  renumberUses(node, newIndex);
}

void deleteCurrentSubdivisionFace(Subdivision& node) {
  if (!cageIsSound(node) || node.coordIndex.value.count == 0) return;
  const int face = clampedCurrentFace(node);
  // The face must go before the compaction, which decides from the remaining indices which points
  // are still used.
  node.coordIndex.value.eraseRange(4 * face, 4);
  compactSubdivisionPoints(node);
  node.update();
  // Compares with the polygon list, so it has to follow the update. Deleting the last of 3 faces
  // leaves current face 2 against a count of 2, and it steps back to 1; at 0 it stays.
  if (node.currentFace >= node.polygons.count && node.currentFace > 0) --node.currentFace;
  markModified();
  if (Art* part = asPart(node.part.value.get()); part && part->model) {
    markModelChanged(*part->model);
    part->model->meshDirty = true;
  }
  endEdit(node);
}

void extrudeSubdivisionEdge(Subdivision& node) {
  if (!cageIsSound(node) || node.coordIndex.value.count == 0) return;
  const int face = clampedCurrentFace(node);
  // The mask keeps the corner within 0 to 3. The edge runs from this corner f to the next one g,
  // and m is the corner before f.
  const int c = node.currentCorner & 3;
  const int f = cornerIndex(node, face, c);
  const int g = cornerIndex(node, face, (c + 1) % 4);
  const int m = cornerIndex(node, face, (c + 3) % 4);
  M_<Vec3<float>>& points = node.point.value;
  const Vec3<float> d = minus(points.data[f], points.data[m]);
  const int n = points.count;
  // Both positions are computed before the list grows. With m (0, 1), f (0, 0) and g (1, 0), d is
  // (0, -1), so the new points lie at (0, -1) and (1, -1).
  const Vec3<float> n0 = plus(points.data[f], d), n1 = plus(points.data[g], d);
  points.append(n0).append(n1);
  // The old face runs along the edge from f to g and the new one from g to f, which gives both the
  // same winding.
  appendQuad(node.coordIndex.value, n, n + 1, g, f);
  node.update();
  endEdit(node);
}

void extrudeSubdivisionFace(Subdivision& node) {
  if (!cageIsSound(node) || node.coordIndex.value.count == 0) return;
  const int face = clampedCurrentFace(node);
  // The old corners are saved because the loop below overwrites the face's own indices. For
  // corners 0 to 3 and n = 8, the first side face is 0, 1, 9, 8 and the current face becomes 8, 9,
  // 10, 11.
  int q[4];
  for (int k = 0; k < 4; ++k) q[k] = cornerIndex(node, face, k);
  M_<Vec3<float>>& points = node.point.value;
  const int n = points.count;
  M_<int>& indices = node.coordIndex.value;
  for (int k = 0; k < 4; ++k) appendQuad(indices, q[k], q[(k + 1) % 4], n + (k + 1) % 4, n + k);
  for (int k = 0; k < 4; ++k) {
    const Vec3<float> copy = points.data[q[k]];
    points.append(copy);
    indices.data[4 * face + k] = n + k;
  }
  endEdit(node);
}

int findSubdivisionWeldTarget(Subdivision& node) {
  if (!cageIsSound(node) || !asPart(node.part.value.get())) return -1;
  const M_<Vec3<float>>& points = node.point.value;
  const int selected = selectedPoint(node);
  if (selected < 0 || selected >= points.count) return -1;
  std::vector<Vec2<float>> screen(size_t(points.count));
  // Distances are compared on the screen, so a point far off in depth can still be the nearest.
  for (int i = 0; i < points.count; ++i) screen[size_t(i)] = projectPoint(points.data[i], perspectiveView);
  const Vec2<float> from = screen[size_t(selected)];
  float best = 10000000.0f;
  int found = -1;
  for (int face = faceCount(node) - 1; face >= 0; --face) {
    for (int j = 0; j < 4; ++j) {
      const int point = cornerIndex(node, face, j);
      if (point == selected) continue;
      const Vec2<float> before = screen[size_t(cornerIndex(node, face, (j + 3) % 4))];
      const Vec2<float> after = screen[size_t(cornerIndex(node, face, (j + 1) % 4))];
      const Vec2<float> at = screen[size_t(point)];
      if (!cornerFacesViewer(before, after, at)) continue;
      const float distance = std::hypot(at.x - from.x, at.y - from.y);
      // The strict comparison lets the first candidate win a tie, which is the one in the
      // highest-numbered face.
      if (distance < best) {
        best = distance;
        found = point;
      }
    }
  }
  return found;
}

void weldSelectedSubdivisionPoint(Subdivision& node) {
  const int target = findSubdivisionWeldTarget(node);
  if (target < 0) return;
  const int selected = selectedPoint(node);
  // A quad that held both points keeps its four entries with one repeated: 4, 5, 6, 7 with 5
  // welded to 6 becomes 4, 6, 6, 7. The selected point then has no uses left, and the compaction
  // drops it.
  for (int& index : node.coordIndex.value)
    if (index == selected) index = target;
  node.update();
  compactSubdivisionPoints(node);
  endEdit(node);
}

void weldCoincidentSubdivisionPoints(Subdivision& node) {
  if (!cageIsSound(node)) return;
  const std::vector<int> target = coincidentTargets(node.point.value);
  renumberUses(node, target);
  compactSubdivisionPoints(node);
  endEdit(node);
}

void cutSubdivisionAtSelectedX(Subdivision& node) {
  if (!cageIsSound(node)) return;
  const int selected = selectedPoint(node);
  const M_<Vec3<float>>& points = node.point.value;
  if (selected < 0 || selected >= points.count) return;
  const float x = points.data[selected].x;
  M_<int> kept;
  for (int face = 0; face < faceCount(node); ++face) {
    bool allAtOrLeft = true;
    // Faces crossing the line are kept whole, not split; one corner beyond x is enough to keep a
    // face.
    for (int k = 0; k < 4; ++k) allAtOrLeft &= points.data[cornerIndex(node, face, k)].x <= x;
    if (!allAtOrLeft)
      appendQuad(kept, cornerIndex(node, face, 0), cornerIndex(node, face, 1), cornerIndex(node, face, 2),
                 cornerIndex(node, face, 3));
  }
  node.coordIndex.value = kept;
  compactSubdivisionPoints(node);
  // The polygon list follows coordIndex; nothing else of the node is regenerated.
  node.update();
  refreshPanelsAndAid();
  markModified();
}

void mirrorSubdivision(Subdivision& node) {
  if (!cageIsSound(node)) return;
  M_<Vec3<float>>& points = node.point.value;
  const int n = points.count;
  for (int i = 0; i < n; ++i) {
    // Point i gets its mirror at n + i. Points on x = 0 are doubled too, and
    // weldCoincidentSubdivisionPoints can join those pairs.
    const Vec3<float> p = points.data[i];
    points.append(Vec3<float>{-p.x, p.y, p.z});
  }
  M_<int>& indices = node.coordIndex.value;
  // Taken before the loops, since faceCount grows with each quad appended. This function fills the
  // polygon list itself instead of calling update.
  const int faces = faceCount(node);
  node.polygons.resize(0);
  for (int face = 0; face < faces; ++face) node.polygons.append(PolyIndex{4 * face, 4});
  for (int face = 0; face < faces; ++face) {
    node.polygons.append(PolyIndex{indices.count, 4});
    // Reversing the corners makes up for the flip in x: face 0, 1, 2, 3 with n = 4 becomes 7, 6,
    // 5, 4.
    appendQuad(indices, cornerIndex(node, face, 3) + n, cornerIndex(node, face, 2) + n,
               cornerIndex(node, face, 1) + n, cornerIndex(node, face, 0) + n);
  }
  refreshPanelsAndAid();
  markModified();
}

// ---------------------------------------------------------------------------
// the keys

bool runSubdivisionCommand(const char* name) {
  Subdivision* node = selectedSubdivision();
  if (!node) return false;
  static const struct {
    const char* name;
    void (*run)(Subdivision&);
  } commands[] = {
      {"selectNextSubdivisionFace", nextSubdivisionFace},
      {"selectPreviousSubdivisionFace", previousSubdivisionFace},
      {"selectNextSubdivisionFaceAtPoint", nextFaceAtSelectedPoint},
      {"selectPreviousSubdivisionFaceAtPoint", previousFaceAtSelectedPoint},
      {"deleteSubdivisionFace", deleteCurrentSubdivisionFace},
      {"mirrorSubdivisionFace", extrudeSubdivisionEdge},
      {"extrudeSubdivisionFace", extrudeSubdivisionFace},
      {"joinSubdivisionPoints", weldSelectedSubdivisionPoint},
      {"joinCloseSubdivisionPoints", weldCoincidentSubdivisionPoints},
      {"cutSubdivisionAtSelectedX", cutSubdivisionAtSelectedX},
      {"mirrorSubdivision", mirrorSubdivision},
  };
  // The result tells only that the name was found; a command that refused the cage or changed
  // nothing still gives true. The names do not always match the functions: mirrorSubdivisionFace
  // runs the edge extrusion.
  for (const auto& command : commands)
    if (std::strcmp(command.name, name) == 0) {
      command.run(*node);
      return true;
    }
  return false;
}
