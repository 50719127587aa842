#pragma once

// The model's cage display (model/cage_display.cpp): while a model's control cage is shown, its
// patches and its cage table fill the aid scene's cage line set (handed in as CageLineArrays), the
// screen positions used for picking, the front-facing flags of the backface mode, the face outlines,
// the cage faces as a coloured mesh and the iso-curves along the cage edges. These are the model's
// operations of these names (Quiltex::refreshCageLines and so on); mode is the scene's edit-mode
// word. The shared state is g_cageDisplay (nurbs/cage_display.h).

#include <initializer_list>

#include "core/array.h"
#include "core/values.h"

class Art;
class NurbsPatch;
class Quiltex;
struct CageLineArrays;

// The caller caches the model-to-view matrix in g_cageDisplay.viewMatrix first. Fills the screen
// positions (and the front-facing or knot-view flags) of the patches that take part: every patch
// while the transform tool picks whole objects, else the primary patch of each NurbsPatch build
// (strands only with the strand-points mode bit).
void updateCageDisplay(Quiltex& model, int mode);
// The ordinary view (also called drawModelCage): one Coordinate entry per cage display index, every
// taking-part patch's net, the linked points and the face outlines; the counters of g_cageDisplay
// take the lengths written.
void refreshCageLines(Quiltex& model, CageLineArrays& lines, int mode);
// The knot-based net view: patch after patch from the patch's offset (g_cageDisplay.patchOffsets),
// then the iso-curves along the cage edges; every colour cyan.
void refreshCageLinesByPatch(Quiltex& model, CageLineArrays& lines, int mode);
// The outline of every face with a corner on a patch whose cage is shown (its slot points green);
// in the backface mode the stretches of flagged corners.
void writeCageFaceLines(Quiltex& model, CageLineArrays& lines, int mode);
// The face outlines of the control-point aid; in the cage-faces mode also the face mesh.
void writeCagePolygons(Quiltex& model, M_<int>& coordIndex, int mode, Art* facePart,
                       const M_<Vec3<float>>& points);
// The display part's mesh becomes the cage faces as triangle fans, each corner a vertex of its own
// at points[its display index], cyan, the faces listed in g_selectedCageFaces red (matched in table
// order, so the list is expected ascending).
void buildCageFaceMesh(Quiltex& model, Art& part, const M_<Vec3<float>>& points);
// Two triangles per flagged quad of g_cageDisplay.flaggedQuads.
void buildFlaggedQuadMesh(Art& part, const M_<Vec3<float>>& points);
// The point of every link blue.
void colourLinkedPoints(Quiltex& model, M_<Color3f>& colors);
// With the patch borders shown: every taking-part patch whose cage is shown gets its outline (first
// row, last column, last row, first column) through its points' cage display indices; in the
// backface mode only the stretches of flagged points.
void writePatchBorders(Quiltex& model, CageLineArrays& lines, int mode);
// One side of a patch (1 the first row, 2 the last column, 3 the last row, 4 the first column; no
// patch or another side colours nothing).
struct PatchEdge {
  NurbsPatch* patch = nullptr;
  int side = 0;
};
// The cage display colour of every point of each edge becomes the colour; the caller rebuilds the
// line set's buffers. Indices past the colour list are left alone (the list belongs to another view).
void colourPatchEdges(std::initializer_list<PatchEdge> edges, const Color3f& colour, M_<Color3f>& colors);
void drawCageEdgeIsoCurves(Quiltex& model, CageLineArrays& lines);
// Whether the slot run at slot (two entries or more) ties an entry of first to another of second:
// e1 and e2 their point indices, tried last first; within one patch e1 is the one nearer to p.
bool findEdgeInFaceSlots(Quiltex& model, int slot, NurbsPatch* first, int p, NurbsPatch* second, int& e1,
                         int& e2);
// Backface mode: flags both entries of every run edge that turns towards the viewer.
void flagFrontFacingCageRuns(Quiltex& model);
