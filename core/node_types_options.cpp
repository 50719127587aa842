// Declarations of the built-in node types for POV-Ray, export and multi-user options and the script variable
// types. One record per type; each field entry gives the type code, the declaration text (name, default
// value, attributes), the flags, the prompt nodes and the tool tip.

#include "core/node_type_declaration.h"

// Builds constant tables that describe node types as data: each field table is handed to
// declareNodeType, which returns the record published under a g_nodeType_ name. The tables are
// private to this source file, while the records have external linkage so that other sources can
// refer to them. A table has to stand before its record, since the record's initializer names it.
// Nothing runs at startup: constinit makes the build fail if a record can't be computed at compile
// time, so initializers in other sources can use the records in any order.
static const FieldDeclarationEntry PovLightFields[] = {
    {SFVec3f, "location 0 0 100", 0, nullptr, 0, nullptr},
    {SFColor, "color 1 1 1", 0, nullptr, 0, nullptr},
    {SFBool, "pointlight FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "spotlight FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "shadowless FALSE", 0, nullptr, 0, nullptr},
    {SFFloat, "radius 0.523598776", 0, nullptr, 0, nullptr},
    {SFFloat, "falloff 0.785398163", 0, nullptr, 0, nullptr},
    {SFFloat, "tightness 0", 0, nullptr, 0, nullptr},
    {SFVec3f, "point_at 0 0 0", 0, nullptr, 0, nullptr},
    {SFFloat, "fade_distance 0", 0, nullptr, 0, nullptr},
    {SFFloat, "fade_power 0", 0, nullptr, 0, nullptr},
};
// Radius and falloff default to pi/6 and pi/4, which are 30 and 45 degrees in radians, whereas
// POV-Ray scene text takes spotlight angles in degrees. The light kind is held in two independent
// switches, so the table itself lets pointlight and spotlight both be TRUE or both be FALSE; code
// that reads them has to cope with all four combinations.
extern constinit const NodeTypeDeclaration g_nodeType_PovLight =
    declareNodeType("PovLight", "children", 16, 16, 464, 96, PovLightFields);

// The field names follow POV-Ray's fog keywords. In POV-Ray, fog_type 1 is constant fog and type 2
// is ground fog; fog_offset and fog_alt shape the height falloff of type 2, so with the defaults
// here they have no visible effect. A zero turbulence vector likewise means undisturbed fog,
// whatever octaves and lambda say.
static const FieldDeclarationEntry PovFogFields[] = {
    {SFFloat, "lambda 2", 0, nullptr, 0, nullptr},         {SFInt32, "fog_type 1", 0, nullptr, 0, nullptr},
    {SFFloat, "fog_offset 0", 0, nullptr, 0, nullptr},     {SFFloat, "fog_alt 0", 0, nullptr, 0, nullptr},
    {SFInt32, "octaves 6", 0, nullptr, 0, nullptr},        {SFFloat, "omega 5", 0, nullptr, 0, nullptr},
    {SFVec3f, "turbulence 0 0 0", 0, nullptr, 0, nullptr}, {SFFloat, "turb_depth .5", 0, nullptr, 0, nullptr},
    {SFVec3f, "up 0 1 0", 0, nullptr, 0, nullptr},
};
// The extern keyword is needed although this is a definition: a const object at namespace scope
// otherwise has internal linkage, and references from other sources would fail to link.
extern constinit const NodeTypeDeclaration g_nodeType_PovFog =
    declareNodeType("PovFog", "children", 16, 16, 416, 96, PovFogFields);

// PUSH marks the two entries that stand for actions, output and openOutputFolder, and sets them
// apart from the lasting options below them. The formats are separate switches rather than one
// choice, so several can be TRUE at once, and with the defaults none is selected.
static const FieldDeclarationEntry ExportMovieFields[] = {
    {SFBool, "output FALSE", PUSH, nullptr, 0, nullptr},
    {SFBool, "openOutputFolder FALSE", PUSH, nullptr, 0, nullptr},
    {SFBool, "povRay FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "avi FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "mpg FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "mp4 FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "flv FALSE", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_ExportMovie =
    declareNodeType("ExportMovie", nullptr, 16, 16, 224, 160, ExportMovieFields);

// With the defaults, vrml and gZip are on and both X3D formats are off. The three format switches
// are independent, so turning on x3dXml doesn't turn off vrml. The rounding setting roundCoords is
// a float although its default is a whole number, so code that needs an integer has to convert it.
static const FieldDeclarationEntry ExportVrmlX3dFields[] = {
    {SFBool, "output FALSE", PUSH, nullptr, 0, nullptr},
    {SFBool, "openOutputFolder FALSE", PUSH, nullptr, 0, nullptr},
    {SFBool, "gZip TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "vrml TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "x3dVrmlClassic FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "x3dXml FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "genHAnimNodes FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "genIdxTriSetNodes FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "genContactSBVT TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "genNormals TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "genColorIndex FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "segmentedParts FALSE", 0, nullptr, 0, nullptr},
    {SFFloat, "roundCoords 3", 0, nullptr, 0, nullptr},
    {SFBool, "scriptAsRoutes FALSE", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_ExportVrmlX3d =
    declareNodeType("ExportVrmlX3d", nullptr, 16, 16, 224, 160, ExportVrmlX3dFields);

// The field is a string list, so it can hold several entries, and it starts with none; an empty
// list is the normal state of a new node.
static const FieldDeclarationEntry MultiUserFields[] = {
    {MFString, "ip []", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_MultiUser =
    declareNodeType("MultiUser", nullptr, 16, 16, 432, 128, MultiUserFields);

// First of the script variable types, which share one pattern: a single field called value whose
// type code carries the difference. Keep that name the same across the family, so that the types
// stay interchangeable apart from the type of their content.
static const FieldDeclarationEntry G_S_BoolFields[] = {
    {SFBool, "value FALSE", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_G_S_Bool =
    declareNodeType("G_S_Bool", nullptr, 16, 16, 112, 96, G_S_BoolFields);

// The default is white, not zero as in the numeric types of this family, and it takes three
// numbers because a colour has three components.
static const FieldDeclarationEntry G_S_ColorFields[] = {
    {SFColor, "value 1 1 1", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_G_S_Color =
    declareNodeType("G_S_Color", nullptr, 16, 16, 112, 96, G_S_ColorFields);

static const FieldDeclarationEntry G_S_FloatFields[] = {
    {SFFloat, "value 0", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_G_S_Float =
    declareNodeType("G_S_Float", nullptr, 16, 16, 112, 96, G_S_FloatFields);

// No field table is passed because this type has no value field, and standard C++ doesn't allow an
// array of zero length to stand in for one. Code that handles the whole family must not assume
// that value exists here.
extern constinit const NodeTypeDeclaration g_nodeType_G_S_Image =
    declareNodeType("G_S_Image", nullptr, 16, 16, 112, 96);

static const FieldDeclarationEntry G_S_Int32Fields[] = {
    {SFInt32, "value 0", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_G_S_Int32 =
    declareNodeType("G_S_Int32", nullptr, 16, 16, 112, 96, G_S_Int32Fields);

// Single-node member of the family, the counterpart of G_M_Node despite its different name
// pattern. Its default is NULL, so a reader has to handle an unset node. The null prompt list with
// count 0 names no particular node types for the field.
static const FieldDeclarationEntry G_NodePtrFields[] = {
    {SFNode, "value NULL", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_G_NodePtr =
    declareNodeType("G_NodePtr", nullptr, 16, 16, 112, 96, G_NodePtrFields);

// Four numbers are needed: an axis followed by an angle in radians. The default 0 0 1 0 is the z
// axis with angle 0, so it rotates nothing but still has a valid unit axis, which 0 0 0 0 would
// not.
static const FieldDeclarationEntry G_S_RotationFields[] = {
    {SFRotation, "value 0 0 1 0", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_G_S_Rotation =
    declareNodeType("G_S_Rotation", nullptr, 16, 16, 112, 96, G_S_RotationFields);

// The escaped quotes belong to the declaration text, where they delimit an empty string; dropping
// them would leave the field without a default value.
static const FieldDeclarationEntry G_S_StringFields[] = {
    {SFString, "value \"\"", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_G_S_String =
    declareNodeType("G_S_String", nullptr, 16, 16, 112, 96, G_S_StringFields);

static const FieldDeclarationEntry G_S_TimeFields[] = {
    {SFTime, "value 0", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_G_S_Time =
    declareNodeType("G_S_Time", nullptr, 16, 16, 112, 96, G_S_TimeFields);

static const FieldDeclarationEntry G_S_Vec2fFields[] = {
    {SFVec2f, "value 0 0", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_G_S_Vec2f =
    declareNodeType("G_S_Vec2f", nullptr, 16, 16, 112, 96, G_S_Vec2fFields);

static const FieldDeclarationEntry G_S_Vec3fFields[] = {
    {SFVec3f, "value 0 0 0", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_G_S_Vec3f =
    declareNodeType("G_S_Vec3f", nullptr, 16, 16, 112, 96, G_S_Vec3fFields);

// From here on the types hold lists. Their default [] has zero elements, so a reader must check
// the length before taking element 0, unlike with the single-value types, which start with a
// usable value.
static const FieldDeclarationEntry G_M_BoolFields[] = {
    {MFBool, "value []", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_G_M_Bool =
    declareNodeType("G_M_Bool", nullptr, 16, 16, 112, 96, G_M_BoolFields);

static const FieldDeclarationEntry G_M_ColorFields[] = {
    {MFColor, "value []", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_G_M_Color =
    declareNodeType("G_M_Color", nullptr, 16, 16, 112, 96, G_M_ColorFields);

static const FieldDeclarationEntry G_M_FloatFields[] = {
    {MFFloat, "value []", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_G_M_Float =
    declareNodeType("G_M_Float", nullptr, 16, 16, 112, 96, G_M_FloatFields);

// As with G_S_Image, there is no value field and therefore no table to pass.
extern constinit const NodeTypeDeclaration g_nodeType_G_M_Image =
    declareNodeType("G_M_Image", nullptr, 16, 16, 112, 96);

static const FieldDeclarationEntry G_M_Int32Fields[] = {
    {MFInt32, "value []", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_G_M_Int32 =
    declareNodeType("G_M_Int32", nullptr, 16, 16, 112, 96, G_M_Int32Fields);

// An empty list takes the place of the NULL default used by G_NodePtr, so "nothing set" is tested
// by length here and by pointer there.
static const FieldDeclarationEntry G_M_NodeFields[] = {
    {MFNode, "value []", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_G_M_Node =
    declareNodeType("G_M_Node", nullptr, 16, 16, 112, 96, G_M_NodeFields);

static const FieldDeclarationEntry G_M_RotationFields[] = {
    {MFRotation, "value []", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_G_M_Rotation =
    declareNodeType("G_M_Rotation", nullptr, 16, 16, 112, 96, G_M_RotationFields);

static const FieldDeclarationEntry G_M_StringFields[] = {
    {MFString, "value []", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_G_M_String =
    declareNodeType("G_M_String", nullptr, 16, 16, 112, 96, G_M_StringFields);

static const FieldDeclarationEntry G_M_TimeFields[] = {
    {MFTime, "value []", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_G_M_Time =
    declareNodeType("G_M_Time", nullptr, 16, 16, 112, 96, G_M_TimeFields);

// Elements are pairs, so a list written as [0 0 1 2] holds two elements, not four; in the Vec3f,
// colour and rotation lists an element takes three, three and four numbers.
static const FieldDeclarationEntry G_M_Vec2fFields[] = {
    {MFVec2f, "value []", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_G_M_Vec2f =
    declareNodeType("G_M_Vec2f", nullptr, 16, 16, 112, 96, G_M_Vec2fFields);

static const FieldDeclarationEntry G_M_Vec3fFields[] = {
    {MFVec3f, "value []", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_G_M_Vec3f =
    declareNodeType("G_M_Vec3f", nullptr, 16, 16, 112, 96, G_M_Vec3fFields);
