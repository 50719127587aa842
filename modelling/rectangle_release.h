#pragma once

// What a rubber band released in the 3D view does: by the modifiers held (or latched on screen, or
// armed by the rectangle tool-bar commands) and the palette face open, it selects or paints
// triangles, picks control points or vertices, or moves them between ownership groups. The control-
// point pick adds to selectedControlPoints, removes from it (Ctrl, or the armed deselect), or takes
// whole builds (the transform tool's selectObject).

#include "core/array.h"

class Art;
class NurbsPatch;
class Quiltex;

// The release with a part selected.
void finishRectangle(Art& part);
// The control-point pick of the model (the release with a build selected, and the press that picks
// the point under the mouse through a small square); normalises the rectangle first.
void pickControlPoints(Quiltex& model);
// The same on a rectangle already normalised.
void pickControlPointsInNormalRectangle(Quiltex& model);

// The patch's cage points that face the viewer (set in the cage display's visible mask) and lie
// inside the rectangle claim their slots of the table.
void tagVisibleCagePointsInRectangle(M_<NurbsPatch*>& table, NurbsPatch& patch);
// Whether some cage point of the patch lies inside the rectangle.
bool patchHasCagePointInRectangle(NurbsPatch& patch);

// The rectangle tool-bar commands: the next rectangle selects (or deselects) control points.
void armRectangleSelect();
void armRectangleUnselect();
