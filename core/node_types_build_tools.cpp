// Declarations of the built-in node types for the primitive builds and the build-list tools.
// One record per type; each field entry gives the type code, the declaration text
// (name, default value, attributes), the flags, the prompt nodes and the tool tip.

#include "core/node_type_declaration.h"
#include "core/node_type_ids.h"

static const NodeTypeId prompt_Part[] = {NodeTypeId::Part};
// Used with a count of 3 by the textureMapper fields. The ids are copied in this order into each
// field's prompt list, so a reorder here changes that list for all the types that use it.
static const NodeTypeId prompt_Stem_ColorSweep_TextureMapper[] = {NodeTypeId::Stem, NodeTypeId::ColorSweep,
                                                                  NodeTypeId::TextureMapper};
static const NodeTypeId prompt_MemberFunction[] = {NodeTypeId::MemberFunction};
static const NodeTypeId prompt_Part_ImmediatePart[] = {NodeTypeId::Part, NodeTypeId::ImmediatePart};
static const NodeTypeId prompt_Morpher[] = {NodeTypeId::Morpher};
static const NodeTypeId prompt_MirrorEdit[] = {NodeTypeId::MirrorEdit};
static const NodeTypeId prompt_NurbsPatch_Polymap[] = {NodeTypeId::NurbsPatch, NodeTypeId::Polymap};

// The limits in braces are only recorded: the default is parsed before them, and
// buildTypeInterface does not compare the two. staves starts at 16 with a lower limit of 2, bands
// at 8 with 1. textureMapper is a single node here but a list from CylinderBuild to
// BezierLatheBuild. yCentred starts as TRUE, while the cylinder, cone, torus, box and rectangle
// builds start it as FALSE.
static const FieldDeclarationEntry SphereBuildFields[] = {
    {SFFloat, "radius .25{rangeFrom 0}", 0, nullptr, 0, nullptr},
    {SFInt32, "staves 16{rangeFrom 2}", 0, nullptr, 0, nullptr},
    {SFInt32, "bands 8{rangeFrom 1}", 0, nullptr, 0, nullptr},
    {SFColor, "color 1 1 1", 0, nullptr, 0, nullptr},
    {SFBool, "yCentred TRUE", 0, nullptr, 0, nullptr},
    {SFVec3f, "scale 1 1 1", 0, nullptr, 0, nullptr},
    {SFRotation, "rotation 0 0 1 0", 0, nullptr, 0, nullptr},
    {SFVec3f, "translation 0 0 0", 0, nullptr, 0, nullptr},
    {SFBool, "mirror FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "insideOut FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "descendants FALSE", DISABLE, nullptr, 0, nullptr},
    {SFNode, "part NULL", BLOCK_NEW, prompt_Part, 1, nullptr},
    {SFNode, "textureMapper NULL", 0, prompt_Stem_ColorSweep_TextureMapper, 3, nullptr},
    {SFNode, "setup NULL", 0, prompt_MemberFunction, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_SphereBuild =
    declareNodeType("SphereBuild", nullptr, 16, 16, 16, 176, SphereBuildFields);

// topHeight and baseHeight start at 0, which is also their lower limit, while height and radius
// record no limit. The three band counts start at 4 with a limit of 1. textureMapper starts as an
// empty list and, being MFNode, gets group -1.
static const FieldDeclarationEntry CylinderBuildFields[] = {
    {SFFloat, "height .5", 0, nullptr, 0, nullptr},
    {SFFloat, "radius .25", 0, nullptr, 0, nullptr},
    {SFInt32, "staves 16{rangeFrom 2}", 0, nullptr, 0, nullptr},
    {SFInt32, "bands 4{rangeFrom 1}", 0, nullptr, 0, nullptr},
    {SFBool, "topCap TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "baseCap TRUE", 0, nullptr, 0, nullptr},
    {SFFloat, "topHeight 0{rangeFrom 0}", 0, nullptr, 0, nullptr},
    {SFFloat, "baseHeight 0{rangeFrom 0}", 0, nullptr, 0, nullptr},
    {SFInt32, "topBands 4{rangeFrom 1}", 0, nullptr, 0, nullptr},
    {SFInt32, "baseBands 4{rangeFrom 1}", 0, nullptr, 0, nullptr},
    {SFColor, "color 1 1 1", 0, nullptr, 0, nullptr},
    {SFBool, "yCentred FALSE", 0, nullptr, 0, nullptr},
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
extern constinit const NodeTypeDeclaration g_nodeType_CylinderBuild =
    declareNodeType("CylinderBuild", nullptr, 16, 16, 32, 176, CylinderBuildFields);

// With topRad 0 and baseRad .25 the default shape narrows to a point at the top. height and both
// radii have a lower limit of 0. topBands and baseBands start at 1, where the cylinder starts them
// at 4.
static const FieldDeclarationEntry ConeBuildFields[] = {
    {SFFloat, "height .5{rangeFrom 0}", 0, nullptr, 0, nullptr},
    {SFFloat, "topRad 0{rangeFrom 0}", 0, nullptr, 0, nullptr},
    {SFFloat, "baseRad .25{rangeFrom 0}", 0, nullptr, 0, nullptr},
    {SFInt32, "staves 16{rangeFrom 2}", 0, nullptr, 0, nullptr},
    {SFInt32, "bands 7{rangeFrom 1}", 0, nullptr, 0, nullptr},
    {SFBool, "topCap TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "baseCap TRUE", 0, nullptr, 0, nullptr},
    {SFInt32, "topBands 1{rangeFrom 1}", 0, nullptr, 0, nullptr},
    {SFInt32, "baseBands 1{rangeFrom 1}", 0, nullptr, 0, nullptr},
    {SFColor, "color 1 1 1", 0, nullptr, 0, nullptr},
    {SFBool, "yCentred FALSE", 0, nullptr, 0, nullptr},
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
extern constinit const NodeTypeDeclaration g_nodeType_ConeBuild =
    declareNodeType("ConeBuild", nullptr, 16, 16, 48, 175, ConeBuildFields);

// Both radii start at .1 and record no limit. staves and bands start at 32 and 16, twice the
// values of SphereBuild, with the same lower limits of 2 and 1.
static const FieldDeclarationEntry TorusBuildFields[] = {
    {SFFloat, "holeRad .1", 0, nullptr, 0, nullptr},
    {SFFloat, "tubeRad .1", 0, nullptr, 0, nullptr},
    {SFInt32, "staves 32{rangeFrom 2}", 0, nullptr, 0, nullptr},
    {SFInt32, "bands 16{rangeFrom 1}", 0, nullptr, 0, nullptr},
    {SFColor, "color 1 1 1", 0, nullptr, 0, nullptr},
    {SFBool, "yCentred FALSE", 0, nullptr, 0, nullptr},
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
extern constinit const NodeTypeDeclaration g_nodeType_TorusBuild =
    declareNodeType("TorusBuild", nullptr, 16, 16, 80, 176, TorusBuildFields);

// There is no height, radius or distance field, so of these fields scale alone carries the size:
// its default is .25 .25 .25, where SphereBuild and CylinderBuild have 1 1 1 beside their own
// dimensions. x and z start centred and y does not.
static const FieldDeclarationEntry BoxBuildFields[] = {
    {SFColor, "color 1 1 1", 0, nullptr, 0, nullptr},
    {SFBool, "xCentred TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "yCentred FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "zCentred TRUE", 0, nullptr, 0, nullptr},
    {SFVec3f, "scale .25 .25 .25", 0, nullptr, 0, nullptr},
    {SFRotation, "rotation 0 0 1 0", 0, nullptr, 0, nullptr},
    {SFVec3f, "translation 0 0 0", 0, nullptr, 0, nullptr},
    {SFBool, "mirror FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "insideOut FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "descendants FALSE", DISABLE, nullptr, 0, nullptr},
    {SFNode, "part NULL", BLOCK_NEW, prompt_Part, 1, nullptr},
    {MFNode, "textureMapper []", 0, prompt_Stem_ColorSweep_TextureMapper, 3, nullptr},
    {SFNode, "setup NULL", 0, prompt_MemberFunction, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_BoxBuild =
    declareNodeType("BoxBuild", nullptr, 16, 16, 96, 176, BoxBuildFields);

// staves may go down to 1 here, while the sphere, cylinder, cone and torus ask for at least 2. The
// tips come from the entry and are stored before the braces are read, so a tip attribute in the
// text would replace them. endSP stands before beginSP, and the field indices follow that order, 4
// and 5.
static const FieldDeclarationEntry RectangleBuildFields[] = {
    {SFFloat, "xDistance 1", 0, nullptr, 0, nullptr},
    {SFFloat, "yDistance 1", 0, nullptr, 0, nullptr},
    {SFInt32, "staves 4{rangeFrom 1}", 0, nullptr, 0, "number of vertical triangles strips"},
    {SFInt32, "bands 4{rangeFrom 1}", 0, nullptr, 0, "number of horizontal triangle strips"},
    {SFBool, "endSP FALSE", 0, nullptr, 0, "end with single vertex point"},
    {SFBool, "beginSP FALSE", 0, nullptr, 0, "begin with single vertex point"},
    {SFColor, "color 1 1 1", 0, nullptr, 0, nullptr},
    {SFBool, "xCentred TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "yCentred FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "xNegSide FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "yNegSide FALSE", 0, nullptr, 0, nullptr},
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
extern constinit const NodeTypeDeclaration g_nodeType_RectangleBuild =
    declareNodeType("RectangleBuild", nullptr, 16, 16, 64, 176, RectangleBuildFields);

// point opens group 0, and fix, dbands and nopfs join it whatever their flags, as only the event
// flags can keep a list out. bands has its own beginGroup and starts group 1 although group 0 was
// never closed. dbands and bands are lists whose default is one bare value, 16, which VRML allows
// in place of a bracketed list, while point starts empty.
static const FieldDeclarationEntry BezierLatheBuildFields[] = {
    {MFVec2f, "point []{beginGroup TRUE}", 0, nullptr, 0, nullptr},
    {MFBool, "fix []", DO_NOT_SAVE, nullptr, 0, nullptr},
    {MFInt32, "dbands 16{rangeFrom 1}", DO_NOT_SAVE, nullptr, 0, nullptr},
    {MFInt32, "nopfs []", DISABLE, nullptr, 0, nullptr},
    {MFInt32, "bands 16{rangeFrom 1 beginGroup TRUE}", 0, nullptr, 0, nullptr},
    {SFInt32, "staves 16{rangeFrom 2}", 0, nullptr, 0, nullptr},
    {SFColor, "color 1 1 1", 0, nullptr, 0, nullptr},
    {SFVec3f, "scale 1 1 1", 0, nullptr, 0, nullptr},
    {SFRotation, "rotation 0 0 1 0", 0, nullptr, 0, nullptr},
    {SFVec3f, "translation 0 0 0", 0, nullptr, 0, nullptr},
    {SFBool, "descendants FALSE", DISABLE, nullptr, 0, nullptr},
    {SFNode, "part NULL", BLOCK_NEW, prompt_Part, 1, nullptr},
    {MFNode, "textureMapper []", 0, prompt_Stem_ColorSweep_TextureMapper, 3, nullptr},
    {SFNode, "setup NULL", 0, prompt_MemberFunction, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_BezierLatheBuild =
    declareNodeType("BezierLatheBuild", nullptr, 16, 16, 112, 176, BezierLatheBuildFields);

// Each initElVal is read by the field itself, so it must hold whole elements of the list's type:
// two numbers for scaleX, three for location, four for orientation. location closes group 0, so
// ownership would get group 1 even without its beginGroup. part is an MFNode list, so it can hold
// several nodes but gets group -1.
static const FieldDeclarationEntry RingBuildFields[] = {
    {SFInt32, "numOfRingsToInsert 1{rangeFrom 1}", 0, nullptr, 0, nullptr},
    {MFVec2f, "scaleX []{beginGroup TRUE initElVal \".25 .25\"}", SAME_AS_LAST, nullptr, 0, nullptr},
    {MFVec2f, "scaleZ []{initElVal \".25 .25\"}", SAME_AS_LAST, nullptr, 0, nullptr},
    {MFRotation, "orientation []{initElVal \"0 0 1 0\"}", SAME_AS_LAST, nullptr, 0, nullptr},
    {MFVec3f, "location []{endGroup TRUE initElVal \"0 0 0\"}", SAME_AS_LAST, nullptr, 0, nullptr},
    {MFInt32, "ownership []{beginGroup TRUE initElVal \"1\" rangeFrom 0}", SAME_AS_LAST, nullptr, 0, nullptr},
    {SFInt32, "staves 16{rangeFrom 1}", 0, nullptr, 0, "number of vertical triangle strips"},
    {SFBool, "dragLocationY TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "dragLocationXZ TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "dragOrientation TRUE", 0, nullptr, 0, nullptr},
    {SFVec3f, "scale 1 1 1", 0, nullptr, 0, nullptr},
    {SFRotation, "rotation 0 0 1 0", 0, nullptr, 0, nullptr},
    {SFVec3f, "translation 0 0 0", 0, nullptr, 0, nullptr},
    {MFNode, "part []", BLOCK_NEW, prompt_Part, 1, nullptr},
    {SFNode, "setup NULL", 0, prompt_MemberFunction, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_RingBuild =
    declareNodeType("RingBuild", nullptr, 16, 16, 144, 176, RingBuildFields);

// The transform is two-dimensional: scale and translation are SFVec2f and rotation is one SFFloat,
// so its text has a single 0 and not the four numbers of an SFRotation field. part is a list, so
// one node can name several parts.
static const FieldDeclarationEntry PlaceTextureFields[] = {
    {SFVec2f, "scale 1 1", 0, nullptr, 0, nullptr},
    {SFFloat, "rotation 0", 0, nullptr, 0, nullptr},
    {SFVec2f, "translation 0 0", 0, nullptr, 0, nullptr},
    {MFNode, "part []", BLOCK_NEW, prompt_Part, 1, nullptr},
    {SFNode, "setup NULL", 0, prompt_MemberFunction, 1, nullptr},
};
// registerNodeTypes stores build as the container field of this type, and the types from here to
// TapeMeasure give the same name. The primitive builds before it pass nullptr and have none.
extern constinit const NodeTypeDeclaration g_nodeType_PlaceTexture =
    declareNodeType("PlaceTexture", "build", 16, 16, 192, 144, PlaceTextureFields);

// part offers both Part and ImmediatePart and so has the count 2; a 1 there would silently drop
// ImmediatePart from the prompt list. part and morpher carry BLOCK_NEW, setup does not.
static const FieldDeclarationEntry CopyToMorphFields[] = {
    {SFNode, "part NULL", BLOCK_NEW, prompt_Part_ImmediatePart, 2, nullptr},
    {SFNode, "morpher NULL", BLOCK_NEW, prompt_Morpher, 1, nullptr},
    {SFNode, "setup NULL", 0, prompt_MemberFunction, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_CopyToMorph =
    declareNodeType("CopyToMorph", "build", 16, 16, 144, 96, CopyToMorphFields);

// Holds two node references and no parameters, part at index 0 and setup at index 1, both NULL by
// default.
static const FieldDeclarationEntry RelateMorpherFields[] = {
    {SFNode, "part NULL", BLOCK_NEW, prompt_Part, 1, nullptr},
    {SFNode, "setup NULL", 0, prompt_MemberFunction, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_RelateMorpher =
    declareNodeType("RelateMorpher", "build", 16, 16, 416, 128, RelateMorpherFields);

// The six switches from negX to posZ start as FALSE while full starts as TRUE, so by default it is
// the one boolean that is on. orientation 0 0 1 0 is a turn of 0 about z, so the default is
// unrotated and at the origin.
static const FieldDeclarationEntry DelPlaneFields[] = {
    {SFRotation, "orientation 0 0 1 0", 0, nullptr, 0, nullptr},
    {SFVec3f, "location 0 0 0", 0, nullptr, 0, nullptr},
    {SFBool, "negX FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "posX FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "negY FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "posY FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "negZ FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "posZ FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "full TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "align FALSE", 0, nullptr, 0, nullptr},
    {MFNode, "part []", BLOCK_NEW, prompt_Part, 1, nullptr},
    {SFNode, "setup NULL", 0, prompt_MemberFunction, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_DelPlane =
    declareNodeType("DelPlane", "build", 16, 16, 256, 160, DelPlaneFields);

// radius starts at .25 as in SphereBuild, but records no lower limit here.
static const FieldDeclarationEntry DelSphereFields[] = {
    {SFVec3f, "location 0 0 0", 0, nullptr, 0, nullptr},
    {SFFloat, "radius .25", 0, nullptr, 0, nullptr},
    {MFNode, "part []", BLOCK_NEW, prompt_Part, 1, nullptr},
    {SFNode, "setup NULL", 0, prompt_MemberFunction, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_DelSphere =
    declareNodeType("DelSphere", "build", 16, 16, 256, 160, DelSphereFields);

// The one beginGroup puts all four lists in group 0. The lower limit of slope is .0001, so the
// recorded range leaves out 0 and negative slopes. location and displacement give no initElVal, so
// their initElLen and initElVal keep what a new Properties record holds.
static const FieldDeclarationEntry RadialTugFields[] = {
    {MFVec3f, "location []{beginGroup TRUE}", 0, nullptr, 0, nullptr},
    {MFVec3f, "displacement []", 0, nullptr, 0, nullptr},
    {MFFloat, "slope []{rangeFrom .0001 initElVal \"1\"}", SAME_AS_LAST, nullptr, 0, nullptr},
    {MFFloat, "radius []{initElVal \"1\"}", SAME_AS_LAST, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_RadialTug =
    declareNodeType("RadialTug", "build", 16, 16, 336, 144, RadialTugFields);

// baseVertex and staves start at 0, which is also their lower limit, whereas the builds above that
// have staves ask for at least 1. measurement is no event, so its 0 is parsed from the text like
// the other defaults.
static const FieldDeclarationEntry TapeMeasureFields[] = {
    {SFFloat, "measurement 0", 0, nullptr, 0, nullptr},
    {SFInt32, "baseVertex 0{rangeFrom 0}", 0, nullptr, 0, nullptr},
    {SFInt32, "staves 0{rangeFrom 0}", 0, nullptr, 0, nullptr},
    {SFNode, "part NULL", BLOCK_NEW, prompt_Part_ImmediatePart, 2, nullptr},
    {SFNode, "setup NULL", 0, prompt_MemberFunction, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_TapeMeasure =
    declareNodeType("TapeMeasure", "build", 16, 16, 144, 144, TapeMeasureFields);

// Its one list names Part or ImmediatePart nodes. MirrorGroup in turn lists nodes of this type, so
// the two make two levels: a group of edits, each with its parts.
static const FieldDeclarationEntry MirrorEditFields[] = {
    {MFNode, "part []", BLOCK_NEW, prompt_Part_ImmediatePart, 2, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_MirrorEdit =
    declareNodeType("MirrorEdit", nullptr, 16, 16, 32, 128, MirrorEditFields);

// The list carries BLOCK_USE, where the part list of MirrorEdit carries BLOCK_NEW, so the two
// flags must not be swapped when entries are copied between them.
static const FieldDeclarationEntry MirrorGroupFields[] = {
    {MFNode, "mirrorEdit []", BLOCK_USE, prompt_MirrorEdit, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_MirrorGroup =
    declareNodeType("MirrorGroup", nullptr, 16, 16, 48, 128, MirrorGroupFields);

// Three texts have a comma between name and value, as in offset, 0. This relies on the reader
// treating a comma as white space, which is the VRML rule. cycle, spread, offset and
// mimicOriginalIndex carry DO_NOT_SAVE; selOriginalVertex and selMimicVertex do not. original
// offers Part and ImmediatePart and has BLOCK_NEW, while mimic offers NurbsPatch and Polymap
// without that flag.
static const FieldDeclarationEntry PolyToNurbsFields[] = {
    {SFBool, "cycle FALSE", DO_NOT_SAVE | PUSH, nullptr, 0, nullptr},
    {SFFloat, "sumDiff 0", 0, nullptr, 0, nullptr},
    {SFFloat, "averageDiff 0", 0, nullptr, 0, nullptr},
    {SFBool, "bond FALSE", 0, nullptr, 0, nullptr},
    {SFFloat, "coordChange .01", 0, nullptr, 0, nullptr},
    {SFBool, "evolve FALSE", 0, nullptr, 0, nullptr},
    {SFFloat, "pointChange .001", 0, nullptr, 0, nullptr},
    {SFBool, "spread FALSE", DO_NOT_SAVE | PUSH, nullptr, 0, nullptr},
    {SFInt32, "spreadRes 100", 0, nullptr, 0, nullptr},
    {SFInt32, "offset, 0", DO_NOT_SAVE, nullptr, 0, nullptr},
    {SFInt32, "selOriginalVertex, 0", 0, nullptr, 0, nullptr},
    {SFInt32, "selMimicVertex, 0{rangeFrom 0}", 0, nullptr, 0, nullptr},
    {SFBool, "mimicOriginalIndex FALSE", DO_NOT_SAVE, nullptr, 0, nullptr},
    {SFNode, "original NULL", BLOCK_NEW, prompt_Part_ImmediatePart, 2, nullptr},
    {SFNode, "mimic NULL", 0, prompt_NurbsPatch_Polymap, 2, nullptr},
    {SFNode, "setup NULL", 0, prompt_MemberFunction, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_PolyToNurbs =
    declareNodeType("PolyToNurbs", nullptr, 16, 16, 224, 160, PolyToNurbsFields);

// source offers the same two types as the original field of PolyToNurbs, but without BLOCK_NEW.
// multiply is an SFVec2f, so its default needs both numbers, .5 .5. With no list among the
// entries, each field gets group -1.
static const FieldDeclarationEntry FeedbackFields[] = {
    {SFVec2f, "multiply .5 .5", 0, nullptr, 0, nullptr},
    {SFInt32, "from 0", 0, nullptr, 0, nullptr},
    {SFNode, "source NULL", 0, prompt_Part_ImmediatePart, 2, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Feedback =
    declareNodeType("Feedback", "feedback", 16, 16, 224, 160, FeedbackFields);
