#pragma once

#include "core/values.h"

class Art;
class CopyPart;
class InsideOutPart;
class NurbsTrack;

// The poly-mesh commands the keys, the poly-edit menu and the tool bars run; each acts on the part
// selected in the scene tree and its model's poly-edit selection (modelling/poly_edit.h).

// ---- joining vertices (J, Ctrl J, Alt J, Alt M)
void joinVertexKeepDestColor();
void joinVertexKeepBothColors();
void joinVertexKeepSourceColor();
void moveVertex();

// ---- stepping the poly-edit selection (F3 to F8, Alt F, Alt Num 0)
void selectPreviousVertex();
void selectNextVertex();
void selectPreviousTriangle();
void selectNextTriangle();
void selectPreviousCorner();
void selectNextCorner();
void findThinTriangle();
void centreViewOnSelection();

// ---- the selected vertex (B, P, Alt X, F, Ctrl or Alt with Num 2 3 4 6 8 9, U, I)
void breakVertexJoin();
void projectVertexOntoSurface();
void setVertexXToZero();
void mirrorCopiedVertex();
void nudgeVertex();
void swapVertexOrderBackward();
void swapVertexOrderForward();

// ---- triangles (Alt L, menu entries, M, Alt D, Q, Y, S)
void deleteLayeredTriangles();
void deleteAllTrianglesInPart();
void flipPartTriangles();
void immediateTriangleForSelectedPart();
// The morphs of the Anim shown in the control panel give up the selected points of the selected part
// (modelling/morph_channel_commands.cpp); nothing without a shown Anim.
void morpherChannelsForSelectedPoints();
void mirrorTriangleImmediate();
void swapDivide();
void quickTriangle();
void dropSelectedTriangleFromSelection();
// Splits the selected edge at its midpoint (the triangle across it too). Without a part selected it
// refuses in poly-edit mode and does nothing in the other modes, where S is held for a pan.
void splitTriangleImmediate();

// ---- corner colours (Ctrl H, Alt C, Alt B, Ctrl = and -, Ctrl [ ] ; ' . /, menu entries)
void recolourSelectedPartCorners();
void recolourCornersInAllParts();
void paintImmediatePart();
void joinMatchingColors();
void breakCornerColor();
void brightenVertexColor();
void darkenVertexColor();
void stepCornerColorChannel();

// ---- ownership and rebuilds (menu entries, F9, Alt R)
void pasteOwnershipToVertex();
void pasteOwnershipToPart();
void doBuild();
void resetRotationsOrRegion();
// Every model of the open scene, in groups and PROTO bodies too, runs its build cycle and rebuilds
// its render mesh.
void runAllModelBuildCycles();

// ---- close vertices (menu entries, Shift J, tool bar, Ctrl F5)
void pasteOwnershipToCloseVertices();
void transferCloseVerticesJoin();
void joinCloseVerticesMacro();
void joinPatchEdgeVertices();

// ---- corner and triangle colours (C, K), stepping around the vertex (E, W), Ctrl B
// C on a part pastes the palette colour into the selected corner (a Stem's own map point for a
// generated part); on a strand or hair it duplicates the strand into its locks; on a lock in the
// region mode it adds a border point.
void colorVertex();
void pasteColorToTriangle();
void selectNextTriangleAtVertex();
void selectPreviousTriangleAtVertex();
// The scene's background and 3D font colours, each channel c of their 8-bit form becoming 255 - c.
void invertBackgroundColor();

// ---- deletions (Shift L, R, U, D, menu "vertex", Delete)
// The triangles of the selected part whose three corners all lie (in world space) on that side of
// the selected vertex, 0.0001 beyond it; Shift L on a Subdivision cuts it at its selected point.
void deleteTrianglesLeftOfCoord();
void deleteTrianglesRightOfCoord();
void deleteTrianglesUpFromCoord();
void deleteTrianglesDownFromCoord();
void deleteVertex();
// Every triangle, in any part, that has a corner on the part's vertex goes, with the vertices no
// other triangle uses; the walk stops once the vertex itself has gone.
void deleteTrianglesUsingVertex(Art& part, int vertex);
// The Delete key: by the selected node's class, its selected triangle, point, handle, face or key.
void deleteTriangle();
// The triangle multi-selection (emptied afterwards) when there is one, else the holder's triangle;
// with refresh the refreshed part's model rebuilds.
void deleteTriangles(Art* holder, Art& refreshed, int triangle, bool refresh);
// Deletes point v of the track: a point two curve segments share merges them, an inner point of a
// segment of more than three points goes; the selection indices stay inside their lists.
void deleteStemVertex(NurbsTrack& track, int v);

// ---- part pastes and mirrors (the "paste" menu, Shift X, Shift Y, the tool bar's "mirror part")
void pastePart();
void pastePartMirrorX();
void pastePartMirrorY();
void pastePartMirrorZ();
void pastePartPolyMapMirrorX();
void pasteAddPart();
void addPartMirrorX();
void addPartMirrorY();
void addPartMirrorZ();
void copyAndPasteMirroredPart();
// The copy operations: the receiver gains (add) or takes (replace) a copy of the source processed by
// the copier's flags; the patch-bound forms carry each vertex's patch binding, mirrored.
void addPartGeometry(CopyPart& copy, Art& source, Art& receiver);
void replaceWithPartCopy(CopyPart& copy, Art& source, Art& receiver);
void addMirroredPatchCopy(CopyPart& copy, Art& receiver);
void copyMirroredToPartner(CopyPart& copy, Art& selected, Art& partner);
// The inside-out copy of the tool's part added to (or, without the tool's add, put in place of) the
// destination's geometry.
void addInsideOutCopy(InsideOutPart& tool, CopyPart& copy, Art& destination);
// InsideOutPart's ok: the inside-out copy made with a copier of its own, a failure logged.
void addInsideOutCopyWithNewCopier(InsideOutPart& tool, Art& destination);
// Each vertex bound to a patch with a mirror partner moves to the partner; the others take u = 1 - u.
void mirrorPatchUV(Art& part);

// ---- poly maps (the scene tree's menu of ImmediatePart, Part and Stem rows)
enum class PolyMapLayout { mercatorToNorthPole, mercatorToSouthPole, northPoleToMercator, southPoleToMercator, poleToPole };
Vec2<float> convertPolyMapPoint(PolyMapLayout layout, Vec2<float> p);
// The selected ImmediatePart's points converted, z set to 0, its model rebuilt.
void convertPolyMap(PolyMapLayout layout);
void copyColorToPolyMap();
void storeGeneratedPolyMap();
void pasteToPolyMap();
void mirrorPolyMapCoords();
void addMirrorHalfPolyMap();
void deletePolyMap();
void deleteMirrorPolyMap();
