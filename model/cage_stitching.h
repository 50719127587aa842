#pragma once

// Stitching a model's cage table (model/cage_table.h). Each patch lays its border cells into the
// table as separate faces; where patches meet (the same model control point, or the same place at a
// pole), the cells around a border joint are merged into one face centred on the joint: its corners
// are the cells' corners diagonal to the joint, its edge slots hold the points beside the joint
// (with their twins across the border) and its centre slot the joint and its twins. From then on the
// joint sits at the centroid and the points beside it at the edge midpoints of the coarse cage around
// them, across patch borders as inside a patch.

#include <cmath>

#include "core/array.h"
#include "core/values.h"
#include "model/triangle.h"

// The distance on every axis within which the cage takes two design points for one place.
constexpr float kCageSamePlace = 0.00001f;

inline bool atCagePlace(const Vec3<float>& p, const Vec3<float>& q) {
  return std::fabs(p.x - q.x) < kCageSamePlace && std::fabs(p.y - q.y) < kCageSamePlace &&
         std::fabs(p.z - q.z) < kCageSamePlace;
}

class NurbsPatch;
class Quiltex;

// With two or more faces selected (g_selectedCageFaces): the merge, the replaced faces deleted, then
// the cage refresh (Quiltex::stitchSelectedCageRuns). With fewer nothing changes.
void stitchSelectedCageRuns(Quiltex& model);

// Selects every face that holds a point of the count patches from first on in the model's patch
// list (a face of two of them twice), then stitches them (Quiltex::addCageRunsForPatches).
void addCageRunsForPatches(Quiltex& model, NurbsPatch* first, int count);
// The same without re-deriving the patches, for a caller that rebuilds them itself at once (the
// face selection is emptied and the scene marked changed as the refresh would).
void addCageRunsForPatchesBeforeRebuild(Quiltex& model, NurbsPatch* first, int count);

// A sphere's patch, its seam and both poles closed through shared indices and sharing no point with
// another patch or face, written into its model's cage in stitched form at once: the same faces, in
// the same order, that laying its border faces and stitching them gives (the pole faces, then one
// face per seam joint from the first pole on). False, with nothing written, for a patch whose
// indices do not close that way, whose grid is too small or too large for table entries, or where a
// point off the poles lies at a pole's place (there the stitch's tests by place decide the faces).
bool layStitchedSphereCage(NurbsPatch& patch);

// Selects every face of the table, in table order, and stitches them: the regeneration with the
// model's autoStitch on.
void stitchWholeCage(Quiltex& model);

// The ending of every cage edit (the cage refresh): the face selection emptied, the model's patches
// re-derived from the cage unless box modelling is on, the scene marked changed.
void clearCageSelectionAndRebuild(Quiltex& model);
