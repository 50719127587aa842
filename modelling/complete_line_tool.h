#pragma once

// The complete line tool's apply: the chain of Insert records in cutInsertTool (model/line_plan.h)
// either cuts every patch it crosses into two along the line, or puts a new control line, parallel to
// the picked one, through every patch it crosses. The Done buttons of CutComplete and InsertComplete
// run it.

#include "core/array.h"
#include "core/ptr.h"
#include "model/line_plan.h"

class Node;
class NurbsPatch;
class Quiltex;

// A patch an operation created or changed, with the side it was touched on; every listed patch gets
// a Stem and its triangles at the end.
struct MirrorPatch {
  NurbsPatch* patch = nullptr;  // not owned
  bool side = true;
};

// Done of either option node: nothing without pending records; the chain is flipped back onto the
// primary side, and with a NurbsPatch selected the cut or the insert runs on its model, which then
// builds again. A cut without continue takes only the anchor record.
void completeRowColumnCutInsert();

// Appends (patch, side) unless the patch is listed already.
void addTouchedPatch(M_<MirrorPatch>& touched, NurbsPatch* patch, bool side);

// [SECTION] Cutting

// Cuts the patch of record k at the joint next to its line, unless the line is a patch edge there
// (false); touchPieces also lists the patch and its new piece in touched.
bool cutPatchAtRecord(M_<Insert>& list, int k, Quiltex& model, M_<MirrorPatch>& touched, bool touchPieces);
// After cuts: the selection emptied, the scene refreshed, the twins linked, the cage table and the
// model's build renewed, and every touched patch (last first) given its Stem and triangles.
void relinkAndTessellateTouched(Quiltex& model, M_<MirrorPatch>& touched);
// Cuts every record's patch at the joint next to its line (skipping a line that is already a patch
// edge); mirrored patches are cut on both halves and the pieces paired as twins. Records inserted by
// the retargeting are visited too.
void cutAlongInserts(M_<Insert>& list, Quiltex& model, M_<MirrorPatch>& touched);
// After patch was split at column (row) g into piece (indices 0 .. g) and patch (the rest): the
// records naming patch name the piece they now lie in, with indices relative to it; a row record
// spanning the cut becomes two.
void retargetInsertsAfterColumnSplit(M_<Insert>& list, NurbsPatch& patch, NurbsPatch& piece, int g, int line);
void retargetInsertsAfterRowSplit(M_<Insert>& list, NurbsPatch& patch, NurbsPatch& piece, int g, int line);
// After the patch was reversed in u: its records, and the ends that lie on it, are mirrored.
void mirrorInsertsOfPatch(M_<Insert>& list, NurbsPatch& patch);
// Gives the points along the cut lines (the active records on patch edges) new shared control points,
// so that the two sides of the cut no longer share them.
void unstitchCutLines(M_<Insert>& list, Quiltex& model);
// Point i of the patch gets a new shared control point with its position and weight.
void unstitchControlPoint(int i, NurbsPatch& patch, M_<Vec3<float>>& cp, M_<float>& cw);
// The cross index at which a walk along a record ends: value rounded up to the joint, except at a
// chain end on the odd centre column of a patch that is its own mirror image (a row line's from or
// to there stays on the centre).
int chainWalkEnd(const Insert& record, int value, bool chainEnd);

// [SECTION] Inserting

// The split phase: patches of chained records are cut at the joint next to the line (as the cut
// does). True when a patch was split.
bool splitForInserts(Quiltex& model, M_<MirrorPatch>& touched, M_<Insert>& list);
// The insertion: two control lines per record, welded along the chain.
void insertCompleteLines(Quiltex& model, M_<MirrorPatch>& touched, M_<Insert>& list);
// The two control lines of one record into its own patch (and its mirror half).
void insertControlLinePair(Insert record, M_<Insert>& list);
// After two lines went in at index c of the patch: the list's later lines on it move up by 2.
void shiftInsertsAfterInsert(M_<Insert>& list, NurbsPatch* patch, bool alongColumn, int c);
// Whether record k is part of a chain: it goes on into the next record (joinsNext), the record before
// goes on into it, or the chain closes on itself (closedLoop). Inactive records are in no chain.
bool isChainedInsert(const M_<Insert>& list, int k);
// Whether the record lies on a patch edge at the mirror seam while the pick was snapped there: a
// column line 0 or u count - 2.
bool isSnappedAtSeam(const Insert& record);

// [SECTION] Insertion strips

// Where the strips go: the build list that holds the selected patch (the model's when it has none
// of its own), and for mirror strips its twin's list.
struct StripLists {
  M_<Ptr<Node>>* list = nullptr;
  M_<Ptr<Node>>* mirrorList = nullptr;
};
StripLists stripListsOf(Quiltex& model, NurbsPatch& selected);
// The chain from record i on (the records joined to it, all active): its patches, already cut at the
// joint next to the line, end at a new line of points between the old joint line and the picked
// line, and one strip patch, three points wide and one column per point along the chain, carries
// the new lines through all of them: an edge row on the old joint line (sharing its control points
// with the pieces beyond), the new tangent line and the patches' new edge (shared with them). On
// mirrored patches a mirror strip is built at once: where it meets the strip on the mirror plane the
// two become one strip that is its own mirror image, otherwise they are twins named "r_shaft" and
// "l_shaft". A chain that comes round to its start shares the first column with its last. Returns
// the index of the chain's last record.
int buildChainStrips(Quiltex& model, M_<MirrorPatch>& touched, const StripLists& lists, M_<Insert>& list, int i);
// The seam strip for record i snapped at the mirror seam, and for the records joined to it along the
// seam: three columns wide, one row per seam point; the patch's seam points take one outer column,
// their mirror images the other, and all three start where the seam points were. Returns the index
// of the last record it covered.
int buildSeamStrip(Quiltex& model, M_<MirrorPatch>& touched, const StripLists& lists, M_<Insert>& list, int i);
// A strip's net is complete: dim (u, v), every weight 1, quadratic Bezier-spline knots of both
// counts, the weighted points from the design points, flagged to regenerate.
void finishStrip(NurbsPatch& strip, int uCount, int vCount);
