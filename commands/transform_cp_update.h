#pragma once

// What the control-point transform tool does when its transform changes: every selected control
// point re-placed as its start position times the tool's matrix, along the enabled axes, in the patch
// and in the model's shared control points; then the model, the handles and the aids follow.

#include "core/values.h"

class Art;
class NurbsPatch;
class Quiltex;
class RadicalPatch;
class TransformCP;

// The point's start times m, weighted, written along the enabled axes into the patch and the model's
// shared points; the design point then follows the weighted point.
void placeControlPointFromStart(const TransformCP& tool, const Matrix& m, NurbsPatch& patch, int index,
                                const Vec3<float>& start, Quiltex& model);

// While the radical-patch tool is on: each control point it bound to a surface goes back onto its
// surface point at the bound (u, v), less the bound offset, along the enabled axes (last binding
// first; mirror partners follow); then the model's patches are rebuilt unless box modelling is on.
// A binding whose patch or surface is no longer a patch of the model is passed over; lists of
// different lengths throw the shorter one.
void moveSurfaceBoundPoints(const TransformCP& tool, const RadicalPatch& bindings, Quiltex& model);

// The tool's update (TransformCP::update). A selected row outside the scene-tree rows throws the
// rows; a row that is neither a part nor a build, or a build without a model, changes nothing.
void updateTransformCPPoints(TransformCP& tool);
// Every selected control point of a free patch placed as its start times the tool's matrix (mirror
// partners follow); the rest of the update is left to the caller.
void placeSelectedControlPoints(const TransformCP& tool);
// The same for the control points of a part in animation mode: the points move, the model's patches
// regenerate, the part's aid is rebuilt and the moved points are captured for the lever.
void applyTransformCPToPoints(Art& part, TransformCP& tool);
// While the animation lever is the shown aid, the selected control points of the model are keyed as
// morphs of the lever's Anim; the Anim of the open panel is evaluated once more.
void captureMovedPointsForLever(Quiltex& model);
// Fills the hook table's entries of the tool (its update, its start positions, its levers).
void installTransformCPHooks();
