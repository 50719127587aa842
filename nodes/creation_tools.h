#pragma once

// The nodes of the 3D view's creation and tug tools: the NURBS lathe, NURBS line and bone tools, the
// radial tug and the surface binding of the radical-patch tool. Each is one node for the whole run,
// made at start-up (or on first use), never part of a scene and never written. The node panel shows
// its fields while the tool is armed; the commands that arm a tool set its state and the node it
// builds, and a drag of the point the tool made goes through its VisualAid drag. Asked for a
// per-field element index, each throws itself.
//
// The push buttons that end a tool or open the palette are carried out by the command layer
// (OptionAction::endCreationTool, OptionAction::openToolPalette); the tool's own state is cleared
// first, so an unanswered action still leaves it idle.

#include "core/array.h"
#include "core/field.h"
#include "core/on_set_field.h"
#include "core/ptr.h"
#include "core/values.h"
#include "nodes/node_class.h"
#include "nodes/visual_aid.h"

// Binds control points of patches to a surface, so that drags move them over it. Its lists run in
// parallel, one entry per bound point.
class RadicalPatch : public NodeClass<RadicalPatch, Node, NodeTypeId::RadicalPatch, 0, refusesElementIndex> {
 public:
  RadicalPatch();

  bool active = false;
  M_<Vec3<float>> offsets;  // from the control point to its surface point
  M_<Node*> boundPatches;   // the patch of each bound point
  M_<int> pointIndices;     // the point's index in its patch
  M_<Vec2<float>> surfaceParameters;  // (u, v) on the surface
  M_<Node*> surfacePatches;
};

// The radial tug: armed, a vertex or control point drag pulls its neighbours within radius along.
class Radial_Tug : public NodeClass<Radial_Tug, Node, NodeTypeId::Radial_Tug, 1, refusesElementIndex>,
                   public VisualAid {
  void radiusChanged();

 public:
  static constexpr float kSmallestRadius = 0.001f;

  Radial_Tug();

  // A radius of kSmallestRadius or less is stored as kSmallestRadius.
  AfterSet<Radial_Tug, float, Single, &Radial_Tug::radiusChanged> radius{this, 0.2f};
  bool active = false;
};

// The NURBS lathe tool: the lathe it places, its step (0 idle, 1 placing the lathe, 2 choosing the
// axis direction, 3 adding profile points) and the six axis-direction handles offered around the
// lathe: points and the turns that bring a handle's +y onto each direction, in the same order.
class AddLathe : public NodeClass<AddLathe, Node, NodeTypeId::AddLathe, 1, refusesElementIndex>, public VisualAid {
  void donePressed(const bool&);

 public:
  AddLathe();

  // Moves the lathe's grabbed handle: the same point goes to the lathe's own drag.
  void dragHandle(float x, float y, float z) override;

  OnSet<AddLathe, bool, Single, &AddLathe::donePressed> done{this};

  Ptr<Node> lathe;
  int state = 0;
  M_<Vec3<float>> handlePoints;
  M_<Rotation> handleOrientations;
};

// The NURBS line tool: the model and the NurbsLine it clicks (counted), and its state (0 idle,
// 1 armed). Its drag moves the line's selected point and the twin's mirrored point.
class AddNurbsLine : public NodeClass<AddNurbsLine, Node, NodeTypeId::AddNurbsLine, 3, refusesElementIndex>,
                     public VisualAid {
  void palettePressed(const bool&);
  void donePressed(const bool&);

 public:
  AddNurbsLine();

  // The line the tool is building is rebuilt from its points.
  void update() override;

  OnSet<AddNurbsLine, bool, Single, &AddNurbsLine::palettePressed> palette{this};
  OnSet<AddNurbsLine, bool, Single, &AddNurbsLine::donePressed> done{this};
  // Kept for the panel; the clicks decide how many points a line gets.
  FD<int, Single> control_points{5};

  Node* model = nullptr;  // the Quiltex the line belongs to
  Ptr<Node> line;         // the NurbsLine
  int state = 0;
};

// The bone tool: 0 idle, 1 armed away from bones, 2 over a bone (a click inserts a joint in it).
class AddBone : public NodeClass<AddBone, Node, NodeTypeId::AddBone, 1, refusesElementIndex> {
  void donePressed(const bool&);

 public:
  static constexpr int kEditCursor = 102;

  AddBone();

  OnSet<AddBone, bool, Single, &AddBone::donePressed> done{this};
  int state = 0;
};

// The program's tools, one each for the run: made at start-up (app/global_objects), or on first use
// where nothing made them. Editor state (tools): resetEditorState releases them.
struct CreationToolNodes {
  Ptr<Node> radicalPatch, radialTug, addLathe, addNurbsLine, addBone;
};
extern CreationToolNodes g_creationTools;
RadicalPatch& radicalPatchTool();
Radial_Tug& radialTug();
AddLathe& addLatheTool();
AddNurbsLine& addNurbsLineTool();
AddBone& addBoneTool();

// Every creation tool back to idle, letting go of what it was building (the edit state's reset).
void resetCreationTools();
