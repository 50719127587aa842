#pragma once

// The complete line tool's apply: the chain of Insert records in cutInsertTool (model/line_plan.h)
// either cuts every patch it crosses into two along the line, or puts a new control line, parallel to
// the picked one, through every patch it crosses. The Done buttons of CutComplete and InsertComplete
// run it.

#include "core/array.h"
#include "model/line_plan.h"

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
