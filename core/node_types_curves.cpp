// Declarations of the built-in node types for Bezier modifiers, NURBS lines, lathes and surfaces, and hair.
// One record per type; each field entry gives the type code, the declaration text
// (name, default value, attributes), the flags, the prompt nodes and the tool tip.

#include "core/node_type_declaration.h"
#include "core/node_type_ids.h"

// Describes the curve, lathe, patch and hair node types as constant data, in the same three steps
// as the build types: prompt lists feed field tables, and declareNodeType turns each table into an
// exported constinit record. What needs care is how lists relate within a table. A list with
// beginGroup TRUE opens a group, and the lists after it without that attribute belong with it
// element by element, as weights do with points. The order of entries therefore carries meaning
// and is not just layout.
static const NodeTypeId prompt_Part[] = {NodeTypeId::Part};
// Names Stem first, where the textureMapper list in core/node_types_builds.cpp names ColorMapper,
// so the two are not interchangeable. It has three elements, and the entries that use it pass 3.
static const NodeTypeId prompt_Stem_ColorSweep_TextureMapper[] = {NodeTypeId::Stem, NodeTypeId::ColorSweep,
                                                                  NodeTypeId::TextureMapper};
static const NodeTypeId prompt_MemberFunction[] = {NodeTypeId::MemberFunction};
static const NodeTypeId prompt_NurbsPatch[] = {NodeTypeId::NurbsPatch};
static const NodeTypeId prompt_Strand[] = {NodeTypeId::Strand};
// Serves both the lock fields of Hair and Lock and the unify field of Lock. A third type added
// here would need the count 2 raised in all three entries.
static const NodeTypeId prompt_Lock_NurbsPatch[] = {NodeTypeId::Lock, NodeTypeId::NurbsPatch};

// The first five entries, location to nopfs, recur with the same flags in the circum-scale, shift,
// twist and bend tables; repeat a change to one of them in the others if the nodes are to stay
// alike. The four side factors default to 1, which leaves a size unchanged, and the four side
// switches start FALSE.
static const FieldDeclarationEntry BezierScaleFields[] = {
    {SFVec3f, "location 0 0 0", 0, nullptr, 0, nullptr},
    {SFRotation, "orientation 0 0 1 0", 0, nullptr, 0, nullptr},
    {MFVec2f, "point []{beginGroup TRUE}", 0, nullptr, 0, nullptr},
    {MFBool, "fix []", DO_NOT_SAVE, nullptr, 0, nullptr},
    {MFInt32, "nopfs []", DISABLE, nullptr, 0, nullptr},
    {SFBool, "bNegX FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "bPosX FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "bNegZ FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "bPosZ FALSE", 0, nullptr, 0, nullptr},
    {SFFloat, "negX 1", 0, nullptr, 0, nullptr},
    {SFFloat, "posX 1", 0, nullptr, 0, nullptr},
    {SFFloat, "negZ 1", 0, nullptr, 0, nullptr},
    {SFFloat, "posZ 1", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_BezierScale =
    declareNodeType("BezierScale", "children", 16, 16, 64, 144, BezierScaleFields);

// Starts like BezierScaleFields but has one level and one centerOffset in place of the separate
// values per side. The defaults, 1 and 0, stand for unit scale and no offset.
static const FieldDeclarationEntry BezierCircumScaleFields[] = {
    {SFVec3f, "location 0 0 0", 0, nullptr, 0, nullptr},
    {SFRotation, "orientation 0 0 1 0", 0, nullptr, 0, nullptr},
    {MFVec2f, "point []{beginGroup TRUE}", 0, nullptr, 0, nullptr},
    {MFBool, "fix []", DO_NOT_SAVE, nullptr, 0, nullptr},
    {MFInt32, "nopfs []", DISABLE, nullptr, 0, nullptr},
    {SFFloat, "centerOffset 0", 0, nullptr, 0, nullptr},
    {SFFloat, "level 1", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_BezierCircumScale =
    declareNodeType("BezierCircumScale", "children", 16, 16, 240, 112, BezierCircumScaleFields);

// Four lists open or join groups here: weight follows point, so there is one weight per control
// point, and zone follows dim. The link list has a group of its own, so its length is independent
// of both. Points are 3D, unlike the 2D points of the scale, shift and twist tables.
static const FieldDeclarationEntry BezierPatchFields[] = {
    {MFVec3f, "point []{beginGroup TRUE}", 0, nullptr, 0, nullptr},
    {MFFloat, "weight []", 0, nullptr, 0, nullptr},
    {MFInt32, "link []{beginGroup TRUE}", DISABLE, nullptr, 0, nullptr},
    {MFVec2f, "dim []{beginGroup TRUE}", 0, nullptr, 0, nullptr},
    {MFVec2f, "zone []", 0, nullptr, 0, nullptr},
};
// Declared with build, whereas the other Bezier types in this file use children.
extern constinit const NodeTypeDeclaration g_nodeType_BezierPatch =
    declareNodeType("BezierPatch", "build", 16, 16, 112, 96, BezierPatchFields);

// Two decay values, one for each side, replace the side factors of BezierScale; both start at 1.
static const FieldDeclarationEntry BezierShiftFields[] = {
    {SFVec3f, "location 0 0 0", 0, nullptr, 0, nullptr},
    {SFRotation, "orientation 0 0 1 0", 0, nullptr, 0, nullptr},
    {MFVec2f, "point []{beginGroup TRUE}", 0, nullptr, 0, nullptr},
    {MFBool, "fix []", DO_NOT_SAVE, nullptr, 0, nullptr},
    {MFInt32, "nopfs []", DISABLE, nullptr, 0, nullptr},
    {SFFloat, "negDecay 1", 0, nullptr, 0, nullptr},
    {SFFloat, "posDecay 1", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_BezierShift =
    declareNodeType("BezierShift", "children", 16, 16, 96, 96, BezierShiftFields);

static const FieldDeclarationEntry BezierTwistFields[] = {
    {SFVec3f, "location 0 0 0", 0, nullptr, 0, nullptr},
    {SFRotation, "orientation 0 0 1 0", 0, nullptr, 0, nullptr},
    {MFVec2f, "point []{beginGroup TRUE}", 0, nullptr, 0, nullptr},
    {MFBool, "fix []", DO_NOT_SAVE, nullptr, 0, nullptr},
    {MFInt32, "nopfs []", DISABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_BezierTwist =
    declareNodeType("BezierTwist", "children", 16, 16, 80, 96, BezierTwistFields);

// Only the shared point, fix and nopfs entries remain. With no location or orientation, the node
// has no placement of its own, unlike the other Bezier modifiers.
static const FieldDeclarationEntry BezierTapeFields[] = {
    {MFVec2f, "point []{beginGroup TRUE}", 0, nullptr, 0, nullptr},
    {MFBool, "fix []", DO_NOT_SAVE, nullptr, 0, nullptr},
    {MFInt32, "nopfs []", DISABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_BezierTape =
    declareNodeType("BezierTape", "children", 16, 16, 80, 96, BezierTapeFields);

// Points are MFVec3f here, not MFVec2f as in the twist and scale tables. Code that handles the
// point field of the Bezier types must check the type first: six numbers are two points here but
// three points there.
static const FieldDeclarationEntry BezierBendFields[] = {
    {SFVec3f, "location 0 0 0", 0, nullptr, 0, nullptr},
    {SFRotation, "orientation 0 0 1 0", 0, nullptr, 0, nullptr},
    {MFVec3f, "point []{beginGroup TRUE}", 0, nullptr, 0, nullptr},
    {MFBool, "fix []", DO_NOT_SAVE, nullptr, 0, nullptr},
    {MFInt32, "nopfs []", DISABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_BezierBend =
    declareNodeType("BezierBend", "children", 16, 16, 80, 96, BezierBendFields);

// The name point is declared twice with the same type. The first entry is flagged DISABLE, the
// second DO_NOT_SAVE and DISABLE_LEN, so the list is marked for saving only once. Code that finds
// fields by name must expect both. The knots open a separate group because a NURBS curve has more
// knots than control points, while weight and color stay in step with the points.
static const FieldDeclarationEntry NurbsLineFields[] = {
    {MFVec3f, "point []{beginGroup TRUE}", DISABLE, nullptr, 0, nullptr},
    {MFVec3f, "point []", DO_NOT_SAVE | DISABLE_LEN, nullptr, 0, nullptr},
    {MFFloat, "weight []", 0, nullptr, 0, nullptr},
    {MFColor, "color []", 0, nullptr, 0, nullptr},
    {MFFloat, "uKnot []{beginGroup TRUE}", DISABLE, nullptr, 0, nullptr},
    {SFBool, "mirror FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "joinEnds FALSE", 0, nullptr, 0, nullptr},
    {SFInt32, "steps 64", 0, nullptr, 0, nullptr},
    {SFBool, "cage TRUE", DISABLE, nullptr, 0, nullptr},
};
// A null second string is passed for this type and for the two lathes, where the other types name
// a string such as build or children.
extern constinit const NodeTypeDeclaration g_nodeType_NurbsLine =
    declareNodeType("NurbsLine", nullptr, 16, 16, 176, 112, NurbsLineFields);

// For NURBS the number of knots is the number of control points plus the order. With the default
// order 3, five points need eight knots, which is why knot cannot belong to the group of point.
// The lower limits rule out a degenerate surface: at least 2 staves and 1 band. Both beginSP and
// endSP start TRUE, so a new lathe is closed to a single vertex at either end.
static const FieldDeclarationEntry NurbsLatheFields[] = {
    {MFVec2f, "point []{beginGroup TRUE}", DISABLE, nullptr, 0, nullptr},
    {MFVec2f, "point []", DO_NOT_SAVE | DISABLE_LEN, nullptr, 0, nullptr},
    {MFFloat, "weight []", 0, nullptr, 0, nullptr},
    {MFFloat, "knot []{beginGroup TRUE}", DISABLE, nullptr, 0, nullptr},
    {SFInt32, "order 3{rangeFrom 1}", DISABLE, nullptr, 0, nullptr},
    {SFInt32, "staves 16{rangeFrom 2}", 0, nullptr, 0, nullptr},
    {SFInt32, "bands 16{rangeFrom 1}", 0, nullptr, 0, nullptr},
    {SFColor, "color 1 1 1", 0, nullptr, 0, nullptr},
    {SFVec3f, "scale 1 1 1", 0, nullptr, 0, nullptr},
    {SFRotation, "rotation 0 0 1 0", 0, nullptr, 0, nullptr},
    {SFVec3f, "translation 0 0 0", 0, nullptr, 0, nullptr},
    {SFBool, "endSP TRUE", 0, nullptr, 0, "end with single vertex point"},
    {SFBool, "beginSP TRUE", 0, nullptr, 0, "begin with single vertex point"},
    {SFBool, "mirror FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "insideOut FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "descendants FALSE", DISABLE, nullptr, 0, nullptr},
    {SFNode, "part NULL", BLOCK_NEW, prompt_Part, 1, nullptr},
    {SFNode, "textureMapper NULL", 0, prompt_Stem_ColorSweep_TextureMapper, 3, nullptr},
    {SFNode, "setup NULL", 0, prompt_MemberFunction, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_NurbsLathe =
    declareNodeType("NurbsLathe", nullptr, 16, 16, 176, 192, NurbsLatheFields);

// Differs from NurbsLathe in that its points are 3D, weight is flagged DISABLE, and the second
// point entry leaves out DISABLE_LEN. The radius and at lists form a group: radius .1 .2 with at 0
// 1 pairs .1 with 0 and .2 with 1. There are no single vertex switches, and textureMapper is a
// list here, not a single node.
static const FieldDeclarationEntry BendyLatheFields[] = {
    {SFBool, "showRingControlPoints FALSE", 0, nullptr, 0, nullptr},
    {MFVec3f, "point []{beginGroup TRUE}", DISABLE, nullptr, 0, nullptr},
    {MFVec3f, "point []", DO_NOT_SAVE, nullptr, 0, nullptr},
    {MFFloat, "weight []", DISABLE, nullptr, 0, nullptr},
    {MFFloat, "knot []{beginGroup TRUE}", DISABLE, nullptr, 0, nullptr},
    {SFInt32, "order 3{rangeFrom 1}", DISABLE, nullptr, 0, nullptr},
    {MFFloat, "radius []{beginGroup TRUE}", 0, nullptr, 0, nullptr},
    {MFFloat, "at []", 0, nullptr, 0, nullptr},
    {SFInt32, "staves 16{rangeFrom 2}", 0, nullptr, 0, nullptr},
    {SFInt32, "bands 25{rangeFrom 1}", 0, nullptr, 0, nullptr},
    {SFColor, "color 1 1 1", 0, nullptr, 0, nullptr},
    {SFVec3f, "scale 1 1 1", 0, nullptr, 0, nullptr},
    {SFRotation, "rotation 0 0 1 0", 0, nullptr, 0, nullptr},
    {SFVec3f, "translation 0 0 0", 0, nullptr, 0, nullptr},
    {SFBool, "mirror FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "insideOut FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "descendants FALSE", DISABLE, nullptr, 0, nullptr},
    {SFNode, "part NULL", BLOCK_NEW, prompt_Part, 1, nullptr},
    {MFNode, "textureMapper []", 0, prompt_Stem_ColorSweep_TextureMapper, 3, nullptr},
    {SFNode, "setup NULL", 0, prompt_MemberFunction, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_BendyLathe =
    declareNodeType("BendyLathe", nullptr, 16, 16, 208, 192, BendyLatheFields);

// The three difference values are flagged DO_NOT_SAVE, which fits figures that can be worked out
// again. The spread switch adds PUSH to that flag, so it acts as a trigger rather than a lasting
// setting. The srcMatch and dstMatch lists pair up by index, so they need equal lengths. There is
// no part or setup field; a Stem refers to this node through its fuse list.
static const FieldDeclarationEntry FuseSurfaceFields[] = {
    {MFVec2f, "baseCoord []{beginGroup TRUE initElVal \"[.01]\"}", SAME_AS_LAST, nullptr, 0, nullptr},
    {SFFloat, "diff 0", DO_NOT_SAVE, nullptr, 0, nullptr},
    {SFFloat, "sumDiff 0", DO_NOT_SAVE, nullptr, 0, nullptr},
    {SFFloat, "averageDiff 0", DO_NOT_SAVE, nullptr, 0, nullptr},
    {SFFloat, "vSpan .5", 0, nullptr, 0, nullptr},
    {SFInt32, "numOf 1", 0, nullptr, 0, nullptr},
    {SFInt32, "qty 0", 0, nullptr, 0, nullptr},
    {SFRotation, "orientation 0 0 1 0", DO_NOT_SAVE | DISABLE, nullptr, 0, nullptr},
    {SFBool, "bond TRUE", 0, nullptr, 0, nullptr},
    {SFFloat, "coordChange .01", 0, nullptr, 0, nullptr},
    {SFBool, "spread FALSE", DO_NOT_SAVE | PUSH, nullptr, 0, nullptr},
    {SFInt32, "spreadRes 100", 0, nullptr, 0, nullptr},
    {SFBool, "polyMapAid FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "polyMapAidMirror FALSE", DO_NOT_SAVE | DISABLE, nullptr, 0, nullptr},
    {MFInt32, "srcMatch []{beginGroup TRUE}", DISABLE_LEN, nullptr, 0, nullptr},
    {MFInt32, "dstMatch []", 0, nullptr, 0, nullptr},
    {SFBool, "in FALSE", 0, nullptr, 0, nullptr},
    {SFFloat, "range .001", 0, nullptr, 0, nullptr},
    {SFBool, "snap FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "evolve FALSE", 0, nullptr, 0, nullptr},
    {SFFloat, "pointChange .001", 0, nullptr, 0, nullptr},
    {SFNode, "patch NULL", 0, prompt_NurbsPatch, 1, nullptr},
};
// Stem and Stem2 name this type through prompt_FuseSurface in core/node_types_builds.cpp, so
// renaming the type id affects both files.
extern constinit const NodeTypeDeclaration g_nodeType_FuseSurface =
    declareNodeType("FuseSurface", "fuseSurface", 16, 16, 240, 192, FuseSurfaceFields);

// The initial coordIndex text, 0 1 2 3, describes one four-sided face, and no -1 end marker is
// used as in a VRML IndexedFaceSet. Two faces thus take eight entries, and the list length has to
// stay a multiple of four.
static const FieldDeclarationEntry SubdivisionFields[] = {
    {MFVec3f, "point []{beginGroup TRUE}", 0, nullptr, 0, nullptr},
    {SFInt32, "cycle 2", 0, nullptr, 0, nullptr},
    {MFInt32, "coordIndex []{beginGroup TRUE initElVal \"[0 1 2 3]\"}", SAME_AS_LAST, nullptr, 0, nullptr},
    {SFNode, "part NULL", BLOCK_NEW, prompt_Part, 1, nullptr},
    {SFNode, "setup NULL", 0, prompt_MemberFunction, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Subdivision =
    declareNodeType("Subdivision", "build", 16, 16, 144, 192, SubdivisionFields);

// Geometry comes from the strand and lock lists, which carry BLOCK_USE, while part carries
// BLOCK_NEW; the two flags are not interchangeable. The index lists form two groups: scpi goes
// with hole, and numOfHoles goes with beginIndex, so each beginIndex needs its own count. Swapping
// entries across that boundary would pair the wrong lists.
static const FieldDeclarationEntry HairFields[] = {
    {SFFloat, "radius .0005", 0, nullptr, 0, nullptr},
    {SFInt32, "staves 8", 0, nullptr, 0, nullptr},
    {SFInt32, "bands 4", 0, nullptr, 0, nullptr},
    {SFInt32, "strands 0", 0, nullptr, 0, nullptr},
    {MFVec2f, "hole []{beginGroup TRUE}", 0, nullptr, 0, nullptr},
    {MFInt32, "scpi []", 0, nullptr, 0, nullptr},
    {MFInt32, "beginIndex []{beginGroup TRUE}", 0, nullptr, 0, nullptr},
    {MFInt32, "numOfHoles []", 0, nullptr, 0, nullptr},
    {SFNode, "part NULL", BLOCK_NEW, prompt_Part, 1, nullptr},
    {MFNode, "strand []", BLOCK_USE, prompt_Strand, 1, nullptr},
    {MFNode, "lock []", BLOCK_USE, prompt_Lock_NurbsPatch, 2, nullptr},
    {MFNode, "textureMapper []", 0, prompt_Stem_ColorSweep_TextureMapper, 3, nullptr},
    {SFNode, "setup NULL", 0, prompt_MemberFunction, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Hair =
    declareNodeType("Hair", "build", 16, 16, 224, 160, HairFields);

// Needs just one point entry, unlike NurbsLine and Lock, because no flagged copy is kept beside
// it. The list carries DISABLE_LEN but not DO_NOT_SAVE, so its points are saved with the node.
static const FieldDeclarationEntry StrandFields[] = {
    {MFVec3f, "point []", DISABLE_LEN, nullptr, 0, nullptr},
    {SFBool, "cage TRUE", DISABLE, nullptr, 0, nullptr},
};
// The second string, strand, equals the name of the Hair field that takes these nodes; Lock is
// declared the same way with lock.
extern constinit const NodeTypeDeclaration g_nodeType_Strand =
    declareNodeType("Strand", "strand", 16, 16, 208, 192, StrandFields);

// A surface has knots for both directions, and each list is its own group because the lengths
// differ. With the default order 3 3, a net of 4 by 5 points has 20 points and 20 weights but 7
// and 8 knots. Since lock names Lock itself, locks can be nested, so code that walks them must
// recurse. The unify list names the same types but is flagged SOURCE_PARTS in place of BLOCK_USE.
static const FieldDeclarationEntry LockFields[] = {
    {MFVec3f, "point []{beginGroup TRUE}", DISABLE, nullptr, 0, nullptr},
    {MFVec3f, "point []", DO_NOT_SAVE | DISABLE_LEN, nullptr, 0, nullptr},
    {MFFloat, "weight []", 0, nullptr, 0, nullptr},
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
    {MFVec2f, "hole []{beginGroup TRUE}", 0, nullptr, 0, nullptr},
    {MFInt32, "scpi []", 0, nullptr, 0, nullptr},
    {MFVec2f, "border []{beginGroup TRUE}", 0, nullptr, 0, nullptr},
    {MFInt32, "region []", 0, nullptr, 0, nullptr},
    {MFNode, "lock []", BLOCK_USE, prompt_Lock_NurbsPatch, 2, nullptr},
    {MFNode, "unify []", SOURCE_PARTS, prompt_Lock_NurbsPatch, 2, nullptr},
    {MFNode, "textureMapper []", 0, prompt_Stem_ColorSweep_TextureMapper, 3, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Lock =
    declareNodeType("Lock", "lock", 16, 16, 160, 192, LockFields);

static const FieldDeclarationEntry RingletGeneratorFields[] = {
    {SFVec2f, "size .01, .03", 0, nullptr, 0, nullptr},  {SFFloat, "radius .1", 0, nullptr, 0, nullptr},
    {SFBool, "clockwise FALSE", 0, nullptr, 0, nullptr}, {SFFloat, "distance .5", 0, nullptr, 0, nullptr},
    {SFInt32, "revolutions 2", 0, nullptr, 0, nullptr},  {SFInt32, "insertions 4", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_RingletGenerator =
    declareNodeType("RingletGenerator", "ringletGenerator", 16, 16, 112, 192, RingletGeneratorFields);
