#pragma once

// Editing a Subdivision's quad cage from the modelling keys: stepping through its faces, deleting,
// extruding an edge or a face, welding points, cutting the cage at the selected point's x and
// mirroring it across x = 0. The selected point is entry 0 of the node's element index list; the
// current face and corner are the node's own.
//
// Every edit first checks the cage: coordIndex must hold whole quads of existing points. A cage that
// does not is reported, naming the node, and nothing changes.

class Subdivision;

// ---- stepping (each ends by rebuilding the node's handles)

// The next face, not past the last; its first point becomes the selected point.
void nextSubdivisionFace(Subdivision& node);
// The face before, not before the first; its first point becomes the selected point.
void previousSubdivisionFace(Subdivision& node);
// The nearest other face before (previous) or after (next) the current one, cyclically, that uses
// the selected point becomes current.
void previousFaceAtSelectedPoint(Subdivision& node);
void nextFaceAtSelectedPoint(Subdivision& node);
// The selected point clamped to the points; the current face keeps it when it uses it (its corner
// becomes the point's place), else the face of the point's first use becomes current.
void syncCurrentFaceToSelection(Subdivision& node);

// ---- cage edits (each ends with the update, the panels and handles refreshed and the scene marked)

// Removes the current face and the points no face uses; the part's model is rebuilt.
void deleteCurrentSubdivisionFace(Subdivision& node);
// A new face across the current corner's edge: its far side is the edge moved by the vector from
// the corner before to the current corner.
void extrudeSubdivisionEdge(Subdivision& node);
// The current face moves onto four new points (copies of its own) joined to the old ones by four
// side faces.
void extrudeSubdivisionFace(Subdivision& node);
// The selected point is replaced by the nearest other front-facing corner on the screen. A node
// without a part, or a point with no candidate, changes nothing.
void weldSelectedSubdivisionPoint(Subdivision& node);
// Points within 0.0001 of each other in x, y and z become one.
void weldCoincidentSubdivisionPoints(Subdivision& node);
// Drops the faces whose points all lie at or left of the selected point's x.
void cutSubdivisionAtSelectedX(Subdivision& node);
// Appends the cage mirrored across x = 0, its faces wound the other way.
void mirrorSubdivision(Subdivision& node);

// Drops the points no face uses, keeping the others' order, and renumbers coordIndex.
void compactSubdivisionPoints(Subdivision& node);
// The point the selected point would be welded to (perspective as the view sets it); -1 when none.
int findSubdivisionWeldTarget(Subdivision& node);

// The subdivision command of that name on the selected scene-tree row; false when the row is not a
// Subdivision or the name is none of these commands.
bool runSubdivisionCommand(const char* name);
