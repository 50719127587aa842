#pragma once

// The chain of a control line inserted or cut across the cage: one Insert record per patch segment
// the line crosses, kept in cutInsertTool while the insert and cut tools follow the mouse. This file
// holds the records, the tool state and the chain's own list operations (mirror flip, reversal, the
// choice between the two chains of a pick, loop detection); the walk that follows a line across the
// cage is model/line_plan_walk's.

#include <functional>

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

// One pending line segment on one patch (a cut or an inserted control line). Two records are the
// same record when patch, line, alongColumn, t, pickSide, from and to are equal.
struct Insert {
  NurbsPatch* patch = nullptr;  // not owned
  // The picked line: a column when alongColumn is set, else a row; the new line lies between line
  // and line + 1.
  int line = 0;
  bool alongColumn = false;  // also spelt column
  // The new line's place between line (0) and line + 1 (1).
  float t = 0;
  bool pickSide = false;  // t was turned round (also spelt flipped)
  // The segment's far end is a point of endPatch, where the chain goes on.
  bool joinsNext = false;
  bool ascending = false;
  // The record takes part in the operation and in the preview.
  bool active = true;  // also spelt pending
  // The rows (column line) or columns (row line) the record covers, in walking order.
  int from = 0;
  int to = 0;
  // The record starts a line: where the user picked it, or where the line turned at the mouse.
  bool seed = false;
  // On the seed of a turn at a patch border: the face at which the line turned, its edges (the one
  // the turning record runs along, the one two further on, the picked one) and the seed's first
  // point (a point index the mirror flip mirrors like a column).
  int turnFace = -1;
  int entryEdge = 0;
  int farEdge = 0;
  int pickedEdge = 0;
  int seedPoint = 0;
  // Where the walk carried the line on from this record: the patch it entered and the entry point.
  NurbsPatch* endPatch = nullptr;  // not owned
  int endColumn = 0;
  int endRow = 0;
  // On a seed made by a turn: the turning record's patch (inside a patch) or the patch found beyond
  // the turn face, and the column and row of the grid point where the line turned.
  NurbsPatch* otherPatch = nullptr;  // not owned
  int turnColumn = 0;
  int turnRow = 0;
  bool anchor = false;  // the record the user picked (also spelt firstPick)
  // On the seed of a turn at a patch border: the points of other patches tied to the face's centre.
  M_<Extra> extras;
};

// The complete line tool's state (also spelt g_lineInsertDrag), shared with the 3D view.
struct CompleteLineState {
  // 0 inactive; 1 started, nothing picked; 2 to 4 the view's picking states.
  int mode = 0;
  M_<Insert> pending;
  M_<Insert> alternative;  // the chain from the pick in the other direction
  // The copies a click takes; the view restores from them.
  M_<Insert> savedPending;
  M_<Insert> savedAlternative;
  // The first record a turn at the mouse may turn (the start index), and its saved copy.
  int startIndex = 0;
  int savedStartIndex = 0;
  bool savedMirrorSide = false;
  M_<Insert> previewPlan;
  M_<Insert> previewSecond;
  // The pick lay next to the mirror centre with t below 0.25 and was snapped to t = 0.
  bool snappedToCentre = false;
  // Clear: the pending chain is mirrored and is flipped back before it is applied.
  bool onPrimarySide = true;
  int highlightFrom = 0;
  int highlighting = 0;
  int anchorIndex = 0;
  // The handle line set's counts after the model cage; the preview is appended after them.
  int cageCoordCount = 0;
  int cageIndexCount = 0;
  bool closedLoop = false;
  bool ringClosed = false;
  bool cutMode = false;
  bool mirrorSide = false;  // the picked edge lies on the negative x side
  M_<Vec2<int>> pickedEdges;  // (face group start, edge number)
  // The line under the cursor: its patch, direction, t, the point where the pick lies, and whether
  // the chain runs on past it (also mouseSide: the mouse lies past the picked edge along the line).
  NurbsPatch* hoverPatch = nullptr;
  int hoverPoint = 0;
  bool hoverAlongColumn = false;
  float hoverT = 0;
  bool hoverAscending = false;
  bool success = false;
  Matrix viewMatrix;

  // anchorIndex := the first record of pending with anchor set (unchanged when there is none).
  void findAnchor();
  // anchorIndex := count - 1 - anchorIndex, then findAnchor.
  void reverseAnchor();
  // Empties both chains and every flag a pick set; the tool goes idle (the cage counts stay).
  void clear();
  // Empties the chains and their saved copies (the tool stays armed).
  void dropChains();
  // The plan, its second list, the start index and the mirror side flag become their saved copies.
  void restoreSavedPlan();
};
extern CompleteLineState cutInsertTool;

// Whether the plan, searched last first, holds a record of the same patch, line, column, t,
// flipped, from and to.
bool findInsertRecord(const M_<Insert>& plan, const Insert& record);
// Turns the chain round: the records end for end, each with from and to exchanged and its direction
// inverted (also spelt reverseLinePlan).
void reverseInsertList(M_<Insert>& plan);
// The sum of |to - from| over the records.
int insertListSpan(const M_<Insert>& plan);
// The chain as it lies on the other mirror half, last record first: a partner's records move to the
// partner; on a patch that is its own mirror image columns mirror (c -> n - 2 - c for lines,
// n - 1 - c for points) and t of a column line becomes 1 - t.
void mirrorPendingInserts(M_<Insert>& plan);
// Joins pending and alternative (both holding records) into one chain in pending that runs through
// the picked patch once; ascending and line are the first pending record's, vCount its patch's v
// count. The caller empties alternative.
void chooseInsertChain(bool ascending, int line, int vCount, CompleteLineState& state);
// Marks every record active, then looks from the last record down for one that crosses an earlier
// record on the same patch (stopping at a record that joins the next): only the records between the
// crossings stay active, split at the crossing points. Sets closedLoop when it finds one. This is the
// plan's consolidation after every pick that yields more than one record (also spelt
// consolidateLinePlan; a record's active flag is its pending flag, closedLoop the flag the pick clears).
bool detectInsertLoop(CompleteLineState& state);
bool closeInsertLoopAt(int a, CompleteLineState& state);
// Record index + 1 = count on a self-mirrored patch whose odd centre column is the row line's to.
bool endsOnMirrorCentre(const Insert& record, int index, int count);
// With closedLoop set: record index is active and the last active one of its run.
bool isLastOfClosedLoop(int index, const M_<Insert>& plan, const CompleteLineState& state);
// Whether the plan's last record is a row line ending on the centre column of a mirrored patch that
// is its own mirror image (no partner), unless it is the only record and starts there too on an odd
// centre column.
bool isLastInsertOnMirrorCentre(const M_<Insert>& plan);
// The mouse (view x, y) against the picked cell's first piece of the new line under the view
// matrix: crossing the picked edge along the line turns the plan round (once each way). True when
// the tool may go on extending: at once for a pick on the patch's border across the line, a flip that
// would leave the patch, or a degenerate piece; otherwise when the mouse lies farther than five pick
// tolerances from the piece's start. An empty plan gives false. toScreen, when given, takes a point
// already carried by the view matrix to the screen as the mouse was (the perspective view divides by
// the depth); without it the view's x and y are the screen's.
bool updateLinePlanForMouse(CompleteLineState& state, Vec2<float> mouse, const Matrix& view, float tolerance,
                            const std::function<Vec2<float>(const Vec3<float>&)>& toScreen = {});
