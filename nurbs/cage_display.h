#pragma once

// The shared state of a model's cage display: what the patches of the shown model write for picking
// and for the backface mode beside the cage line set (the line set itself is the aid scene's, handed
// to the writers as CageLineArrays). One instance, g_cageDisplay; the model's cage display
// (model/cage_display.cpp) sizes its lists, the patches' writers (nurbs/control_net_display.cpp)
// fill them.

#include <functional>

#include "core/array.h"
#include "core/control_point.h"
#include "core/values.h"
#include "nurbs/cage_line_writers.h"

class NurbsPatch;

struct CageDisplayState {
  // The model the lists were last filled for (none before the first refresh).
  const void* model = nullptr;
  // The screen position of every cage display index (also spelled g_cageScreenPoints).
  M_<Vec2<float>> screenPoints;
  // Per cage display index: the point belongs to a face turned to the viewer (backface mode), or,
  // in the knot-based net view, to the shown net (also spelled g_cageVisible and g_boxCageMask).
  M_<bool> visible;
  // Per patch of the model: its first Coordinate entry in the views written patch after patch, the
  // knot-based and full net views (g_patchCageOffsets) and the coarse cage view (the coarse-cage
  // index map).
  M_<int> patchOffsets;
  // Four entries per cage quad the cage checks flagged (g_flaggedCageQuads).
  M_<ControlPoint> flaggedQuads;
  // The view matrix the display last projected with (the model's own copy is cageViewMatrix).
  Matrix viewMatrix;
  // The full control-net view (g_showAllControlPoints): every point shown, projected and coloured.
  bool showAllControlPoints = false;
  // The transform tool picks whole objects (its selectObject field): flagged patches show red.
  bool objectsPicked = false;
  // The patch borders are drawn (the "show patch borders mode" toggle; also spelled
  // showPatchBorders). Exclusive with the scene's box-modelling mode bit.
  bool showPatchBorders = false;
  // What the last refresh wrote: coordIndex entries and points.
  int indexCount = 0;
  int pointCount = 0;
};

extern CageDisplayState g_cageDisplay;

// The screen position of a point under the cached view matrix: x and y of p * M, no division.
Vec2<float> projectWithCachedViewMatrix(const Vec3<float>& p);

// The grid lines of a patch the editor offers for picking while showAll is FALSE: the shown points
// are every (row, column) of the two lists. With showAll TRUE every row and column.
struct ShownGrid {
  M_<int> rows;
  M_<int> columns;
};
ShownGrid shownControlPoints(NurbsPatch& patch);

// The grid the last row or line selection covered, for the tools that follow: nU / 2 columns and
// the rows from the selected one on (also spelled g_selectedGridColumns and g_selectedGridRows).
struct SelectedGrid {
  int columns = 0;
  int rows = 0;
};
extern SelectedGrid g_selectedGrid;

// --- a patch's side of the cage display (nurbs/control_net_display.cpp); the NurbsPatch operations
// of these names (NurbsPatch::refreshControlNet and so on) ---

// Composes the patch's matrix from scale, rotation and translation, colours its points and writes the
// net the scene mode (its edit-mode word) asks for.
void refreshControlNet(NurbsPatch& patch, CageLineArrays& lines, int mode);
// Every design point through the patch transform at its display index, then, with the cage shown,
// the net through the shown points. The Visible pair keeps only segments whose two ends are flagged
// front-facing; the All pair (the full view) also colours derived points green and shown ones cyan.
void writeNet(NurbsPatch& patch, CageLineArrays& lines);
void writeVisibleNet(NurbsPatch& patch, CageLineArrays& lines);
void writeNetAll(NurbsPatch& patch, CageLineArrays& lines);
void writeVisibleNetAll(NurbsPatch& patch, CageLineArrays& lines);
// Screen positions of the points offered for picking, under the cached view matrix.
void projectControlPoints(NurbsPatch& patch);
// Backface mode: flags the points of the net's quads that face the viewer.
void flagFrontFacingCage(NurbsPatch& patch);
// One Bezier span of the surface's iso-curve along row line rowLine (column segment segment), or
// along column line columnLine, appended to the line set as one polyline.
void appendRowIsoCurve(NurbsPatch& patch, CageLineArrays& lines, int rowLine, int segment);
void appendColumnIsoCurve(NurbsPatch& patch, CageLineArrays& lines, int columnLine, int segment);

// --- claims and selections of the shown points (nurbs/patch_point_claims.cpp) ---
// An owner table holds one patch per cage display index; a claim writes the patch into the entries of
// its points, and an index past the table throws it.
using PointTest = std::function<bool(const Vec3<float>&)>;
using ScreenTest = std::function<bool(float x, float y)>;
// Sets object (through its set operation) and, with the cage shown, claims every shown point.
void selectAsObject(NurbsPatch& patch, M_<NurbsPatch*>& owners);
void claimShownPoints(NurbsPatch& patch, M_<NurbsPatch*>& owners);
// With the cage shown: the shown points whose design point, as stored, passes the test, by point
// index, row by row from the lowest (none while cage is FALSE).
void forEachShownPointInside(NurbsPatch& patch, const PointTest& inside, const std::function<void(int index)>& action);
// Its loop over the shown grid of a patch of nU columns and its design points, for a test and an
// action seen by the compiler (a loop over many points calls neither through a pointer).
template <class Inside, class Action>
void forEachShownPointPassing(const ShownGrid& shown, int nU, const M_<Vec3<float>>& points, const Inside& inside,
                              const Action& action) {
  for (int r : shown.rows)
    for (int c : shown.columns)
      if (inside(points[unsigned(r * nU + c)])) action(r * nU + c);
}
// With the cage shown: the shown points whose design point, as stored, passes the rectangle test are
// claimed for the patch. A template over the patch and the test, so that the rectangle pick's test is
// seen by the compiler (a model has many points) while the patch class stays only declared here.
template <class Patch, class Inside>
void claimShownPointsInRectangle(Patch& patch, M_<NurbsPatch*>& owners, const Inside& inside) {
  if (!patch.cage.value) return;
  const int first = patch.firstPointIndex;
  forEachShownPointPassing(shownControlPoints(patch), int(patch.dim.value.x), patch.designPoint.value, inside,
                           [&](int index) { owners[unsigned(first + index)] = &patch; });
}
// The knot-based net's pick: the interior nodes of the patch's net (from offset in netPoints) whose
// screen position passes the test claim the points they stand for.
void claimNetNodesInRectangle(NurbsPatch& patch, M_<NurbsPatch*>& owners, const M_<Vec3<float>>& netPoints,
                              int offset, const ScreenTest& inside);
// The points of row line k (or column line k) for the control-line removal; some kinds of row select
// their first point instead and set g_selectedGrid.
void claimRowLine(int k, int nU, int nV, M_<NurbsPatch*>& owners, NurbsPatch& patch, M_<ControlPoint>& selection,
                  M_<Vec3<float>>& starts);
void claimColumnLine(int k, int nU, int nV, NurbsPatch& patch, M_<NurbsPatch*>& owners);
// With the cage shown: the shown points of the rows from row n appended to the selection, each with
// its design point as start position; some kinds set g_selectedGrid.
void selectControlPointRows(int nU, NurbsPatch& patch, int n, int nV, M_<ControlPoint>& selection,
                            M_<Vec3<float>>& starts);
