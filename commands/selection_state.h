#pragma once

// What the editor's commands act on: the selection lists beside core's (core/global_lists.h:
// selectedControlPoints, selectedVertices, sceneTreeRows), the part and build remembered for
// editing, the node being dragged and the rubber-band rectangle; the refusals a command shows when
// the selection does not fit it; and the reset of the transient edit state.

#include "commands/command_state.h"
#include "core/array.h"
#include "core/ptr.h"
#include "core/values.h"
#include "core/vertex_index.h"
#include "view/geometry_2d.h"  // selectionRectangle
#include "view/control_point_selection.h"  // the selection lists and clearControlPointSelection
#include "view/hover_state.h"  // dragTarget, selectedControlPointStarts, currentControlPoint

class Art;
class Node;
class Quiltex;

// Objects chosen in select-object mode: selectedObjects (view/hover_state.h).
// The part remembered for mesh editing and the build remembered for modelling mode; either may
// have left the tree since, so every use looks for its row first.
inline auto& editedArt = g_commandMemory.editedArt;  // its design name
inline auto& editedBuild = g_commandMemory.editedBuild;  // its design name



// The creation tools that stay armed between clicks. Each tool sets its flag when armed (the
// delete-line tool is armed while its own state, view/line_deletion_state.h, is not 0);
// clearEditState disarms them all.
struct ArmedTools {
  bool insertControlLine = false;  // also the cut-patches tool
  bool nurbsLineClicks = false;
  bool drawnStroke = false;
  int addBoneArmed = 0;
  bool addBoneSecond = false;
  // The sphere and box tools: the step their next click makes (0: not armed); the build the sphere, box
  // or lathe tool places (the lathe tool's step is its node's state, nodes/creation_tools.h), its
  // mirror twin once made, and the part it is for.
  int sphereStep = 0;
  int boxStep = 0;
  Ptr<Node> placedBuild;
  Ptr<Node> placedTwin;
  Ptr<Node> placedPart;
  // The NURBS line tool (nurbsLineClicks; its model and line are its node's): whether the line was
  // closed or ended (further clicks add nothing to it).
  bool lineFinished = false;
  // The world point the pointer is moved onto after a placing click (the handle dragged next).
  bool pointerTargetSet = false;
  Vec3<float> pointerTarget{0, 0, 0};
  bool any() const;
};
extern ArmedTools armedTools;

// ---- refusals: a message box with the information icon; nothing changes

void msgPartMustBeSelected();
void msgWhitePartMustBeSelected();
void msgImmediatePartMustBeSelected();
void msgPartMustBeCopied();
void msgPartOrToolNodeMustBeSelected();
void msgCenterJointWithoutPart();
void msgPartOrModelMustBeSelected();
// Shows a refusal of the command's own.
void refuseCommand(const char* text);

// ---- choosing what a command acts on

// Chooses the part that mesh editing acts on: the selected part, else the remembered one while
// it is still in the tree, else the first part of the target model, else the remembered build,
// else the first part of the tree; selects its row and shows it.
void selectArtForMeshEditing();
// Chooses the build that modelling mode edits: a build with a primary patch, preferring the
// selection, then the remembered build of the same model, then the first of that model, then
// the remembered build anywhere, then the first of the tree.
void selectBuildForModelling();

// After an edit of the selected part: its model's build cycle, the panel, the modified mark.
void updateSelectedPartModel();
// The same, dropping the control-point selection and without the modified mark.
void updateSelectedModelDropSelection();
// Flags every model of the tree as changed.
void markAllModelsChanged();

// ---- resetting the edit state

// Ends the drag, the previews and the rectangle, and disarms every creation tool; true when a
// tool was armed.
bool clearEditState();
// Keeps the selection when it already holds the model's selected vertex of the part.
void clearSelectionUnlessVertexSelected(Art* part, int selectedVertex);

// ---- the rubber-band rectangle

// The rectangle itself, its normal form and the strict test: view/geometry_2d.h (selectionRectangle).
