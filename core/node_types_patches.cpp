// Declarations of the built-in node types for patches and surface generators.
// One record per type; each field entry gives the type code, the declaration text
// (name, default value, attributes), the flags, the prompt nodes and the tool tip.

#include "core/node_type_declaration.h"
#include "core/node_type_ids.h"

// Describes surface patches and the generators that shape them as constant tables, which
// declareNodeType turns into externally visible records at compile time. The prompt arrays come
// first because field entries refer to them by address. An entry carries its prompt count as a
// separate number, since a plain pointer doesn't tell the array's length: adding a type to a
// prompt array also means raising the count in the entries that use it. Two curve schemes recur in
// the generators: curve with distance, and point with tangent, held as parallel lists whose
// starting contents have to match in length.
static const NodeTypeId prompt_Stem_Stem2[] = {NodeTypeId::Stem, NodeTypeId::Stem2};
static const NodeTypeId prompt_ColorMapper_TextureMapper[] = {NodeTypeId::ColorMapper,
                                                              NodeTypeId::TextureMapper};
static const NodeTypeId prompt_MemberFunction[] = {NodeTypeId::MemberFunction};

// The count 23 is written by hand and must not exceed the length of g_generatorPromptNodes, or
// reading the list would run past its end. When a generator type is added to that array, the
// number has to change with it.
static const FieldDeclarationEntry SurfaceGeneratorFields[] = {
    {MFNode, "generator []", 0, g_generatorPromptNodes, 23, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_SurfaceGenerator =
    declareNodeType("SurfaceGenerator", "surface", 16, 16, 0, 128, SurfaceGeneratorFields);

static const FieldDeclarationEntry CCLatheFields[] = {
    {MFFloat, "curve []{beginGroup TRUE initElVal \"[-1.5708 1.5708 ]\"}", SAME_AS_LAST, nullptr, 0,
     "difference of the curve from beginning to end for the segment in radians"},
    {MFFloat, "distance []{startAtIndex 1 initElVal \"1.5708\"}", SAME_AS_LAST, nullptr, 0,
     "distance of the curve for the segment"},
    {SFFloat, "baseRad 0", 0, nullptr, 0, "base radius (where the curve begins)"},
    {SFBool, "autoClose FALSE", 0, nullptr, 0,
     "calulate curve and distance fields for the last segment to end like a sphere"},
};
extern constinit const NodeTypeDeclaration g_nodeType_CCLathe =
    declareNodeType("CCLathe", "generator", 16, 16, 48, 112, CCLatheFields);

// The name point is declared twice on purpose of the flags: the first entry is saved, and the
// second has DO_NOT_SAVE, so the same name isn't written twice. Don't merge them or assume that
// field names are unique. In the usual NURBS sense, order 3 means degree 2, and a direction with n
// points needs n + 3 knots: a 3 by 3 grid takes 9 points, 9 weights and 6 knots each way. The
// default dim 0 0 agrees with the empty point list.
static const FieldDeclarationEntry NurbsPatchFields[] = {
    {MFVec3f, "point []{beginGroup TRUE}", DISABLE, nullptr, 0, nullptr},
    {MFVec3f, "point []", DO_NOT_SAVE | DISABLE_LEN, nullptr, 0, nullptr},
    {MFFloat, "weight []", 0, nullptr, 0, nullptr},
    {MFInt32, "cpIndex []", DO_NOT_SAVE | DISABLE, nullptr, 0, nullptr},
    {MFFloat, "uKnot []{beginGroup TRUE}", DISABLE, nullptr, 0, nullptr},
    {MFFloat, "vKnot []{beginGroup TRUE}", DISABLE, nullptr, 0, nullptr},
    {SFVec2f, "order 3 3", DISABLE, nullptr, 0, nullptr},
    {SFBool, "object FALSE", DO_NOT_SAVE | DISABLE, nullptr, 0, nullptr},
    {SFBool, "cage TRUE", DISABLE, nullptr, 0, nullptr},
    {SFBool, "showAll FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "mirror FALSE", 0, nullptr, 0, nullptr},
    {SFVec2f, "dim 0 0", 0, nullptr, 0, nullptr},
    {SFBool, "endSP FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "uJoinEnds TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "beginSP FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "sync FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "insideOut FALSE", 0, nullptr, 0, nullptr},
    {SFVec3f, "scale 1 1 1", DISABLE, nullptr, 0, nullptr},
    {SFRotation, "rotation 0 0 1 0", DISABLE, nullptr, 0, nullptr},
    {SFVec3f, "translation 0 0 0", DISABLE, nullptr, 0, nullptr},
    {SFNode, "fuseSurface NULL", 0, nullptr, 0, nullptr},
    {MFNode, "stem []", 0, prompt_Stem_Stem2, 2, nullptr},
    {SFNode, "mapper NULL", 0, prompt_ColorMapper_TextureMapper, 2, nullptr},
    {SFNode, "setup NULL", 0, prompt_MemberFunction, 1, nullptr},
};
// The order and dim fields are pairs of floats although they count things, so code that uses them
// as sizes or indices has to convert them first.
extern constinit const NodeTypeDeclaration g_nodeType_NurbsPatch =
    declareNodeType("NurbsPatch", "build", 16, 16, 160, 192, NurbsPatchFields);

// Same entries as NurbsPatchFields, with the same flags and defaults, plus color after weight. A
// change to the common part of one table has to be repeated in the other if they are to stay
// alike. Because of the extra entry, cpIndex and all that follow sit one position later here
// (cpIndex is at 4 instead of 3, counting from 0), so a position in one table is not valid for the
// other.
static const FieldDeclarationEntry ColorPatchFields[] = {
    {MFVec3f, "point []{beginGroup TRUE}", DISABLE, nullptr, 0, nullptr},
    {MFVec3f, "point []", DO_NOT_SAVE | DISABLE_LEN, nullptr, 0, nullptr},
    {MFFloat, "weight []", 0, nullptr, 0, nullptr},
    {MFColor, "color []", 0, nullptr, 0, nullptr},
    {MFInt32, "cpIndex []", DO_NOT_SAVE | DISABLE, nullptr, 0, nullptr},
    {MFFloat, "uKnot []{beginGroup TRUE}", DISABLE, nullptr, 0, nullptr},
    {MFFloat, "vKnot []{beginGroup TRUE}", DISABLE, nullptr, 0, nullptr},
    {SFVec2f, "order 3 3", DISABLE, nullptr, 0, nullptr},
    {SFBool, "object FALSE", DO_NOT_SAVE | DISABLE, nullptr, 0, nullptr},
    {SFBool, "cage TRUE", DISABLE, nullptr, 0, nullptr},
    {SFBool, "showAll FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "mirror FALSE", 0, nullptr, 0, nullptr},
    {SFVec2f, "dim 0 0", 0, nullptr, 0, nullptr},
    {SFBool, "endSP FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "uJoinEnds TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "beginSP FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "sync FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "insideOut FALSE", 0, nullptr, 0, nullptr},
    {SFVec3f, "scale 1 1 1", DISABLE, nullptr, 0, nullptr},
    {SFRotation, "rotation 0 0 1 0", DISABLE, nullptr, 0, nullptr},
    {SFVec3f, "translation 0 0 0", DISABLE, nullptr, 0, nullptr},
    {SFNode, "fuseSurface NULL", 0, nullptr, 0, nullptr},
    {MFNode, "stem []", 0, prompt_Stem_Stem2, 2, nullptr},
    {SFNode, "mapper NULL", 0, prompt_ColorMapper_TextureMapper, 2, nullptr},
    {SFNode, "setup NULL", 0, prompt_MemberFunction, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_ColorPatch =
    declareNodeType("ColorPatch", "build", 16, 16, 160, 192, ColorPatchFields);

// The starting curve runs from 0 to .0001 instead of being exactly constant. Over a distance of
// 1.5708 that gives a radius of 1.5708 / .0001 = 15708, practically a straight line but still
// finite; with equal end values the same division would be by zero. Both distance and yAngle start
// at index 1, so they have an element per segment, not per curve value.
static const FieldDeclarationEntry CCBendFields[] = {
    {SFVec3f, "location 0 0 0", 0, nullptr, 0, nullptr},
    {SFRotation, "orientation 0 0 1 0", 0, nullptr, 0, nullptr},
    {MFFloat, "curve []{beginGroup TRUE initElVal \"[0 .0001 ]\"}", SAME_AS_LAST, nullptr, 0, nullptr},
    {MFFloat, "distance []{startAtIndex 1 initElVal \"1.5708\"}", SAME_AS_LAST, nullptr, 0, nullptr},
    {MFFloat, "yAngle []{startAtIndex 1 initElVal \"0\"}", SAME_AS_LAST, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_CCBend =
    declareNodeType("CCBend", "generator", 16, 16, 80, 96, CCBendFields);

// Has no fields, so no table is passed. It also passes no second string, where the concrete
// generators such as CCLathe give "generator".
extern constinit const NodeTypeDeclaration g_nodeType_Generator =
    declareNodeType("Generator", nullptr, 16, 16, 16, 128);

// The defaults form the identity: scale 1, angle 0 and no translation, so a new node leaves a
// surface as it was. The names and defaults match those in the patch tables, but without the
// DISABLE flag.
static const FieldDeclarationEntry SurfaceTransformFields[] = {
    {SFVec3f, "scale 1 1 1", 0, nullptr, 0, nullptr},
    {SFRotation, "rotation 0 0 1 0", 0, nullptr, 0, nullptr},
    {SFVec3f, "translation 0 0 0", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_SurfaceTransform =
    declareNodeType("SurfaceTransform", "generator", 16, 16, 64, 96, SurfaceTransformFields);

// The switches and the amounts are parallel sets in the same order: bNegX goes with negX, bPosX
// with posX, and likewise for Z. There is no pair for Y. Keep both sets in step when adding a
// direction. The starting curve is the nearly straight one of CCBend.
static const FieldDeclarationEntry CCScaleFields[] = {
    {SFVec3f, "location 0 0 0", 0, nullptr, 0, nullptr},
    {SFRotation, "orientation 0 0 1 0", 0, nullptr, 0, nullptr},
    {SFFloat, "baseRad 1", 0, nullptr, 0, nullptr},
    {MFFloat, "curve []{beginGroup TRUE initElVal \"[0 .0001 ]\"}", SAME_AS_LAST, nullptr, 0, nullptr},
    {MFFloat, "distance []{startAtIndex 1 initElVal \"[1.5708]\"}", SAME_AS_LAST, nullptr, 0, nullptr},
    {SFBool, "bNegX FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "bPosX FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "bNegZ FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "bPosZ FALSE", 0, nullptr, 0, nullptr},
    {SFFloat, "negX 1", 0, nullptr, 0, nullptr},
    {SFFloat, "posX 1", 0, nullptr, 0, nullptr},
    {SFFloat, "negZ 1", 0, nullptr, 0, nullptr},
    {SFFloat, "posZ 1", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_CCScale =
    declareNodeType("CCScale", "generator", 16, 16, 64, 144, CCScaleFields);

// Starts from the half-circle values of CCLathe, not from the nearly straight curve of CCBend and
// CCScale, and its baseRad is 0 where CCScale has 1. Copying defaults between these similar tables
// would therefore change the shape a new node begins with.
static const FieldDeclarationEntry CCTranslateFields[] = {
    {SFVec3f, "location 0 0 0", 0, nullptr, 0, nullptr},
    {SFRotation, "orientation 0 0 1 0", 0, nullptr, 0, nullptr},
    {SFFloat, "baseRad 0", 0, nullptr, 0, nullptr},
    {MFFloat, "curve []{beginGroup TRUE initElVal \"[-1.5708 1.5708 ]\"}", SAME_AS_LAST, nullptr, 0, nullptr},
    {MFFloat, "distance []{startAtIndex 1 initElVal \"1.5708\"}", SAME_AS_LAST, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_CCTranslate =
    declareNodeType("CCTranslate", "generator", 16, 16, 96, 96, CCTranslateFields);

// Has the four directional amounts of CCScale but no switches to go with them, so code shared by
// the two types can't rely on bNegX and its siblings being present.
static const FieldDeclarationEntry CCRingScaleFields[] = {
    {SFVec3f, "location 0 0 0", 0, nullptr, 0, nullptr},
    {SFRotation, "orientation 0 0 1 0", 0, nullptr, 0, nullptr},
    {SFFloat, "centerOffset 0", 0, nullptr, 0, nullptr},
    {SFFloat, "baseRad 1", 0, nullptr, 0, nullptr},
    {MFFloat, "curve []{beginGroup TRUE initElVal \"[-1.5708 1.5708 ]\"}", SAME_AS_LAST, nullptr, 0, nullptr},
    {MFFloat, "distance []{startAtIndex 1 initElVal \"1.5708\"}", SAME_AS_LAST, nullptr, 0, nullptr},
    {SFFloat, "autoEnd 1", 0, nullptr, 0, nullptr},
    {SFFloat, "negX 1", 0, nullptr, 0, nullptr},
    {SFFloat, "posX 1", 0, nullptr, 0, nullptr},
    {SFFloat, "negZ 1", 0, nullptr, 0, nullptr},
    {SFFloat, "posZ 1", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_CCRingScale =
    declareNodeType("CCRingScale", "generator", 16, 16, 240, 112, CCRingScaleFields);

// Neither list has starting values, so a new node holds no curve until points are supplied. The
// fix list is not saved, so its contents don't survive saving and loading and have to be rebuilt
// from what is stored; nopfs lacks that flag and is kept.
static const FieldDeclarationEntry BezierLatheFields[] = {
    {MFVec2f, "point []{beginGroup TRUE}", 0, nullptr, 0, nullptr},
    {MFBool, "fix []", DO_NOT_SAVE, nullptr, 0, nullptr},
    {MFInt32, "nopfs []", DISABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_BezierLathe =
    declareNodeType("BezierLathe", "generator", 16, 16, 32, 144, BezierLatheFields);

// Elements of point are pairs, so [0 0 1 1] means two points, (0, 0) and (1, 1), and tangent has
// one angle for each: 0 and 1.570796, or pi/2. Read as radians, the curve leaves the first point
// horizontally and reaches the second vertically, as a quarter circle around (0, 1) does. Unlike
// distance in the CC types, tangent has no startAtIndex: it belongs to points, not to segments.
static const FieldDeclarationEntry ECLatheFields[] = {
    {MFVec2f, "point []{beginGroup TRUE initElVal \"[0 0 1 1]\"}", SAME_AS_LAST, nullptr, 0, nullptr},
    {MFFloat, "tangent []{initElVal \"[0 1.570796]\"}", SAME_AS_LAST, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_ECLathe =
    declareNodeType("ECLathe", "generator", 16, 16, 48, 112, ECLatheFields);

// The starting curve has two points, (0, 0) and (.1, .5), and two tangents. The first, pi/2, is
// vertical if read in radians; the second, 1.089909, is about 62 degrees, so the curve leans
// outwards as it rises. The direction switches and amounts pair up as in CCScale.
static const FieldDeclarationEntry ECScaleFields[] = {
    {SFVec3f, "location 0 0 0", 0, nullptr, 0, nullptr},
    {SFRotation, "orientation 0 0 1 0", 0, nullptr, 0, nullptr},
    {MFVec2f, "point []{beginGroup TRUE initElVal \"[0 0 .1 .5]\"}", SAME_AS_LAST, nullptr, 0, nullptr},
    {MFFloat, "tangent []{initElVal \"[1.570796 1.089909]\"}", SAME_AS_LAST, nullptr, 0, nullptr},
    {SFBool, "bNegX FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "bPosX FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "bNegZ FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "bPosZ FALSE", 0, nullptr, 0, nullptr},
    {SFFloat, "negX 1", 0, nullptr, 0, nullptr},
    {SFFloat, "posX 1", 0, nullptr, 0, nullptr},
    {SFFloat, "negZ 1", 0, nullptr, 0, nullptr},
    {SFFloat, "posZ 1", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_ECScale =
    declareNodeType("ECScale", "generator", 16, 16, 64, 144, ECScaleFields);

// Begins with the same two points and tangents as ECScale. The four directional amounts are
// replaced by one decay value for each sign, both starting at 1.
static const FieldDeclarationEntry ECShiftFields[] = {
    {SFVec3f, "location 0 0 0", 0, nullptr, 0, nullptr},
    {SFRotation, "orientation 0 0 1 0", 0, nullptr, 0, nullptr},
    {MFVec2f, "point []{beginGroup TRUE initElVal \"[0 0 .1 .5]\"}", SAME_AS_LAST, nullptr, 0, nullptr},
    {MFFloat, "tangent []{initElVal \"[1.570796 1.089909]\"}", SAME_AS_LAST, nullptr, 0, nullptr},
    {SFFloat, "negDecay 1", 0, nullptr, 0, nullptr},
    {SFFloat, "posDecay 1", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_ECShift =
    declareNodeType("ECShift", "generator", 16, 16, 96, 96, ECShiftFields);

// Mixes two ways of counting: point and tangent have an element per point, while yAngle starts at
// index 1 and has one per segment. With the two starting points that makes two tangents and one
// angle, and adding a point means adding one element to all three lists.
static const FieldDeclarationEntry ECBendFields[] = {
    {SFVec3f, "location 0 0 0", 0, nullptr, 0, nullptr},
    {SFRotation, "orientation 0 0 1 0", 0, nullptr, 0, nullptr},
    {MFVec2f, "point []{beginGroup TRUE initElVal \"[0 0 .1 .5]\"}", SAME_AS_LAST, nullptr, 0, nullptr},
    {MFFloat, "tangent []{initElVal \"[1.570796 1.089909]\"}", SAME_AS_LAST, nullptr, 0, nullptr},
    {MFFloat, "yAngle []{startAtIndex 1 initElVal \"0\"}", SAME_AS_LAST, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_ECBend =
    declareNodeType("ECBend", "generator", 16, 16, 80, 96, ECBendFields);

// Has the curve of ECBend but no location, orientation or yAngle, so a node of this type can't say
// by itself where or in which direction the bend applies.
static const FieldDeclarationEntry ECSyncBendFields[] = {
    {MFVec2f, "point []{beginGroup TRUE initElVal \"[0 0 .1 .5]\"}", SAME_AS_LAST, nullptr, 0, nullptr},
    {MFFloat, "tangent []{initElVal \"[1.570796 1.089909]\"}", SAME_AS_LAST, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_ECSyncBend =
    declareNodeType("ECSyncBend", "generator", 16, 16, 80, 96, ECSyncBendFields);

// Starts with the points (0, 0) and (1, 2), and unlike the other curves of this scheme its first
// tangent is neither 0 nor pi/2 but .995382, about 57 degrees in radians.
static const FieldDeclarationEntry ECTwistFields[] = {
    {SFVec3f, "location 0 0 0", 0, nullptr, 0, nullptr},
    {SFRotation, "orientation 0 0 1 0", 0, nullptr, 0, nullptr},
    {MFVec2f, "point []{beginGroup TRUE initElVal \"[0 0 1 2]\"}", SAME_AS_LAST, nullptr, 0, nullptr},
    {MFFloat, "tangent []{initElVal \"[.995382 1.29955]\"}", SAME_AS_LAST, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_ECTwist =
    declareNodeType("ECTwist", nullptr, 16, 16, 80, 96, ECTwistFields);

// Here an index stands for one whole tug, not a point on a curve: element i of all six lists
// belongs together, so inserting or removing a tug has to touch every list at the same index. None
// of them uses startAtIndex, so the lengths are equal. The rangeFrom 0 attribute gives decay a
// lower bound of 0.
static const FieldDeclarationEntry SineTugFields[] = {
    {MFRotation, "orientation []{beginGroup TRUE}", SAME_AS_LAST, nullptr, 0, nullptr},
    {MFVec3f, "location []", SAME_AS_LAST, nullptr, 0, nullptr},
    {MFFloat, "radius []{initElVal \"1\"}", SAME_AS_LAST, nullptr, 0, nullptr},
    {MFFloat, "distance []", SAME_AS_LAST, nullptr, 0, nullptr},
    {MFFloat, "decay []{rangeFrom 0 initElVal \"1\"}", SAME_AS_LAST, nullptr, 0, nullptr},
    {MFFloat, "xScale []{initElVal \"1\"}", SAME_AS_LAST, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_SineTug =
    declareNodeType("SineTug", "generator", 16, 16, 32, 160, SineTugFields);

// Only orientation and distance are lists; location and radius are single values shared by all the
// tugs of the node. Its radius defaults to 0, whereas a new SineTug element starts with 1.
static const FieldDeclarationEntry SimulSineTugFields[] = {
    {SFVec3f, "location 0 0 0", 0, nullptr, 0, nullptr},
    {MFRotation, "orientation []{beginGroup TRUE}", SAME_AS_LAST, nullptr, 0, nullptr},
    {MFFloat, "distance []", SAME_AS_LAST, nullptr, 0, nullptr},
    {SFFloat, "radius 0", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_SimulSineTug =
    declareNodeType("SimulSineTug", "generator", 16, 16, 32, 160, SimulSineTugFields);

// Works through events: set_fraction is write-only, and the three _changed entries are read-only
// results. These four have no default value because they hold no stored state to initialize. The
// curve lists keep the CC counting, with distance and zAngle starting at index 1, but have no
// starting values, so a new node has an empty path and code that evaluates a fraction has to
// handle that.
static const FieldDeclarationEntry CCPathFields[] = {
    {SFFloat, "set_fraction", UNREADABLE, nullptr, 0, nullptr},
    {SFFloat, "fraction_changed", UNWRITEABLE, nullptr, 0, nullptr},
    {SFVec3f, "location 0 0 0", 0, nullptr, 0, nullptr},
    {SFRotation, "orientation 0 0 1 0", 0, nullptr, 0, nullptr},
    {MFFloat, "curve []{beginGroup TRUE}", 0, nullptr, 0, nullptr},
    {MFFloat, "distance []{startAtIndex 1}", 0, nullptr, 0, nullptr},
    {MFFloat, "zAngle []{startAtIndex 1}", 0, nullptr, 0, nullptr},
    {SFRotation, "rot_changed", UNWRITEABLE, nullptr, 0, nullptr},
    {SFVec3f, "pos_changed", UNWRITEABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_CCPath =
    declareNodeType("CCPath", nullptr, 16, 16, 192, 128, CCPathFields);
