#pragma once

// The plan of a control line inserted or cut across the cage: one Insert record per patch that
// receives the line, kept in the 3D view's edit-drag state while the insert and cut tools follow the
// mouse. This file holds the records, the plan state and the plan's own list operations; the walk
// that follows a line across the cage and the turns at the mouse are not built yet.

#include "core/array.h"
#include "core/values.h"

class NurbsPatch;

// A point of another patch tied to the centre of the cage face at which a line turns from one patch
// into the next.
struct Extra {
  NurbsPatch* patch = nullptr;
  int column = 0;  // point index mod nU
  int row = 0;     // point index / nU
};

// One planned line operation in one patch. Other spellings of the same members: alongColumn
// (column), pickSide (flipped), anchor (seedPoint).
struct Insert {
  NurbsPatch* patch = nullptr;  // not owned
  // The grid line after which the new line goes: a column when column is set, else a row.
  int line = 0;
  bool column = false;
  // The new line's place on the cut edge, from its lower-indexed end; flipped when taken as 1 - t.
  float t = 0;
  bool flipped = false;
  bool seed = false;  // the record starts a line (a first pick or a turn)
  bool ascending = false;
  bool pending = true;
  // The rows (column line) or columns (row line) the record covers, in walking order.
  int from = 0;
  int to = 0;
  // Seed records of a turn at a patch border: the face, its edges and the seed's first point.
  int turnFace = -1;
  int entryEdge = 0;
  int farEdge = 0;
  int pickedEdge = 0;
  int seedPoint = 0;
  NurbsPatch* otherPatch = nullptr;  // not owned
  int turnColumn = 0;
  int turnRow = 0;
  bool firstPick = false;
  M_<Extra> extras;
};

// The plan state of the insert and cut tools (also g_lineInsertDrag).
struct LinePlanState {
  M_<Insert> plan;
  M_<Insert> second;
  int startIndex = 0;
  // The copies every pick starts from.
  M_<Insert> savedPlan;
  M_<Insert> savedSecond;
  int savedStartIndex = 0;
  bool savedMirrorSide = false;
  M_<Insert> previewPlan;
  M_<Insert> previewSecond;
  bool mirrorSide = false;  // the picked edge lies on the negative x side
  M_<Vec2<int>> pickedEdges;  // (face group start, edge number)
  NurbsPatch* pickedPatch = nullptr;
  int pickedPoint = 0;
  bool pickedColumn = false;  // the picked edge joins two columns of one row: the new line is a column
  float pickedT = 0;
  bool pickedFlipped = false;
  int firstPickIndex = 0;
  bool success = false;
  bool mouseSide = false;  // the mouse lies past the picked edge along the new line
  Matrix viewMatrix;
};
extern LinePlanState g_lineInsertDrag;

// Whether the plan, searched last first, holds a record of the same patch, line, column, t,
// flipped, from and to.
bool findInsertRecord(const M_<Insert>& plan, const Insert& record);
// Turns the plan round: the records end for end, each with from and to exchanged and its direction
// inverted.
void reverseLinePlan(M_<Insert>& plan);
// The index of the firstPick record becomes that of the first record of the picked patch marked so;
// after a reversal the kept index is first mirrored (count - 1 - index).
void relocateFirstPickRecord(LinePlanState& state, bool afterReversal);
// Whether the plan's last record is a row line ending on the centre column of a mirrored patch that
// is its own mirror image (no partner).
bool isLastInsertOnMirrorCentre(const M_<Insert>& plan);
// The mouse (view x, y) against the picked cell's first piece of the new line under the view
// matrix: crossing the picked edge along the line turns the plan round (once each way). True when
// the tool may go on extending: at once for a pick on the patch's border across the line, a flip that
// would leave the patch, or a degenerate piece; otherwise when the mouse lies farther than five pick
// tolerances from the piece's start. An empty plan gives false.
bool updateLinePlanForMouse(LinePlanState& state, Vec2<float> mouse, const Matrix& view, float tolerance);
