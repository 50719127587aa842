// Declarations of the built-in node types for animation drivers and tracks, the animation node and the
// timeline options. One record per type; each field entry gives the type code, the declaration text (name,
// default value, attributes), the flags, the prompt nodes and the tool tip.

#include "core/node_type_declaration.h"
#include "core/node_type_ids.h"

// Each field entry pairs such a list with a hand-written count, and buildTypeInterface reads
// exactly that many ids, so a longer list needs its counts raised too. static keeps the names
// local, which lets another source file have its own prompt_Part.
static const NodeTypeId prompt_Part[] = {NodeTypeId::Part};
static const NodeTypeId prompt_Viewpoint[] = {NodeTypeId::Viewpoint};
static const NodeTypeId prompt_Video[] = {NodeTypeId::Video};
static const NodeTypeId prompt_Composition_Audio[] = {NodeTypeId::Composition, NodeTypeId::Audio};
static const NodeTypeId prompt_MemberFunction[] = {NodeTypeId::MemberFunction};

// The first three entries are events, so their texts hold a name and no value. delay opens element
// group 0 and the other four lists join it, as none of them begins a new group or closes this one.
static const FieldDeclarationEntry FloatAcceleratorFields[] = {
    {SFFloat, "set_fraction", UNREADABLE, nullptr, 0, nullptr},
    {SFFloat, "fraction_changed", UNWRITEABLE, nullptr, 0, nullptr},
    {SFFloat, "value_changed", UNWRITEABLE, nullptr, 0, nullptr},
    {SFFloat, "fracMult 1", 0, nullptr, 0, nullptr},
    {SFFloat, "init 0", 0, nullptr, 0, nullptr},
    {MFFloat, "delay []{beginGroup TRUE initElVal \"1\"}", SAME_AS_LAST, nullptr, 0, nullptr},
    {MFFloat, "accelerate []{initElVal \"1\"}", SAME_AS_LAST, nullptr, 0, nullptr},
    {MFFloat, "attack []{initElVal \"1\"}", SAME_AS_LAST, nullptr, 0, nullptr},
    {MFFloat, "sustain []{initElVal \"0\"}", SAME_AS_LAST, nullptr, 0, nullptr},
    {MFFloat, "decay []{initElVal \"1\"}", SAME_AS_LAST, nullptr, 0, nullptr},
};
// extern is needed because a const object at namespace scope is otherwise local to its source
// file. constinit makes the compiler refuse the record unless it is initialised statically, so it
// can be read whatever the start-up order. The array is passed without a count, so a new entry
// needs no number changed here.
extern constinit const NodeTypeDeclaration g_nodeType_FloatAccelerator =
    declareNodeType("FloatAccelerator", nullptr, 16, 16, 208, 160, FloatAcceleratorFields);

// axis stands first among the lists and therefore carries beginGroup; it and the five lists after
// it make group 0. If delay came before axis, delay would get group 0 alone and axis would start
// group 1.
static const FieldDeclarationEntry RotAcceleratorFields[] = {
    {SFFloat, "set_fraction", UNREADABLE, nullptr, 0, nullptr},
    {SFFloat, "fraction_changed", UNWRITEABLE, nullptr, 0, nullptr},
    {SFRotation, "value_changed", UNWRITEABLE, nullptr, 0, nullptr},
    {SFFloat, "fracMult 1", 0, nullptr, 0, nullptr},
    {SFRotation, "init 0 0 1 0", 0, nullptr, 0, nullptr},
    {MFVec3f, "axis []{beginGroup TRUE initElVal \"0 1 0\"}", SAME_AS_LAST | AXIS3F, nullptr, 0, nullptr},
    {MFFloat, "delay []{initElVal \"1\"}", SAME_AS_LAST, nullptr, 0, nullptr},
    {MFFloat, "accelerate []{initElVal \"1\"}", SAME_AS_LAST, nullptr, 0, nullptr},
    {MFFloat, "attack []{initElVal \"1\"}", SAME_AS_LAST, nullptr, 0, nullptr},
    {MFFloat, "sustain []{initElVal \"0\"}", SAME_AS_LAST, nullptr, 0, nullptr},
    {MFFloat, "decay []{initElVal \"1\"}", SAME_AS_LAST, nullptr, 0, nullptr},
    {SFBool, "calcForReturn FALSE", PUSH, nullptr, 0, nullptr},
    {SFBool, "calcForPose FALSE", PUSH, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_RotAccelerator =
    declareNodeType("RotAccelerator", nullptr, 16, 16, 208, 144, RotAcceleratorFields);

// Same layout as RotAccelerator with vectors in place of rotations, and direction opens the group
// that the other five lists join. The default in a text must suit the type code beside it, so init
// has three numbers here and four there.
static const FieldDeclarationEntry PosAcceleratorFields[] = {
    {SFFloat, "set_fraction", UNREADABLE, nullptr, 0, nullptr},
    {SFFloat, "fraction_changed", UNWRITEABLE, nullptr, 0, nullptr},
    {SFVec3f, "value_changed", UNWRITEABLE, nullptr, 0, nullptr},
    {SFFloat, "fracMult 1", 0, nullptr, 0, nullptr},
    {SFVec3f, "init 0 0 0", 0, nullptr, 0, nullptr},
    {MFVec3f, "direction []{beginGroup TRUE initElVal \"0 1 0\"}", SAME_AS_LAST | AXIS3F, nullptr, 0,
     nullptr},
    {MFFloat, "delay []{initElVal \"1\"}", SAME_AS_LAST, nullptr, 0, nullptr},
    {MFFloat, "accelerate []{initElVal \"1\"}", SAME_AS_LAST, nullptr, 0, nullptr},
    {MFFloat, "attack []{initElVal \"1\"}", SAME_AS_LAST, nullptr, 0, nullptr},
    {MFFloat, "sustain []{initElVal \"0\"}", SAME_AS_LAST, nullptr, 0, nullptr},
    {MFFloat, "decay []{initElVal \"1\"}", SAME_AS_LAST, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_PosAccelerator =
    declareNodeType("PosAccelerator", nullptr, 16, 16, 400, 128, PosAcceleratorFields);

// An entry's place in the array is its field index, as buildTypeInterface appends in this order:
// position is 0 and ankle is 7. Inserting an entry shifts all later indices.
static const FieldDeclarationEntry AnimByAnkleFields[] = {
    {SFVec3f, "position", UNREADABLE, nullptr, 0, nullptr},
    {SFRotation, "catAnkle", UNREADABLE, nullptr, 0, nullptr},
    {SFBool, "outAnkle TRUE", 0, nullptr, 0, nullptr},
    {SFFloat, "swivel 0", 0, nullptr, 0, nullptr},
    {SFNode, "pelvis NULL", BLOCK_NEW, prompt_Part, 1, nullptr},
    {SFNode, "hip NULL", BLOCK_NEW, prompt_Part, 1, nullptr},
    {SFNode, "knee NULL", BLOCK_NEW, prompt_Part, 1, nullptr},
    {SFNode, "ankle NULL", BLOCK_NEW, prompt_Part, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_AnimByAnkle =
    declareNodeType("AnimByAnkle", nullptr, 16, 16, 288, 144, AnimByAnkleFields);

// The name read from the text is the one findEvent compares, so a spelling such as sholder is part
// of the interface and has to match wherever the field is named. swivel has index 3 here and in
// AnimByAnkle, but the Part fields end at 6 here and at 7 there.
static const FieldDeclarationEntry AnimByWristFields[] = {
    {SFVec3f, "position", UNREADABLE, nullptr, 0, nullptr},
    {SFRotation, "catWrist", UNREADABLE, nullptr, 0, nullptr},
    {SFBool, "outWrist TRUE", 0, nullptr, 0, nullptr},
    {SFFloat, "swivel 0", 0, nullptr, 0, nullptr},
    {SFNode, "sholder NULL", BLOCK_NEW, prompt_Part, 1, nullptr},
    {SFNode, "elbow NULL", BLOCK_NEW, prompt_Part, 1, nullptr},
    {SFNode, "wrist NULL", BLOCK_NEW, prompt_Part, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_AnimByWrist =
    declareNodeType("AnimByWrist", nullptr, 16, 16, 304, 144, AnimByWristFields);

// Only axis and angle have a default to parse; inRot and outRot are events, one with each of the
// two event flags.
static const FieldDeclarationEntry RotFilterFields[] = {
    {SFRotation, "inRot", UNREADABLE, nullptr, 0, nullptr},
    {SFVec3f, "axis 1 1 1", 0, nullptr, 0, nullptr},
    {SFFloat, "angle 1", 0, nullptr, 0, nullptr},
    {SFRotation, "outRot", UNWRITEABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_RotFilter =
    declareNodeType("RotFilter", nullptr, 16, 16, 240, 160, RotFilterFields);

// All three entries are events, so no value is parsed and the interface keeps the rotation
// createField makes, 0 0 1 0.
static const FieldDeclarationEntry RotMultFields[] = {
    {SFRotation, "inA", UNREADABLE, nullptr, 0, nullptr},
    {SFRotation, "inB", UNREADABLE, nullptr, 0, nullptr},
    {SFRotation, "catenation", UNWRITEABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_RotMult =
    declareNodeType("RotMult", nullptr, 16, 16, 272, 144, RotMultFields);

// key begins group 0, but keyValue stays outside it with group -1, since an MFNode list takes no
// part in the numbering. The element groups therefore do not tie the two lists together.
static const FieldDeclarationEntry CameraSelectorFields[] = {
    {SFFloat, "set_fraction", UNREADABLE, nullptr, 0, nullptr},
    {MFFloat, "key []{beginGroup TRUE}", 0, nullptr, 0, nullptr},
    {MFNode, "keyValue []", 0, prompt_Viewpoint, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_CameraSelector =
    declareNodeType("CameraSelector", "children", 16, 16, 112, 96, CameraSelectorFields);

// With no beginGroup here, each list gets a group of its own: key 0, keyValue 1, cpIndex 2. In
// FloatAccelerator the single beginGroup joins the lists instead.
static const FieldDeclarationEntry CPMorpherFields[] = {
    {MFFloat, "key []", DISABLE_LEN, nullptr, 0, nullptr},
    {MFVec3f, "keyValue []", DISABLE_LEN, nullptr, 0, nullptr},
    {MFInt32, "cpIndex []", DISABLE_LEN, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_CPMorpher =
    declareNodeType("CPMorpher", "children", 16, 16, 96, 128, CPMorpherFields);

// timeLine and select are both unreadable and unwriteable, which isEvent does not take for an
// event, so the 0 in each text is parsed. stepsPerSecond starts at 25 with a recorded range of 1
// to 70. The count 29 beside g_animationPromptNodes is written by hand and must not exceed that
// list's length. soundTrack and children are MFNode lists and get group -1.
static const FieldDeclarationEntry AnimFields[] = {
    {SFFloat, "slider 0", DO_NOT_OUTPUT | NO_LABEL | FIXED_WIDTH, nullptr, 0,
     "drag slider to move to a point in time"},
    {SFInt32, "timeLine 0", DO_NOT_OUTPUT | UNREADABLE | UNWRITEABLE | NO_LABEL | NO_VALUE_TEXT, nullptr, 0,
     "click time-line to move to a point in time"},
    {SFInt32, "select 0", DO_NOT_OUTPUT | UNREADABLE | UNWRITEABLE | NO_LABEL | NO_VALUE_TEXT, nullptr, 0,
     "drag to select section"},
    {SFBool, "play FALSE", NO_LABEL | PUSH, nullptr, 0, "play/stop"},
    {SFBool, "pause TRUE", NO_LABEL | PUSH, nullptr, 0, "pause/resume"},
    {SFBool, "loop FALSE", NO_LABEL | PUSH, nullptr, 0, "loop/play once"},
    {SFTime, "zoom 4", NO_LABEL | NO_VALUE_TEXT | FIXED_WIDTH, nullptr, 0, "zoom time line"},
    {SFTime, "period 1", NO_LABEL | NO_VALUE_TEXT | FIXED_WIDTH, nullptr, 0, "add second to timeline"},
    {SFInt32, "stepsPerSecond 25{rangeFrom 1 rangeTo 70}", DO_NOT_OUTPUT | NO_LABEL | FIXED_WIDTH, nullptr, 0,
     "steps per second"},
    {SFFloat, "speed 1", DO_NOT_OUTPUT | NO_LABEL | FIXED_WIDTH, nullptr, 0, "speed"},
    {SFFloat, "playFrom FALSE", NO_LABEL | NO_VALUE_TEXT | FIXED_WIDTH, nullptr, 0,
     "mark where to play from"},
    {SFBool, "copy FALSE", NO_LABEL | PUSH, nullptr, 0, "copy"},
    {SFBool, "paste FALSE", NO_LABEL | PUSH, nullptr, 0, "paste"},
    {SFBool, "remove FALSE", NO_LABEL | PUSH, nullptr, 0, "delete"},
    {SFNode, "video NULL", DO_NOT_OUTPUT, prompt_Video, 1, nullptr},
    {MFNode, "soundTrack []", DO_NOT_OUTPUT, prompt_Composition_Audio, 2, nullptr},
    {MFNode, "children []", 0, g_animationPromptNodes, 29, nullptr},
    {SFNode, "onFrame NULL", DO_NOT_OUTPUT, prompt_MemberFunction, 1, nullptr},
};
// The container field name children is stored under the type's id in defaultContainerFields; a
// nullptr in this place, as for RotMult, means that the type has none.
extern constinit const NodeTypeDeclaration g_nodeType_Anim =
    declareNodeType("Anim", "children", 16, 16, 32, 192, AnimFields);

// All nineteen fields are single booleans, so none has an element group. The fourteen up to
// position start as TRUE, which has to come from the text, since a new SFBool is false; the five
// PUSH fields after them start as FALSE.
static const FieldDeclarationEntry TimelineFilterFields[] = {
    {SFBool, "morph TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "rotation TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "translation TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "nik TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "posCompensation TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "fka TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "fkb TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "live TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "zoom TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "fieldOfView TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "orientation TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "lookAt TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "up TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "position TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "tickMorphFieldOnly FALSE", PUSH, nullptr, 0, nullptr},
    {SFBool, "tickPartFieldsOnly FALSE", PUSH, nullptr, 0, nullptr},
    {SFBool, "tickViewpointFieldsOnly FALSE", PUSH, nullptr, 0, nullptr},
    {SFBool, "selectAllFields FALSE", PUSH, nullptr, 0, nullptr},
    {SFBool, "ok FALSE", PUSH, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_TimelineFilter =
    declareNodeType("TimelineFilter", "children", 16, 16, 224, 160, TimelineFilterFields);

// Both entries are single fields with a parsed default, 2 and FALSE; keepCaptureForEvery records
// no range.
static const FieldDeclarationEntry ReduceCapturedPosesFields[] = {
    {SFInt32, "keepCaptureForEvery 2", 0, nullptr, 0, nullptr},
    {SFBool, "reduce FALSE", PUSH, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_ReduceCapturedPoses =
    declareNodeType("ReduceCapturedPoses", nullptr, 16, 16, 160, 192, ReduceCapturedPosesFields);
