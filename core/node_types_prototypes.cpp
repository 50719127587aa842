// Declarations of the built-in node types for prototypes, script, avatars, the H-Anim humanoid nodes, the X3D
// event utilities, the static group and extra geometry. One record per type; each field entry gives the type
// code, the declaration text (name, default value, attributes), the flags, the prompt nodes and the tool tip.

#include "core/node_type_declaration.h"
#include "core/node_type_ids.h"

// Builds constant records for built-in node types in three steps that must stay in this order: an
// array of node type ids, a field table that points at it, and a declareNodeType call that takes
// the table. Flags follow the VRML/X3D access model: UNREADABLE alone is an input event,
// UNWRITEABLE alone an output event, both together a value fixed when the node is created, and 0
// an ordinary field. Pure input and output events give a bare name with no default. The number
// after a prompt pointer must equal that array's length, because the pointer carries no size.
static const NodeTypeId prompt_CodeLine[] = {NodeTypeId::CodeLine};
static const NodeTypeId prompt_Shape[] = {NodeTypeId::Shape};
static const NodeTypeId prompt_Coordinate[] = {NodeTypeId::Coordinate};
static const NodeTypeId prompt_Normal[] = {NodeTypeId::Normal};
static const NodeTypeId prompt_HAnimJoint[] = {NodeTypeId::HAnimJoint};
// HAnimJointFields passes this array with a count of 3. A fourth id added here needs that count
// raised too, or the new type stays out of reach.
static const NodeTypeId prompt_HAnimJoint_HAnimSegment_HAnimSite[] = {
    NodeTypeId::HAnimJoint, NodeTypeId::HAnimSegment, NodeTypeId::HAnimSite};
static const NodeTypeId prompt_HAnimDisplacer[] = {NodeTypeId::HAnimDisplacer};
static const NodeTypeId prompt_Color[] = {NodeTypeId::Color};
static const NodeTypeId prompt_TextureCoordinate[] = {NodeTypeId::TextureCoordinate};

static const FieldDeclarationEntry ProtoDeclareFields[] = {
    {SFNode, "protoInterface NULL", 0, nullptr, 0, nullptr},
    {SFNode, "protoBody NULL", 0, nullptr, 0, nullptr},
};
// A const object at namespace scope has internal linkage unless extern is given, and constinit
// makes the compiler reject an initializer that needs run-time code. Together they let other
// source files read the record even during their own static initialization.
extern constinit const NodeTypeDeclaration g_nodeType_ProtoDeclare =
    declareNodeType("ProtoDeclare", nullptr, 16, 16, 80, 112, ProtoDeclareFields);

// Takes no field table because the contents of an interface differ from one prototype to the next,
// so there is no fixed field to declare.
extern constinit const NodeTypeDeclaration g_nodeType_ProtoInterface =
    declareNodeType("ProtoInterface", nullptr, 16, 16, 288, 160);

// The 89 must track the size of g_sceneChildPromptNodes wherever that list is used. With 88 the
// last id, 237, would be dropped; with 90 a reader would run past the end of the array.
static const FieldDeclarationEntry ProtoBodyFields[] = {
    {MFNode, "children []", 0, g_sceneChildPromptNodes, 89, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_ProtoBody =
    declareNodeType("ProtoBody", nullptr, 16, 16, 272, 160, ProtoBodyFields);

// Only id carries DISABLE together with both access flags, which sets it apart from the ordinary
// fields above it. New fields that users may edit belong with flags 0.
static const FieldDeclarationEntry AvatarSocketFields[] = {
    {SFRotation, "orientation 0 0 1 0", 0, nullptr, 0, nullptr},
    {SFVec3f, "position 0 0 0", 0, nullptr, 0, nullptr},
    {MFNode, "children []", 0, nullptr, 0, nullptr},
    {SFString, "nickname \"\"", 0, nullptr, 0, nullptr},
    {SFString, "avatarUrl \"\"", 0, nullptr, 0, nullptr},
    {SFBool, "male FALSE", 0, nullptr, 0, nullptr},
    {SFString, "voice \"\"", 0, nullptr, 0, nullptr},
    {SFInt32, "id 0", DISABLE | UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_AvatarSocket =
    declareNodeType("AvatarSocket", nullptr, 16, 16, 448, 128, AvatarSocketFields);

// Holds just the fields that scripts have in common; the fields an author adds vary per script. As
// in VRML, directOutput and mustEvaluate are fixed at creation, while url can change later.
static const FieldDeclarationEntry ScriptFields[] = {
    {MFString, "url []", 0, nullptr, 0, nullptr},
    {SFBool, "directOutput FALSE", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFBool, "mustEvaluate FALSE", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Script =
    declareNodeType("Script", "children", 16, 16, 288, 112, ScriptFields);

// Shared by Function, MemberFunction and CodeLine, so an edit here changes all three types.
// CodeLine accepts further CodeLine nodes through the same entry, which lets code nest to any
// depth. BLOCK_USE is there because each line has its own place in that tree and should not be a
// second reference to an existing node.
static const FieldDeclarationEntry FunctionFields[] = {
    {MFNode, "codeLine []", BLOCK_USE, prompt_CodeLine, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Function =
    declareNodeType("Function", nullptr, 16, 16, 160, 96, FunctionFields);

extern constinit const NodeTypeDeclaration g_nodeType_MemberFunction =
    declareNodeType("MemberFunction", nullptr, 16, 16, 0, 176, FunctionFields);

extern constinit const NodeTypeDeclaration g_nodeType_CodeLine =
    declareNodeType("CodeLine", nullptr, 16, 16, 112, 96, FunctionFields);

// Has no table because the fields of an instance come from the prototype it instantiates.
extern constinit const NodeTypeDeclaration g_nodeType_ProtoInstance =
    declareNodeType("ProtoInstance", nullptr, 16, 16, 336, 160);

// Joints appear twice with different roles: skeleton owns the joint hierarchy, while joints is a
// flat list of references to the same nodes, hence BLOCK_NEW there only. The rotation 0 0 1 0 is
// an angle of zero about z, so a humanoid with default values is not transformed. A bboxSize of -1
// -1 -1 is the standard's mark for a box that was not specified, not a real size.
static const FieldDeclarationEntry HAnimHumanoidFields[] = {
    {SFString, "version \"\"", 0, nullptr, 0, nullptr},
    {SFString, "name \"\"", 0, nullptr, 0, nullptr},
    {MFString, "info []", 0, nullptr, 0, nullptr},
    {SFVec3f, "center 0 0 0", 0, nullptr, 0, nullptr},
    {SFRotation, "scaleOrientation 0 0 1 0", 0, nullptr, 0, nullptr},
    {SFVec3f, "scale 1 1 1", 0, nullptr, 0, nullptr},
    {SFRotation, "rotation 0 0 1 0", 0, nullptr, 0, nullptr},
    {SFVec3f, "translation 0 0 0", 0, nullptr, 0, nullptr},
    {SFVec3f, "bboxCenter 0 0 0", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFVec3f, "bboxSize -1 -1 -1", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {MFNode, "skin []", 0, prompt_Shape, 1, nullptr},
    {SFNode, "skinCoord NULL", 0, prompt_Coordinate, 1, nullptr},
    {SFNode, "skinNormal NULL", 0, prompt_Normal, 1, nullptr},
    {MFNode, "skeleton []", 0, prompt_HAnimJoint, 1, nullptr},
    {MFNode, "joints []", BLOCK_NEW, prompt_HAnimJoint, 1, nullptr},
    {MFNode, "segments []", 0, nullptr, 0, nullptr},
    {MFNode, "sites []", 0, nullptr, 0, nullptr},
    {MFNode, "viewpoints []", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_HAnimHumanoid =
    declareNodeType("HAnimHumanoid", "children", 16, 16, 448, 96, HAnimHumanoidFields);

// skinCoordIndex and skinCoordWeight are read pairwise, so they must stay adjacent and equally
// long: indices [5 8] with weights [1 0.5] let point 5 follow this joint fully and point 8 by
// half. llimit and ulimit are empty by default, meaning no rotation limit, whereas stiffness
// starts with three values, one per axis. BLOCK_USE on children keeps the skeleton a tree, where
// each joint has one parent transform.
static const FieldDeclarationEntry HAnimJointFields[] = {
    {MFNode, "addChildren", UNREADABLE, nullptr, 0, nullptr},
    {MFNode, "removeChildren", UNREADABLE, nullptr, 0, nullptr},
    {SFString, "name \"\"", 0, nullptr, 0, nullptr},
    {SFVec3f, "center 0 0 0", 0, nullptr, 0, nullptr},
    {SFRotation, "scaleOrientation 0 0 1 0", 0, nullptr, 0, nullptr},
    {SFVec3f, "scale 1 1 1", 0, nullptr, 0, nullptr},
    {SFRotation, "rotation 0 0 1 0", 0, nullptr, 0, nullptr},
    {SFVec3f, "translation 0 0 0", 0, nullptr, 0, nullptr},
    {SFVec3f, "bboxCenter 0 0 0", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFVec3f, "bboxSize -1 -1 -1", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {MFVec3f, "skinCoordLocal []{beginGroup TRUE}", 0, nullptr, 0, nullptr},
    {MFInt32, "skinCoordIndex []{beginGroup TRUE}", 0, nullptr, 0, nullptr},
    {MFFloat, "skinCoordWeight []", 0, nullptr, 0, nullptr},
    {SFRotation, "limitOrientation 0 0 1 0", 0, nullptr, 0, nullptr},
    {MFFloat, "llimit []", 0, nullptr, 0, nullptr},
    {MFFloat, "stiffness [0 0 0]", 0, nullptr, 0, nullptr},
    {MFFloat, "ulimit []", 0, nullptr, 0, nullptr},
    {MFNode, "children []", BLOCK_USE, prompt_HAnimJoint_HAnimSegment_HAnimSite, 3, nullptr},
    {MFNode, "displacers []", BLOCK_USE, prompt_HAnimDisplacer, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_HAnimJoint =
    declareNodeType("HAnimJoint", "", 16, 16, 0, 96, HAnimJointFields);

// Entry i of displacements belongs to entry i of coordIndex, and weight scales them all. With
// coordIndex [4 9], displacements [0 1 0, 0 2 0] and weight 0.5, vertex 4 moves 0.5 and vertex 9
// moves 1 along y. The default weight of 0 leaves the shape unchanged.
static const FieldDeclarationEntry HAnimDisplacerFields[] = {
    {MFInt32, "coordIndex []{beginGroup TRUE}", 0, nullptr, 0, nullptr},
    {MFVec3f, "displacements []", 0, nullptr, 0, nullptr},
    {SFString, "name \"\"", 0, nullptr, 0, nullptr},
    {SFFloat, "weight 0", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_HAnimDisplacer =
    declareNodeType("HAnimDisplacer", "displacers", 16, 16, 96, 128, HAnimDisplacerFields);

// Has no rotation or translation of its own, so its geometry moves with the joint that holds it.
// Unlike a joint it accepts the general scene children. The nine momentsOfInertia values form a 3
// by 3 matrix.
static const FieldDeclarationEntry HAnimSegmentFields[] = {
    {MFNode, "addChildren", UNREADABLE, nullptr, 0, nullptr},
    {MFNode, "removeChildren", UNREADABLE, nullptr, 0, nullptr},
    {SFVec3f, "centerOfMass 0 0 0", 0, nullptr, 0, nullptr},
    {MFNode, "children []", 0, g_sceneChildPromptNodes, 89, nullptr},
    {MFVec3f, "coord []", 0, nullptr, 0, nullptr},
    {MFNode, "displacers []", BLOCK_USE, prompt_HAnimDisplacer, 1, nullptr},
    {SFFloat, "mass 0", 0, nullptr, 0, nullptr},
    {MFFloat, "momentsOfInertia [0 0 0 0 0 0 0 0 0]", 0, nullptr, 0, nullptr},
    {SFString, "name \"\"", 0, nullptr, 0, nullptr},
    {SFVec3f, "bboxCenter 0 0 0", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFVec3f, "bboxSize -1 -1 -1", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_HAnimSegment =
    declareNodeType("HAnimSegment", "children", 16, 16, 112, 96, HAnimSegmentFields);

// Combines the transform fields of a joint with the general child list of a segment, so ordinary
// scene nodes can be attached at an offset from the body.
static const FieldDeclarationEntry HAnimSiteFields[] = {
    {MFNode, "addChildren", UNREADABLE, nullptr, 0, nullptr},
    {MFNode, "removeChildren", UNREADABLE, nullptr, 0, nullptr},
    {MFNode, "children []", 0, g_sceneChildPromptNodes, 89, nullptr},
    {SFString, "name \"\"", 0, nullptr, 0, nullptr},
    {SFVec3f, "center 0 0 0", 0, nullptr, 0, nullptr},
    {SFRotation, "scaleOrientation 0 0 1 0", 0, nullptr, 0, nullptr},
    {SFVec3f, "scale 1 1 1", 0, nullptr, 0, nullptr},
    {SFRotation, "rotation 0 0 1 0", 0, nullptr, 0, nullptr},
    {SFVec3f, "translation 0 0 0", 0, nullptr, 0, nullptr},
    {SFVec3f, "bboxCenter 0 0 0", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFVec3f, "bboxSize -1 -1 -1", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_HAnimSite =
    declareNodeType("HAnimSite", "children", 16, 16, 112, 96, HAnimSiteFields);

// A received TRUE leaves through inputTrue and a FALSE through inputFalse, while inputNegate sends
// the opposite in both cases; TRUE therefore yields inputTrue and inputNegate FALSE.
static const FieldDeclarationEntry BooleanFilterFields[] = {
    {SFBool, "set_boolean", UNREADABLE, nullptr, 0, nullptr},
    {SFBool, "inputFalse", UNWRITEABLE, nullptr, 0, nullptr},
    {SFBool, "inputNegate", UNWRITEABLE, nullptr, 0, nullptr},
    {SFBool, "inputTrue", UNWRITEABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_BooleanFilter =
    declareNodeType("BooleanFilter", "children", 16, 16, 112, 96, BooleanFilterFields);

// Flags of 0 make toggle both state and output: it can be read, routed onward or reset directly,
// besides being flipped through set_boolean.
static const FieldDeclarationEntry BooleanToggleFields[] = {
    {SFBool, "set_boolean", UNREADABLE, nullptr, 0, nullptr},
    {SFBool, "toggle FALSE", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_BooleanToggle =
    declareNodeType("BooleanToggle", "children", 16, 16, 112, 96, BooleanToggleFields);

static const FieldDeclarationEntry BooleanTriggerFields[] = {
    {SFTime, "set_triggerTime", UNREADABLE, nullptr, 0, nullptr},
    {SFBool, "triggerTrue", UNWRITEABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_BooleanTrigger =
    declareNodeType("BooleanTrigger", "children", 16, 16, 112, 96, BooleanTriggerFields);

// Works as a step function, without blending: key [0 0.5 1] and keyValue [3 7 9] give 7 for a
// fraction of 0.6. key opens the group, so keyValue has to follow it directly and match its
// length.
static const FieldDeclarationEntry IntegerSequencerFields[] = {
    {SFBool, "next", UNREADABLE, nullptr, 0, nullptr},
    {SFBool, "previous", UNREADABLE, nullptr, 0, nullptr},
    {SFFloat, "set_fraction", UNREADABLE, nullptr, 0, nullptr},
    {MFFloat, "key []{beginGroup TRUE}", 0, nullptr, 0, nullptr},
    {MFInt32, "keyValue []", 0, nullptr, 0, nullptr},
    {SFInt32, "value_changed", UNWRITEABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_IntegerSequencer =
    declareNodeType("IntegerSequencer", "children", 16, 16, 112, 96, IntegerSequencerFields);

// integerKey is the stored number that is sent out as triggerValue. Its default of -1 selects no
// child when routed to a Switch.
static const FieldDeclarationEntry IntegerTriggerFields[] = {
    {SFBool, "set_boolean", UNREADABLE, nullptr, 0, nullptr},
    {SFInt32, "integerKey -1", 0, nullptr, 0, nullptr},
    {SFInt32, "triggerValue", UNWRITEABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_IntegerTrigger =
    declareNodeType("IntegerTrigger", "children", 16, 16, 112, 96, IntegerTriggerFields);

static const FieldDeclarationEntry TimeTriggerFields[] = {
    {SFBool, "set_boolean", UNREADABLE, nullptr, 0, nullptr},
    {SFTime, "triggerTime", UNWRITEABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_TimeTrigger =
    declareNodeType("TimeTrigger", "children", 16, 16, 112, 96, TimeTriggerFields);

// children is fixed at creation here, unlike in ProtoBody, because a static group promises that
// its content will not change and can be optimized on that basis.
static const FieldDeclarationEntry StaticGroupFields[] = {
    {MFNode, "children []", UNREADABLE | UNWRITEABLE, g_sceneChildPromptNodes, 89, nullptr},
    {SFVec3f, "bboxCenter 0 0 0", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFVec3f, "bboxSize -1 -1 -1", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_StaticGroup =
    declareNodeType("StaticGroup", "children", 16, 16, 368, 96, StaticGroupFields);

// Each three indices make one triangle, so there is no -1 separator and rangeFrom 0 can exclude
// negatives: [0 1 2 2 1 3] is two triangles. The element values add three numbers at a time, which
// keeps the length a multiple of 3. set_index is the input counterpart of index.
static const FieldDeclarationEntry IndexedTriangleSetFields[] = {
    {MFInt32, "set_index", UNREADABLE, nullptr, 0, nullptr},
    {SFNode, "coord NULL", 0, prompt_Coordinate, 1, nullptr},
    {SFNode, "normal NULL", 0, prompt_Normal, 1, nullptr},
    {SFNode, "color NULL", 0, prompt_Color, 1, nullptr},
    {SFNode, "texCoord NULL", 0, prompt_TextureCoordinate, 1, nullptr},
    {SFBool, "ccw TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "normalPerVertex TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "colorPerVertex TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "solid TRUE", 0, nullptr, 0, nullptr},
    {MFInt32, "index []{rangeFrom 0 initElVal \"[0 0 0]\" incElVal \"[0 0 0]\"}", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_IndexedTriangleSet =
    declareNodeType("IndexedTriangleSet", "geometry", 16, 16, 240, 128, IndexedTriangleSetFields);

// The points are joined in sequence, so despite the name they are vertices, not separate pairs:
// four points draw three segments.
static const FieldDeclarationEntry Polyline2DFields[] = {
    {MFVec2f, "lineSegments []", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Polyline2D =
    declareNodeType("Polyline2D", "geometry", 16, 16, 432, 144, Polyline2DFields);
