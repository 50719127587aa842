#pragma once

// The option and tool nodes of the editor's commands: each keeps a command's options as fields shown
// in the node control panel, and its push buttons (or its update) start the command. The commands
// themselves live above the node classes; a node reaches them through the hook table: the transform
// tool through its own hooks, the others through optionNodeAction with the action of the list below.
// An action nobody carries out yet is logged as not available.
//
// One instance of each class lives from start-up to exit (app/global_objects); the reader also makes
// them by name, and the setup file keeps PasteOptions and DeleteOptions between runs.

#include "core/array.h"
#include "core/editor_hooks.h"
#include "core/field.h"
#include "core/on_set_field.h"
#include "core/ptr.h"
#include "nodes/node_class.h"
#include "nodes/part_anim_clue.h"
#include "nodes/setup_nodes.h"
#include "nodes/visual_aid.h"

// What an option node asks of the command that owns its work (the hook optionNodeAction).
enum class OptionAction {
  convertToPatch,          // ConvertToPatch's update: the conversion with the new options
  reduceCapturedPoses,     // ReduceCapturedPoses' reduce button
  transformObjects,        // TransformObj's update: the selected objects transformed
  pasteFilter,             // PasteOptions' filter button: the timeline filter in paste mode
  pasteKeys,               // PasteOptions' ok button
  pasteTransformFromPart,  // PasteOptions' calcRot: the paste transform taken from the selected part
  pasteCurveDistance,      // PasteOptions' curve turned on: the distance along the track
  deleteFilter,            // DeleteOptions' filter button: the timeline filter in delete mode
  deleteKeys,              // DeleteOptions' ok button
  floorAtZero,             // FloorHeight's zero_height: the standard viewpoints, floor and ruler
  floorAtAvatarHeight,     // FloorHeight's blaxxun_height: the same with the floor at -1.75
  seedStrands,             // Seed's ok: strands seeded in the selected regions of the selected lock
  insertLock,              // InsertLock's ok: locks inserted below the selected lock
  layOutRinglet,           // RingletGenerator's update: the selected lock's chain laid out as a ringlet
  timelineFilterOk,        // TimelineFilter's ok: back to where the filter was opened from
  endCreationTool,         // a creation tool's done: the edit state ends every tool in progress
  openToolPalette,         // a creation tool's palette button: the palette window opens
  extrudeDistance,         // Extrude's distance: the tube's lift (or the lock's points moved)
  extrudeInsertions,       // Extrude's insertions: the tube's rows rebuilt
  extrudeCap,              // Extrude's end styles: the cap put back, the hole or the spider-web centre
  extrudeHole,
  extrudeSpiderWebCenter,
  extrudeLockPoints,  // Extrude's update: the selected lock points moved along the normal
  showPasteOptions,        // an Anim's paste button: the paste options prepared and shown
  showDeleteOptions,       // an Anim's remove button: the delete options shown
  partNikPushed,           // a part's nik button: its curve-IK track added when missing and shown
};

// Runs the action through the hook; logs "<name>: not available" when no command carries it out.
void runOptionAction(Node* node, OptionAction action, const char* name);

// A push button that closes the window showing its node; it keeps no value.
class DoneButton : public FD<bool, Single> {
 public:
  explicit DoneButton(Node* owner) : owner(owner) {}
  void set(const bool&) override;
  Node* owner;
};

// A push button that runs an action of its node; it keeps no value. Where the button first closes
// the window on top, closesTop says so.
template <OptionAction Action>
class ActionButton : public FD<bool, Single> {
 public:
  ActionButton(Node* owner, const char* name, bool closesTop)
      : owner(owner), name(name), closesTop(closesTop) {}
  void set(const bool&) override {
    if (closesTop) closeWindowShowingNode(owner);
    runOptionAction(owner, Action, name);
  }
  Node* owner;
  const char* name;
  bool closesTop;
};

class ConvertToPatch
    : public NodeClass<ConvertToPatch, Node, NodeTypeId::ConvertToPatch, 7, refusesElementIndex> {
 public:
  using Done = DoneButton;

  ConvertToPatch();
  void update() override;

  Node::TSF<int, Single> control_staves{this, 4};
  Node::TSF<int, Single> control_bands{this, 4};
  Node::TSF<int, Single> control_z_staves{this, 4};
  Node::TSF<bool, Single> stitched{this, true};
  Node::TSF<bool, Single> stem{this, false};
  Node::TSF<bool, Single> set_all_weights_to_1{this, true};
  Done done{this};

  // Filled and used by the conversion: the model's cp count when the command started (every update
  // cuts cp and cw back to it), the build being converted and its mirror twin, and the Stems taken
  // from their patches.
  int cagePointCountAtStart = 0;
  Ptr<Node> source;
  Ptr<Node> partner;
  M_<Ptr<Node>> savedStems;
  M_<Ptr<Node>> partnerStems;
};

// A field whose set runs an action of its node. Where it stores, the value is kept first; the end
// styles keep nothing themselves (their action sets all three).
template <class T, OptionAction Action, bool Stores>
class ActionField : public FD<T, Single> {
 public:
  ActionField(Node* owner, const char* name, const T& initial)
      : FD<T, Single>(initial), owner(owner), name(name) {}
  void set(const T& newValue) override {
    if (Stores) this->value = newValue;
    runOptionAction(owner, Action, name);
  }
  Node* owner;
  const char* name;
};

// The tube grown by the extrusion and what its fields change afterwards. The state below the fields
// is written by the extrusion command and read by the field actions (modelling/extrusion_geometry);
// the lock extrusion hands the node its lock (rightCap) and normal.
class Extrude : public NodeClass<Extrude, Node, NodeTypeId::Extrude, 6> {
 public:
  using Done = DoneButton;

  Extrude();
  // The lock path: the selected points of the lock moved along the normal.
  void update() override;
  // Forgets the extrusion in progress (the field actions then do nothing).
  void dropState();

  ActionField<float, OptionAction::extrudeDistance, true> distance{this, "Extrude distance", 0};
  ActionField<int, OptionAction::extrudeInsertions, true> insertions{this, "Extrude insertions", 1};
  ActionField<bool, OptionAction::extrudeCap, false> cap{this, "Extrude cap", false};
  ActionField<bool, OptionAction::extrudeHole, false> hole{this, "Extrude hole", false};
  ActionField<bool, OptionAction::extrudeSpiderWebCenter, false> spiderWebCenter{
      this, "Extrude spiderWebCenter", true};
  Done done{this};

  Ptr<Node> model;              // the model (a Quiltex) whose patch is extruded
  Vec3<float> normal{0, 0, 0};  // the unit way of the lift
  bool centred = false;         // the tube stands on the centre column of a self-mirrored patch
  M_<Vec3<float>> basePoints;   // the right cap's weighted points before the lift
  M_<int> baseIndices;          // the right cap's cpIndex before the lift
  M_<int> mirrorBaseIndices;    // the left cap's cpIndex (mirrored extrusions)
  Ptr<Node> rightCap;           // the 3 x 3 cap; on the lock path the lock
  Ptr<Node> leftCap;            // the mirror cap, or none
  Ptr<Node> shaft;              // the tube
  Ptr<Node> secondShaft;        // the second piece of a centred tube, or none
  // The build lists that held the caps, with the node that owns each (a model or a GroupBuild), so
  // that a list whose owner left the scene is not touched.
  M_<Ptr<Node>>* rightList = nullptr;
  Ptr<Node> rightListOwner;
  int rightCapIndex = 0;
  M_<Ptr<Node>>* leftList = nullptr;
  Ptr<Node> leftListOwner;
  int leftCapIndex = 0;
  bool leftFirst = false;     // both caps in one list, the left one first
  int firstControlPoint = 0;  // the model's cp count before the tube's points were added
  int controlPointEnd = 0;    // the model's cp count after the tube's points were last added
};

class ReduceCapturedPoses
    : public NodeClass<ReduceCapturedPoses, Node, NodeTypeId::ReduceCapturedPoses, 2, refusesElementIndex> {
 public:
  ReduceCapturedPoses();
  // The pose reduction, which reads keepCaptureForEvery.
  void update() override;

  FD<int, Single> keepCaptureForEvery{2};
  Node::TSF<bool, Single> reduce{this, false};
};

// The transform fields of the two transform tools, in the order of a Transform about a pivot.
// transformMatrix gives the matrix for row vectors: T(-pivot) SO^-1 S SO R T(pivot) T(translation).
struct ToolTransform {
  Vec3<float> pivotPoint{0, 0, 0};
  Rotation scaleOrientation;
  Vec3<float> scale{1, 1, 1};
  Rotation rotation;
  Vec3<float> translation{0, 0, 0};
};
Matrix transformMatrix(const ToolTransform& t);

// The transform tool of the objects selected in select-object mode. Its fields are plain: editing
// them in the panel moves nothing until the tool's update runs.
class TransformObj : public NodeClass<TransformObj, Node, NodeTypeId::TransformObj, 5, refusesElementIndex> {
 public:
  TransformObj();
  void update() override;
  // The pivot and handle balls and the tool's lines (view/tool_handle_drawing).
  void render(Matrix world, Vec3<float> scale) override;
  ToolTransform transform() const;

  FD<Vec3<float>, Single> pivotPoint{Vec3<float>{0, 0, 0}};
  FD<Rotation, Single> scaleOrientation;
  FD<Vec3<float>, Single> scale{Vec3<float>{1, 1, 1}};
  FD<Rotation, Single> rotation;
  FD<Vec3<float>, Single> translation{Vec3<float>{0, 0, 0}};

  // The handle ends the tool's lines run to, the levers' directions and lengths, and the handle
  // drag's state.
  M_<Vec3<float>> handlePoints{Vec3<float>{}, Vec3<float>{}};
  M_<Vec3<float>> leverDirections{Vec3<float>{1, 0, 0}, Vec3<float>{0, 1, 0}};
  M_<Vec3<float>> leverOffsets{Vec3<float>{0.5f, 0, 0}, Vec3<float>{0, 0.5f, 0}};
  M_<float> leverLengths{0.5f, 0.5f};
  float leverAngle = 0;
  int dragState[2] = {0, 0};
  Rotation dragRotation;
  Vec3<float> dragPoint{0, 0, 0};
  // Set when Ctrl T opens the tool; the view's handle drags read it.
  bool handlesShown = false;
  // What a select-object press grabbed: 2 a handle point, 3 the pivot, 4 a model; with the grabbed
  // point's index, the translation and pivot at the press.
  int grabMode = 0;
  int pointIndex = 0;
  Vec3<float> startTranslation{0, 0, 0};
  Vec3<float> startPivot{0, 0, 0};
};

// The lever modes of the transform tool's drags.
enum class LeverMode {
  none = 0,
  neutral = 1,           // the lever tip follows the mouse
  rotate = 2,            // rotation
  stretch = 3,           // y of scale
  stretchTwoAxes = 4,    // y and z of scale
  scale = 5,             // x, y and z of scale alike
  rotateAndStretch = 6,  // rotation and y of scale
  translate = 7,         // translation
};

// The transform tool of the selected control points. It remembers where every selected point stood
// when the current transform began (selectedControlPointStarts) and re-places each as its start
// times the tool's matrix, along the enabled axes only. The re-placing, the start positions and the
// levers' placement live with the editor (updateTransformCPTool, retakeTransformCPStarts,
// placeTransformCPLevers of the hook table); the handles are drawn by the visual aids.
class TransformCP : public NodeClass<TransformCP, Node, NodeTypeId::TransformCP, 23, refusesElementIndex>,
                    public VisualAid {
 public:
  TransformCP();
  // Re-places the selected control points from their starts.
  void update() override;
  // The pivot, lever balls and lines, and the tug axes with their arrows (view/tool_handle_drawing).
  void render(Matrix world, Vec3<float> scale) override;
  ToolTransform transform() const;

  // Writes x, y and z of the new weighted point into the patch's weighted point and the model's cp,
  // as xTug, yTug and zTug allow, the model first. An index outside cpIndex, cp or the weighted
  // points throws the list.
  static void applyTugAxes(const TransformCP& tool, M_<Vec3<float>>& weighted, int index, M_<Vec3<float>>& cp,
                           const Vec3<float>& newWeighted, const M_<int>& cpIndex);
  // Folds the transform into the pivot and starts anew from the identity; the points stay.
  void resetLever();
  // The start positions read again from the selected points.
  void retakeStartPositions();
  // A drag's lever mode; a change commits first for the modes that start from the identity.
  void setLeverMode(int mode);
  // A demo step's saved tool: the levers not turned.
  void resetLeverAngle();
  // The picking states and the held lever cleared (a demo step starts with them so).
  void clearPickingFlags();

  // Field handlers.
  void tugChanged();
  template <int Field>
  void leverRadioSet() {
    clearRadios(4, 9, Field);
  }
  template <int Field>
  void rotAxisRadioSet() {
    clearRadios(12, 14, Field);
  }
  void selectObjectChanged();
  void sameScreenPositionChanged();
  void pivotOrTranslationChanged();

  AfterSet<TransformCP, bool, Single, &TransformCP::tugChanged> xTug{this, true};
  AfterSet<TransformCP, bool, Single, &TransformCP::tugChanged> yTug{this, true};
  AfterSet<TransformCP, bool, Single, &TransformCP::tugChanged> zTug{this, true};
  FD<int, Single> leverSelection{3};
  AfterSet<TransformCP, bool, Single, &TransformCP::leverRadioSet<4>> leverNeutral{this, false};
  AfterSet<TransformCP, bool, Single, &TransformCP::leverRadioSet<5>> leverRotate{this, true};
  AfterSet<TransformCP, bool, Single, &TransformCP::leverRadioSet<6>> leverStretch{this, false};
  AfterSet<TransformCP, bool, Single, &TransformCP::leverRadioSet<7>> leverRotateAndStretch{this, false};
  AfterSet<TransformCP, bool, Single, &TransformCP::leverRadioSet<8>> leverScale{this, false};
  AfterSet<TransformCP, bool, Single, &TransformCP::leverRadioSet<9>> leverTranslate{this, false};
  AfterSet<TransformCP, bool, Single, &TransformCP::selectObjectChanged> selectObject{this, false};
  AfterSet<TransformCP, bool, Single, &TransformCP::sameScreenPositionChanged> sameScreenPosition{this,
                                                                                                  false};
  AfterSet<TransformCP, bool, Single, &TransformCP::rotAxisRadioSet<12>> rotAxisX{this, false};
  AfterSet<TransformCP, bool, Single, &TransformCP::rotAxisRadioSet<13>> rotAxisY{this, false};
  AfterSet<TransformCP, bool, Single, &TransformCP::rotAxisRadioSet<14>> rotAxisZ{this, true};
  AfterSet<TransformCP, Vec3<float>, Single, &TransformCP::pivotOrTranslationChanged> pivotPoint{
      this, Vec3<float>{0, 0, 0}};
  Node::TSF<Rotation, Single> scaleOrientation{this, Rotation{}};
  Node::TSF<Vec3<float>, Single> scale{this, Vec3<float>{1, 1, 1}};
  Node::TSF<Rotation, Single> rotation{this, Rotation{}};
  AfterSet<TransformCP, Vec3<float>, Single, &TransformCP::pivotOrTranslationChanged> translation{
      this, Vec3<float>{0, 0, 0}};
  FD<int, Single> leverIdx{0};
  FD<float, Single> leverAngle{0};
  FD<float, Multiple> leverDistance{M_<float>{0.5f, 0.5f}};

  // --- the state of the view's picking and drags ---
  int leverMode = 0;
  // Which handle is under the mouse: 2 a lever tip; 1, 3, 5 or 7 a marker, standing for that mode.
  int handleKind = 0;
  Vec3<float> dragOffset{0, 0, 0};
  int dragState[2] = {0, 0};
  // The interaction flags of the view's picking and drags.
  bool showTugAxes = false;
  bool pivotHovered = false;
  // Two control-point picking states: selectObject clears both, sameScreenPosition the second.
  bool pointSelectionFlags[2] = {false, false};
  bool stretchDragging = false;  // a drag in the rotate-and-stretch mode
  bool leverGrabbed = false;
  bool moreViewFlags[4] = {false, false, false, false};
  // One entry per lever, in view space; the lever placement fills them.
  M_<Vec3<float>> leverTips{Vec3<float>{}, Vec3<float>{}};
  M_<Vec3<float>> tipTickEnds{Vec3<float>{}, Vec3<float>{}};
  M_<Vec3<float>> shaftEnds{Vec3<float>{}, Vec3<float>{}};
  M_<Vec3<float>> backTickStarts{Vec3<float>{}, Vec3<float>{}};
  M_<Vec3<float>> backTickEnds{Vec3<float>{}, Vec3<float>{}};
  // The active lever's tip at the last commit or mode change.
  Vec3<float> committedLeverPoint{0, 0, 0};
  Vec3<float> dragPoints[3] = {};
  // Taken at a grab: the translation then, and the grabbed point in the model's frame.
  Vec3<float> startTranslation{0, 0, 0};
  Vec3<float> grabPoint{0, 0, 0};
  bool pivotGrabbed = false;
  // The multi-point lever's handle is under the mouse (its index chooses the axes).
  bool multiPointHovered = false;
  // The dimension tug filter is on; set with it when it switched all three axes on. The drags of
  // control points read them.
  bool dimFilterOn = false;
  bool dimFilterAllAxes = false;
  // The lever templates, lever 0 first.
  const M_<Vec3<float>> leverDirections{Vec3<float>{1, 0, 0}, Vec3<float>{0, 1, 0}};
  const M_<Vec3<float>> initialLeverOffsets{Vec3<float>{0.5f, 0, 0}, Vec3<float>{0, 0.5f, 0}};
  const M_<Vec3<float>> tipTickOffsets{Vec3<float>{0, 0.07f, 0}, Vec3<float>{-0.07f, 0, 0}};
  const M_<Vec3<float>> shaftEndOffsets{Vec3<float>{0.07f, 0, 0}, Vec3<float>{0, 0.07f, 0}};
  const M_<Vec3<float>> backTickStartOffsets{Vec3<float>{-0.07f, 0, 0}, Vec3<float>{0, -0.07f, 0}};
  const M_<Vec3<float>> backTickEndOffsets{Vec3<float>{-0.07f, 0.07f, 0}, Vec3<float>{-0.07f, -0.07f, 0}};
  Rotation leverWorkingRotation;
  Rotation rotationAtLeverStart;
  int dragWords[6] = {};

 private:
  // Sets the values of the radio fields first..last other than the one just set to FALSE, directly.
  void clearRadios(int first, int last, int kept);
};

// The lever set that animates parts. In animation mode its handles stand around the selected part;
// the 3D view's drag of a handle turns the part, a drag of the part itself moves it (the drag lives
// with the view, reached through the hook table).
class AnimLever : public NodeClass<AnimLever, Node, NodeTypeId::AnimLever, 2, refusesElementIndex>,
                  public PartAnimClue {
 public:
  AnimLever();
  void drag(float x, float y, float z) override;
  // The lever balls and lines and the selected vertices (view/tool_handle_drawing).
  void render(Matrix world, Vec3<float> scale) override;

  // The levers' turn about the view axis (also spelt angle) and their lengths.
  FD<float, Single> leverAngle{0};
  FD<float, Multiple> leverDistance{M_<float>{0.5f, 0.5f}};

  // The grabbed handle (an index into handlePoints).
  int activeHandle = 1;
  Vec3<float> dragOffset{0, 0, 0};
  M_<Vec3<float>> leverDirections{Vec3<float>{1, 0, 0}, Vec3<float>{0, 1, 0}};
  M_<Vec3<float>> leverOffsets{Vec3<float>{0.5f, 0, 0}, Vec3<float>{0, 0.5f, 0}};
  // What the running drag does: 1 turns the part by a handle, 2 moves the part; 0 between drags.
  int dragState = 0;
  // The lever points in view space, one per lever.
  M_<Vec3<float>> handlePoints{Vec3<float>{}, Vec3<float>{}};
  // The part's translation when its drag began.
  Vec3<float> dragPoint{0, 0, 0};
  Ptr<Node> target;  // the Anim the handles drive
  // Cleared while the animation panel moves the time (a press on the timeline, a slider drag, play),
  // set again once the lever was placed anew.
  bool ready = true;
};

// What a paste works out from the clipboard, the options and the target animation before it writes
// any track (anim/pose_paste.cpp): seconds, fractions of the target's period and the new period.
struct PasteState {
  bool insertEffective = false;
  double frameFraction = 0;
  double copiedSeconds = 0;
  double copiedFraction = 0;
  double insertFraction = 0;
  double timeScale = 1;
  double extraSeconds = 0;
  double newPeriod = 0;
};

// Options of pasting copied pose keys.
class PasteOptions : public NodeClass<PasteOptions, Node, NodeTypeId::PasteOptions, 16, refusesElementIndex> {
 public:
  PasteOptions();

  void calcRotChanged();
  void curveChanged();

  ActionButton<OptionAction::pasteFilter> filter{this, "PasteOptions filter", true};
  FD<bool, Single> insert{false};
  FD<bool, Single> beginEdge{true};
  FD<bool, Single> endEdge{true};
  FD<int, Single> steps{0};
  FD<bool, Single> quantize{true};
  FD<bool, Single> transform{false};
  AfterSet<PasteOptions, bool, Single, &PasteOptions::calcRotChanged> calcRot{this, false};
  FD<Vec3<float>, Single> pivotPoint{Vec3<float>{0, 0, 0}};
  FD<Vec3<float>, Single> scale{Vec3<float>{1, 1, 1}};
  FD<Rotation, Single> rotate;
  FD<Vec3<float>, Single> translate{Vec3<float>{0, 0, 0}};
  FD<bool, Single> mirror{false};
  AfterSet<PasteOptions, bool, Single, &PasteOptions::curveChanged> curve{this, false};
  FD<float, Single> curveDistance{0};
  ActionButton<OptionAction::pasteKeys> ok{this, "PasteOptions ok", true};

  PasteState state;
};

// Options of deleting pose keys.
class DeleteOptions
    : public NodeClass<DeleteOptions, Node, NodeTypeId::DeleteOptions, 5, refusesElementIndex> {
 public:
  DeleteOptions();

  ActionButton<OptionAction::deleteFilter> filter{this, "DeleteOptions filter", true};
  FD<bool, Single> time{false};
  FD<bool, Single> beginEdge{true};
  FD<bool, Single> endEdge{true};
  ActionButton<OptionAction::deleteKeys> ok{this, "DeleteOptions ok", true};
};

// Adds the standard viewpoints, floor and ruler for the selected part.
class FloorHeight : public NodeClass<FloorHeight, Node, NodeTypeId::FloorHeight, 2, refusesElementIndex> {
 public:
  FloorHeight();

  ActionButton<OptionAction::floorAtZero> zero_height{this, "FloorHeight zero_height", false};
  ActionButton<OptionAction::floorAtAvatarHeight> blaxxun_height{this, "FloorHeight blaxxun_height", false};
};

