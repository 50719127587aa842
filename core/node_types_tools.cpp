// Declarations of the built-in node types for settings, paint tools, dialog and tool nodes, transform tools
// and edit command options. One record per type; each field entry gives the type code, the declaration text
// (name, default value, attributes), the flags, the prompt nodes and the tool tip.

#include "core/node_type_declaration.h"
#include "core/node_type_ids.h"

// Builds the same kind of constant tables for nodes that hold program settings and the parameters
// of dialogs and editing tools. A tool is described by ordinary fields for its parameters and, in
// most cases, by SFBool entries flagged PUSH that act as its triggers and start as FALSE. Several
// records reuse one field table, so editing such a table changes each of those types. Many types
// pass nullptr as the second argument, which names no parent field, and others give "children" or
// a name of their own. The records are compile-time constants and depend on no start-up order.
static const NodeTypeId prompt_CommonSpec[] = {NodeTypeId::CommonSpec};

// Ordinary options have flags 0. Entries for program state, such as window positions, mostly add
// DISABLE to the two access flags; win3dSize goes without DISABLE, and nodeWinPos adds
// DO_NOT_SAVE. The lower limit of readMemoryMB keeps it from being negative and leaves 0 free as
// the automatic case: on a machine with 16384 MB that allows 4096 MB. palette passes no prompt
// list, whereas commonSpec prompts with its one node type. The last three entries are the only
// ones in these tables with a tool tip.
static const FieldDeclarationEntry SettingsFields[] = {
    {SFBool, "screenshotWindows FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "screenshotMouse FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "multiPointLever TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "saveGZipped TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "invertWindowColor FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "showFPS FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "showToolBar TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "extendNodeBar FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "loadColorCodePresets FALSE", PUSH, nullptr, 0, nullptr},
    {MFString, "searchEngine []", DISABLE_LEN, nullptr, 0, nullptr},
    {SFBool, "backfaceIgnore TRUE", DISABLE, nullptr, 0, nullptr},
    {SFFloat, "incDecRes .01", 0, nullptr, 0, nullptr},
    {SFFloat, "incDecResCtrl .001", 0, nullptr, 0, nullptr},
    {SFFloat, "backupDelay .4", 0, nullptr, 0, nullptr},
    {SFInt32, "freeCPU 0", 0, nullptr, 0, nullptr},
    {SFBool, "record FALSE", DISABLE, nullptr, 0, nullptr},
    {SFBool, "multiPartTug TRUE", 0, nullptr, 0, nullptr},
    {SFString, "htmlBrowser \"\"", 0, nullptr, 0, nullptr},
    {SFFloat, "version 0", DISABLE | UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {MFString, "file []", DISABLE | UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFBool, "sortByDate FALSE", DISABLE | UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFVec2f, "win3dPos 0 0", DISABLE | UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFVec2f, "win3dSize 1280 720", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFVec2f, "sceneTreePos 500 25", DISABLE | UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFVec2f, "sceneTreeSize 300 480", DISABLE | UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFVec2f, "nodeWinPos 400 400", DO_NOT_SAVE | DISABLE | UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFVec2f, "toolBarPos 0 670", DISABLE | UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFFloat, "roundCoordsSave 6", 0, nullptr, 0, nullptr},
    {SFBool, "wacomPackets, TRUE", 0, nullptr, 0, nullptr},
    {SFNode, "palette NULL", 0, nullptr, 0, nullptr},
    {MFNode, "commonSpec []", 0, prompt_CommonSpec, 1, nullptr},
    {SFInt32, "readMemoryMB 0{rangeFrom 0}", 0, nullptr, 0,
     "the most memory in megabytes that reading one file may take; 0: a quarter of the machine's memory"},
    {SFString, "frequencyTrackFile \"\"", 0, nullptr, 0,
     "the text file of frequency tracks that Alt W imports into the selected part"},
    {SFString, "alphaMaskFile \"\"", 0, nullptr, 0,
     "the 32-bit BMP picture that Ctrl M blends over the frames of the animation's video"},
};
extern constinit const NodeTypeDeclaration g_nodeType_Settings =
    declareNodeType("Settings", nullptr, 16, 16, 224, 160, SettingsFields);

// Everything except color and customColor carries DO_NOT_SAVE, so a new entry that holds passing
// tool state needs the flag too. insert and delete add PUSH, which marks them as triggers and not
// as options. color is the sole entry with NO_LABEL.
static const FieldDeclarationEntry PaletteFields[] = {
    {SFBool, "insert FALSE", DO_NOT_SAVE | PUSH, nullptr, 0, nullptr},
    {SFBool, "delete FALSE", DO_NOT_SAVE | PUSH, nullptr, 0, nullptr},
    {SFInt32, "coords 0", DO_NOT_SAVE, nullptr, 0, nullptr},
    {SFFloat, "weight 0", DO_NOT_SAVE, nullptr, 0, nullptr},
    {SFBool, "autoWeightDivide TRUE", DO_NOT_SAVE, nullptr, 0, nullptr},
    {SFColor, "color 1 1 1", NO_LABEL, nullptr, 0, nullptr},
    {SFBool, "define FALSE", DO_NOT_SAVE, nullptr, 0, nullptr},
    {SFBool, "dropper FALSE", DO_NOT_SAVE, nullptr, 0, nullptr},
    {SFBool, "rectangle FALSE", DO_NOT_SAVE, nullptr, 0, nullptr},
    {SFBool, "fill FALSE", DO_NOT_SAVE, nullptr, 0, nullptr},
    {SFBool, "vertex FALSE", DO_NOT_SAVE, nullptr, 0, nullptr},
    {SFBool, "triangle FALSE", DO_NOT_SAVE, nullptr, 0, nullptr},
    {MFColor, "customColor []", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Palette =
    declareNodeType("Palette", nullptr, 16, 16, 224, 160, PaletteFields);

// Settings can hold a list of these nodes in its commonSpec field, which prompts with this type.
// color and alternative are lists that start empty, and nothing in the record ties their lengths
// together.
static const FieldDeclarationEntry CommonSpecFields[] = {
    {SFBool, "mirror FALSE", DISABLE, nullptr, 0, nullptr},
    {MFColor, "color []", 0, nullptr, 0, nullptr},
    {MFString, "alternative []", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_CommonSpec =
    declareNodeType("CommonSpec", nullptr, 16, 16, 224, 160, CommonSpecFields);

// The radius default of .2 is also the one used by Radial Tug, but the two are separate texts and
// changing one leaves the other alone. None of the numbers has a range attribute, so the record
// itself sets no limits for them.
static const FieldDeclarationEntry BrushFields[] = {
    {SFFloat, "fade .5", 0, nullptr, 0, nullptr},
    {SFFloat, "opacity 1", 0, nullptr, 0, nullptr},
    {SFFloat, "radius .2", 0, nullptr, 0, nullptr},
    {SFBool, "smudge FALSE", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Brush =
    declareNodeType("Brush", nullptr, 16, 16, 224, 160, BrushFields);

// model, part and patch are three separate switches, of which one starts as TRUE. The table does
// not make them exclude each other, so code that treats them as a choice has to clear the others
// itself.
static const FieldDeclarationEntry FillFields[] = {
    {SFBool, "model TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "part FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "patch FALSE", 0, nullptr, 0, nullptr},
    {SFFloat, "tolerance 0", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Fill =
    declareNodeType("Fill", nullptr, 16, 16, 224, 160, FillFields);

// A single option that starts switched on. The tool has no PUSH entry, so the record declares no
// trigger for it.
static const FieldDeclarationEntry ColorPickerFields[] = {
    {SFBool, "blend TRUE", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_ColorPicker =
    declareNodeType("ColorPicker", nullptr, 16, 16, 224, 160, ColorPickerFields);

// sortByDate appears in Settings too, there with DISABLE and both access flags and here as an
// ordinary option. They are two independent fields, and a value moves between them only by code
// that copies it. folder takes several nodes but passes no prompt list.
static const FieldDeclarationEntry FileFields[] = {
    {SFBool, "sortByDate FALSE", 0, nullptr, 0, nullptr},
    {SFString, "filename \"\"", 0, nullptr, 0, nullptr},
    {SFBool, "open FALSE", PUSH, nullptr, 0, nullptr},
    {MFNode, "folder []", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_File =
    declareNodeType("File", nullptr, 16, 16, 240, 96, FileFields);

// Only triggers and no parameters: which of the two becomes TRUE tells the choice.
static const FieldDeclarationEntry FloorHeightFields[] = {
    {SFBool, "zero_height FALSE", PUSH, nullptr, 0, nullptr},
    {SFBool, "blaxxun_height FALSE", PUSH, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_FloorHeight =
    declareNodeType("FloorHeight", nullptr, 16, 16, 224, 160, FloorHeightFields);

// msg carries the text and ok is the trigger that answers it. A message with more answers needs a
// type of its own, because the set of buttons is fixed by the table.
static const FieldDeclarationEntry Message1ButtonFields[] = {
    {SFString, "msg \"\"", 0, nullptr, 0, nullptr},
    {SFBool, "ok FALSE", PUSH, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Message1Button =
    declareNodeType("Message1Button", nullptr, 16, 16, 224, 160, Message1ButtonFields);

// The answer is given by which of three separate SFBool values becomes TRUE. There is no single
// result field, so a reader has to look at all three, and FALSE in each means that no answer has
// been given.
static const FieldDeclarationEntry QuestionMessage3ButtonFields[] = {
    {SFString, "msg \"\"", 0, nullptr, 0, nullptr},
    {SFBool, "yes FALSE", PUSH, nullptr, 0, nullptr},
    {SFBool, "no FALSE", PUSH, nullptr, 0, nullptr},
    {SFBool, "cancel FALSE", PUSH, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_QuestionMessage3Button =
    declareNodeType("QuestionMessage3Button", nullptr, 16, 16, 224, 160, QuestionMessage3ButtonFields);

// Six fixed slots, sel0 to sel5, and the only entries flagged PUSH_LEFT. The table holds no file
// names, just the switches. A longer list needs another entry here, since the number of slots
// cannot grow at run time.
static const FieldDeclarationEntry RecentFilesFields[] = {
    {SFBool, "sel0 FALSE", DISABLE | PUSH_LEFT, nullptr, 0, nullptr},
    {SFBool, "sel1 FALSE", DISABLE | PUSH_LEFT, nullptr, 0, nullptr},
    {SFBool, "sel2 FALSE", DISABLE | PUSH_LEFT, nullptr, 0, nullptr},
    {SFBool, "sel3 FALSE", DISABLE | PUSH_LEFT, nullptr, 0, nullptr},
    {SFBool, "sel4 FALSE", DISABLE | PUSH_LEFT, nullptr, 0, nullptr},
    {SFBool, "sel5 FALSE", DISABLE | PUSH_LEFT, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_RecentFiles =
    declareNodeType("RecentFiles", nullptr, 16, 16, 224, 160, RecentFilesFields);

// The connection data are plain fields and go is the trigger. chatPos and chatSize describe a
// window and carry DISABLE, as most of the window fields in Settings do, but they lack the two
// access flags.
static const FieldDeclarationEntry OpenNetFileFields[] = {
    {SFBool, "worldList FALSE", 0, nullptr, 0, nullptr},
    {SFString, "worldUrl \"\"", 0, nullptr, 0, nullptr},
    {SFString, "serverUrl \"\"", 0, nullptr, 0, nullptr},
    {SFString, "nickname \"\"", 0, nullptr, 0, nullptr},
    {SFString, "avatarUrl \"\"", 0, nullptr, 0, nullptr},
    {SFFloat, "landOffset 0", 0, nullptr, 0, nullptr},
    {SFBool, "male FALSE", 0, nullptr, 0, nullptr},
    {SFString, "voice \"\"", 0, nullptr, 0, nullptr},
    {SFString, "alarmFile \"\"", 0, nullptr, 0, nullptr},
    {SFBool, "go FALSE", PUSH, nullptr, 0, nullptr},
    {SFVec2f, "chatPos 175, 83", DISABLE, nullptr, 0, nullptr},
    {SFVec2f, "chatSize 400, 132", DISABLE, nullptr, 0, nullptr},
};
// The one record whose first two numbers are 24 and 24; the others in these tables pass 16 and 16.
// Copying this record as a pattern for a new type would carry that difference along.
extern constinit const NodeTypeDeclaration g_nodeType_OpenNetFile =
    declareNodeType("OpenNetFile", nullptr, 24, 24, 224, 160, OpenNetFileFields);

// play and stop are two triggers and not one switch, so neither of them tells whether the demo is
// running. express is an option that keeps its value, and status is a text field.
static const FieldDeclarationEntry DemoFields[] = {
    {SFInt32, "operation 0", 0, nullptr, 0, nullptr},  {SFBool, "play FALSE", PUSH, nullptr, 0, nullptr},
    {SFBool, "stop FALSE", PUSH, nullptr, 0, nullptr}, {SFBool, "express FALSE", 0, nullptr, 0, nullptr},
    {SFString, "status \"\"", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Demo =
    declareNodeType("Demo", nullptr, 16, 16, 224, 160, DemoFields);

// doIt is the trigger, and at and add are its parameters, each a pair of numbers. By default add
// is 0 in the first component and .01 in the second, so only the second one is non-zero.
static const FieldDeclarationEntry StretchCurveFields[] = {
    {SFBool, "doIt FALSE", PUSH, nullptr, 0, nullptr},
    {SFVec2f, "at 1 1", 0, nullptr, 0, nullptr},
    {SFVec2f, "add 0 .01", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_StretchCurve =
    declareNodeType("StretchCurve", nullptr, 16, 16, 224, 160, StretchCurveFields);

// A type without fields. C++ does not allow an array of length zero, so there is no table to pass
// and the call ends after the numbers.
extern constinit const NodeTypeDeclaration g_nodeType_RadicalPatch =
    declareNodeType("RadicalPatch", nullptr, 16, 16, 224, 160);

static const FieldDeclarationEntry Radial_TugFields[] = {
    {SFFloat, "radius .2", 0, nullptr, 0, nullptr},
};
// The type name contains a space, which a C++ identifier cannot, so the variable uses an
// underscore instead. The two spellings are not linked, and a lookup by name has to use the one
// with the space.
extern constinit const NodeTypeDeclaration g_nodeType_Radial_Tug =
    declareNodeType("Radial Tug", nullptr, 16, 16, 336, 144, Radial_TugFields);

// Each of the three counts is limited to 1 to 128 and starts at 4, so zero or negative
// subdivisions are outside the declared range. The limits are repeated in each text and have to be
// edited one by one. done is the trigger that follows the parameters.
static const FieldDeclarationEntry ConvertToPatchFields[] = {
    {SFInt32, "control_staves 4{rangeFrom 1 rangeTo 128}", 0, nullptr, 0, nullptr},
    {SFInt32, "control_bands 4{rangeFrom 1 rangeTo 128}", 0, nullptr, 0, nullptr},
    {SFInt32, "control_z_staves 4{rangeFrom 1 rangeTo 128}", 0, nullptr, 0, nullptr},
    {SFBool, "stitched TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "stem FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "set_all_weights_to_1 TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "done FALSE", PUSH, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_ConvertToPatch =
    declareNodeType("ConvertToPatch", nullptr, 16, 16, 160, 192, ConvertToPatchFields);

// The same five values as in Transform, except that the fixed point is called pivotPoint and not
// center, so code that copies between the two types has to map that name. With the default scale 1
// and angle 0, moving the pivot alone changes nothing: a point p goes to (p - pivot) + pivot.
static const FieldDeclarationEntry TransformObjFields[] = {
    {SFVec3f, "pivotPoint 0 0 0", 0, nullptr, 0, nullptr},
    {SFRotation, "scaleOrientation 0 0 1 0", 0, nullptr, 0, nullptr},
    {SFVec3f, "scale 1 1 1", 0, nullptr, 0, nullptr},
    {SFRotation, "rotation 0 0 1 0", 0, nullptr, 0, nullptr},
    {SFVec3f, "translation 0 0 0", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_TransformObj =
    declareNodeType("TransformObj", nullptr, 16, 16, 224, 160, TransformObjFields);

// Three groups share this table. The switches and the last three lever values mostly carry
// DISABLE, the three rotAxis switches do not, and the five transform fields repeat those of
// TransformObj. leverSelection is one number beside six separate lever switches that all start as
// FALSE, and the record states no link between them, so code that changes one has to keep the
// other in step.
static const FieldDeclarationEntry TransformCPFields[] = {
    {SFBool, "xTug TRUE", DISABLE, nullptr, 0, nullptr},
    {SFBool, "yTug TRUE", DISABLE, nullptr, 0, nullptr},
    {SFBool, "zTug TRUE", DISABLE, nullptr, 0, nullptr},
    {SFInt32, "leverSelection 3", 0, nullptr, 0, nullptr},
    {SFBool, "leverNeutral FALSE", DISABLE, nullptr, 0, nullptr},
    {SFBool, "leverRotate FALSE", DISABLE, nullptr, 0, nullptr},
    {SFBool, "leverStretch FALSE", DISABLE, nullptr, 0, nullptr},
    {SFBool, "leverRotateAndStretch FALSE", DISABLE, nullptr, 0, nullptr},
    {SFBool, "leverScale FALSE", DISABLE, nullptr, 0, nullptr},
    {SFBool, "leverTranslate FALSE", DISABLE, nullptr, 0, nullptr},
    {SFBool, "selectObject FALSE", DISABLE, nullptr, 0, nullptr},
    {SFBool, "sameScreenPosition FALSE", DISABLE, nullptr, 0, nullptr},
    {SFBool, "rotAxisX FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "rotAxisY FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "rotAxisZ FALSE", 0, nullptr, 0, nullptr},
    {SFVec3f, "pivotPoint 0 0 0", 0, nullptr, 0, nullptr},
    {SFRotation, "scaleOrientation 0 0 1 0", 0, nullptr, 0, nullptr},
    {SFVec3f, "scale 1 1 1", 0, nullptr, 0, nullptr},
    {SFRotation, "rotation 0 0 1 0", 0, nullptr, 0, nullptr},
    {SFVec3f, "translation 0 0 0", 0, nullptr, 0, nullptr},
    {SFInt32, "leverIdx 0", DISABLE, nullptr, 0, nullptr},
    {SFFloat, "leverAngle 0", DISABLE, nullptr, 0, nullptr},
    {MFFloat, "leverDistance[]", DISABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_TransformCP =
    declareNodeType("TransformCP", nullptr, 16, 16, 224, 160, TransformCPFields);

// The same two entries that end the TransformCP table, with the same names, types and flags. A
// change to either text should be made in both places if values are to be copied between the
// nodes.
static const FieldDeclarationEntry AnimLeverFields[] = {
    {SFFloat, "leverAngle 0", DISABLE, nullptr, 0, nullptr},
    {MFFloat, "leverDistance[]", DISABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_AnimLever =
    declareNodeType("AnimLever", nullptr, 16, 16, 224, 160, AnimLeverFields);

// transformCP and animLever each hold one node, start as NULL and pass no prompt list, so a reader
// has to check for NULL first. pointList and beginDragPos are separate lists, and the record does
// not ensure that they have the same length.
static const FieldDeclarationEntry RobotSaveFields[] = {
    {SFInt32, "mode 0", 0, nullptr, 0, nullptr},
    {SFInt32, "selQltx 0", 0, nullptr, 0, nullptr},
    {MFInt32, "pointList []", 0, nullptr, 0, nullptr},
    {MFVec3f, "beginDragPos []", 0, nullptr, 0, nullptr},
    {SFNode, "transformCP NULL", DISABLE, nullptr, 0, nullptr},
    {SFNode, "animLever NULL", DISABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_RobotSave =
    declareNodeType("RobotSave", "robotSave", 16, 16, 112, 192, RobotSaveFields);

// The rotation and shift are named rotate and translate here, while Transform, TransformObj and
// Duplicate say rotation and translation; a lookup with the wrong form would not match. The values
// start as the identity and transform starts as FALSE. filter at the beginning and ok at the end
// are triggers, and the entries between them are parameters that keep their values.
static const FieldDeclarationEntry PasteOptionsFields[] = {
    {SFBool, "filter FALSE", PUSH, nullptr, 0, nullptr},
    {SFBool, "insert FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "beginEdge TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "endEdge TRUE", 0, nullptr, 0, nullptr},
    {SFInt32, "steps 0", 0, nullptr, 0, nullptr},
    {SFBool, "quantize TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "transform FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "calcRot FALSE", 0, nullptr, 0, nullptr},
    {SFVec3f, "pivotPoint 0 0 0", 0, nullptr, 0, nullptr},
    {SFVec3f, "scale 1 1 1", 0, nullptr, 0, nullptr},
    {SFRotation, "rotate 0 0 1 0", 0, nullptr, 0, nullptr},
    {SFVec3f, "translate 0 0 0", 0, nullptr, 0, nullptr},
    {SFBool, "mirror FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "curve FALSE", 0, nullptr, 0, nullptr},
    {SFFloat, "curveDistance 0", 0, nullptr, 0, nullptr},
    {SFBool, "ok FALSE", PUSH, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_PasteOptions =
    declareNodeType("PasteOptions", "children", 16, 16, 224, 160, PasteOptionsFields);

// filter, beginEdge, endEdge and ok repeat the PasteOptions entries with the same defaults, so
// both edges are included unless switched off. time is the only field that PasteOptions lacks.
static const FieldDeclarationEntry DeleteOptionsFields[] = {
    {SFBool, "filter FALSE", PUSH, nullptr, 0, nullptr}, {SFBool, "time FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "beginEdge TRUE", 0, nullptr, 0, nullptr},  {SFBool, "endEdge TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "ok FALSE", PUSH, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_DeleteOptions =
    declareNodeType("DeleteOptions", "children", 16, 16, 224, 160, DeleteOptionsFields);

// borderPoint and borderPoints differ by one letter but not in kind: the first is one pair of
// numbers, the second a whole number that starts at 0. Mixing up the names would also mix up the
// types.
static const FieldDeclarationEntry RegionFields[] = {
    {SFVec2f, "borderPoint 0 0", 0, nullptr, 0, nullptr},
    {SFInt32, "borderPoints 0", 0, nullptr, 0, nullptr},
    {SFInt32, "referencedBorderPoints 0", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Region =
    declareNodeType("Region", "region", 16, 16, 224, 160, RegionFields);

// This table serves both Seed and Thinner. The strand count starts at 10 and has no range
// attribute, so the declaration itself does not exclude 0 or a negative number, and code that uses
// it has to deal with them.
static const FieldDeclarationEntry SeedFields[] = {
    {SFInt32, "number_of_strands 10", 0, nullptr, 0, nullptr},
    {SFBool, "ok FALSE", PUSH, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Seed =
    declareNodeType("Seed", "seed", 16, 16, 224, 160, SeedFields);

// Reuses the Seed table, so the two types have identical fields and differ in their names and
// parent field strings. A field meant for one of them alone requires a table of its own first.
extern constinit const NodeTypeDeclaration g_nodeType_Thinner =
    declareNodeType("Thinner", "thinner", 16, 16, 224, 160, SeedFields);

// Unlike the strand count of Seed, this count has limits: at least 1 and at most 128. ok is the
// trigger.
static const FieldDeclarationEntry InsertLockFields[] = {
    {SFInt32, "insertions 1{rangeFrom 1 rangeTo 128}", 0, nullptr, 0, nullptr},
    {SFBool, "ok FALSE", PUSH, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_InsertLock =
    declareNodeType("InsertLock", "insertLock", 16, 16, 224, 160, InsertLockFields);

// insertions has the same text as in InsertLock, range included, but as a separate literal, so a
// new limit has to be entered twice. With the default distance 0 the new points have no offset,
// and a visible extrusion needs another value. cap and hole are independent switches, both FALSE
// at first. The trigger is named done here and ok in InsertLock.
static const FieldDeclarationEntry ExtrudeFields[] = {
    {SFFloat, "distance 0", 0, nullptr, 0, nullptr},
    {SFInt32, "insertions 1{rangeFrom 1 rangeTo 128}", 0, nullptr, 0, nullptr},
    {SFBool, "cap FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "hole FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "spiderWebCenter TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "done FALSE", PUSH, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Extrude =
    declareNodeType("Extrude", "extrude", 16, 16, 224, 160, ExtrudeFields);

// A single trigger named done. The same table also serves AddLathe and AddBone, so a field added
// here for one tool would show up in all three types.
static const FieldDeclarationEntry insertCompleteFields[] = {
    {SFBool, "done FALSE", PUSH, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_insertComplete =
    declareNodeType("insertComplete", "insertComplete", 16, 16, 224, 160, insertCompleteFields);

// done comes first as the trigger, and the two options after it keep their values. This type needs
// its own table because of those options, although its first entry equals the one in
// insertCompleteFields.
static const FieldDeclarationEntry cutCompleteFields[] = {
    {SFBool, "done FALSE", PUSH, nullptr, 0, nullptr},
    {SFBool, "unstitch FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "continue FALSE", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_cutComplete =
    declareNodeType("cutComplete", "cutComplete", 16, 16, 224, 160, cutCompleteFields);

// Takes the one-trigger table of insertComplete. The parent field string is different, "children"
// here, since that belongs to the record and not to the shared table.
extern constinit const NodeTypeDeclaration g_nodeType_AddLathe =
    declareNodeType("AddLathe", "children", 16, 16, 224, 160, insertCompleteFields);

// palette and done are both triggers, so setting palette is a separate action from finishing the
// tool. control_points is limited to 1 to 128 and starts at 5.
static const FieldDeclarationEntry AddNurbsLineFields[] = {
    {SFBool, "palette FALSE", PUSH, nullptr, 0, nullptr},
    {SFBool, "done FALSE", PUSH, nullptr, 0, nullptr},
    {SFInt32, "control_points 5{rangeFrom 1 rangeTo 128}", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_AddNurbsLine =
    declareNodeType("AddNurbsLine", "children", 16, 16, 224, 160, AddNurbsLineFields);

// Begins with the same three fields as AddNurbsLine, but control_points has other limits here: 3
// to 512, starting at 6, so a count valid for one tool may be out of range for the other. loop and
// evolve are triggers, while thickLine and the two pressure switches are lasting options.
// thickMult carries DO_NOT_OUTPUT and evolve DO_NOT_SAVE, so a new entry needs its flag chosen
// with care.
static const FieldDeclarationEntry DrawNurbsLineFields[] = {
    {SFBool, "palette FALSE", PUSH, nullptr, 0, nullptr},
    {SFBool, "done FALSE", PUSH, nullptr, 0, nullptr},
    {SFInt32, "control_points 6{rangeFrom 3 rangeTo 512}", 0, nullptr, 0, nullptr},
    {SFBool, "thickLine FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "colorPressure FALSE", 0, nullptr, 0, nullptr},
    {SFFloat, "colorMult 1", 0, nullptr, 0, nullptr},
    {SFBool, "thickPressure FALSE", 0, nullptr, 0, nullptr},
    {SFFloat, "thickness .05", 0, nullptr, 0, nullptr},
    {SFFloat, "thickMult 0", DO_NOT_OUTPUT, nullptr, 0, nullptr},
    {SFBool, "loop FALSE", PUSH, nullptr, 0, nullptr},
    {SFBool, "evolve FALSE", DO_NOT_SAVE | PUSH, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_DrawNurbsLine =
    declareNodeType("DrawNurbsLine", "children", 16, 16, 224, 160, DrawNurbsLineFields);

// The third user of the insertComplete table. Before a parameter for bones is added, the record
// has to be given a table of its own, or the other two types would gain the parameter as well.
extern constinit const NodeTypeDeclaration g_nodeType_AddBone =
    declareNodeType("AddBone", "children", 16, 16, 224, 160, insertCompleteFields);

// squares has a lower limit of 1, so an empty grid is outside its range, but subSquares and radius
// have no limits in their text. The three plane switches start as FALSE and are independent, so
// more than one can be on at once. show starts as TRUE while snap and snapLever start as FALSE,
// which means a grid can be visible without affecting positions. orientation at angle 0 and
// position 0 0 0 leave it unrotated at the origin.
static const FieldDeclarationEntry GridFields[] = {
    {SFFloat, "scale 1", 0, nullptr, 0, nullptr},
    {SFInt32, "squares 16{rangeFrom 1}", 0, nullptr, 0, nullptr},
    {SFInt32, "subSquares 2", 0, nullptr, 0, nullptr},
    {SFBool, "xzPlane FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "xyPlane FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "yzPlane FALSE", 0, nullptr, 0, nullptr},
    {SFRotation, "orientation 0 0 1 0", 0, nullptr, 0, nullptr},
    {SFVec3f, "position 0 0 0", 0, nullptr, 0, nullptr},
    {SFBool, "polar FALSE", 0, nullptr, 0, nullptr},
    {SFFloat, "radius 1", 0, nullptr, 0, nullptr},
    {SFBool, "snapLever FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "snap FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "xDim TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "yDim TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "zDim TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "show TRUE", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Grid =
    declareNodeType("Grid", "children", 16, 16, 224, 160, GridFields);

// With the default scale 1, angle 0 and shift 0 the transform is the identity, so it would leave a
// copy exactly on top of its source; at least one of the three has to change for copies to be told
// apart. iterations starts at 1 and has no range attribute, so its text does not exclude 0 or
// less. run is the trigger.
static const FieldDeclarationEntry DuplicateFields[] = {
    {SFBool, "run FALSE", PUSH, nullptr, 0, nullptr},
    {SFInt32, "iterations 1", 0, nullptr, 0, nullptr},
    {SFVec3f, "scale 1 1 1", 0, nullptr, 0, nullptr},
    {SFRotation, "rotation 0 0 1 0", 0, nullptr, 0, nullptr},
    {SFVec3f, "translation 0 0 0", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Duplicate =
    declareNodeType("Duplicate", "children", 16, 16, 224, 160, DuplicateFields);

// add is an option that keeps its value, and ok is the trigger. The option has to be set before
// ok, since a trigger carries no parameters of its own.
static const FieldDeclarationEntry InsideOutPartFields[] = {
    {SFBool, "add FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "ok FALSE", PUSH, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_InsideOutPart =
    declareNodeType("InsideOutPart", "children", 16, 16, 224, 160, InsideOutPartFields);
