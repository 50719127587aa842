// Declarations of the built-in node types for the builds that make geometry and the builds that edit parts.
// One record per type; each field entry gives the type code, the declaration text
// (name, default value, attributes), the flags, the prompt nodes and the tool tip.

#include "core/node_type_declaration.h"
#include "core/node_type_ids.h"

// Turns constant tables into one exported record per build node type. Data runs one way: a prompt
// list names the node types that fit a node field, a field table points at those lists, and
// declareNodeType makes the record from the table. No geometry is worked on here; the tables only
// state names, defaults, limits and flags. Because the records are constinit, the compiler rejects
// one that would need start-up code, so static initialisers elsewhere can read them in whatever
// order they run. Some node types share a field table, so one edit there can change several types.
static const NodeTypeId prompt_MemberFunction[] = {NodeTypeId::MemberFunction};
// The static keyword gives this list internal linkage, which is why core/node_types_curves.cpp can
// define its own prompt_Part without a clash at link time. A change here does not reach the list
// of the same name there.
static const NodeTypeId prompt_Part[] = {NodeTypeId::Part};
// An entry that uses this list must pass 2 as its count, because the entry holds a bare pointer
// and the length is written by hand. In this file the list serves source fields only; the fields
// flagged TARGET_PARTS name Part alone.
static const NodeTypeId prompt_Part_ImmediatePart[] = {NodeTypeId::Part, NodeTypeId::ImmediatePart};
// Holds three types, so its users pass 3. If a type is added, raise the count in both the Stem and
// the Stem2 textureMapper entries, or the new last element is left out.
static const NodeTypeId prompt_ColorMapper_ColorSweep_TextureMapper[] = {
    NodeTypeId::ColorMapper, NodeTypeId::ColorSweep, NodeTypeId::TextureMapper};
static const NodeTypeId prompt_SurfaceGenerator[] = {NodeTypeId::SurfaceGenerator};
static const NodeTypeId prompt_FuseSurface[] = {NodeTypeId::FuseSurface};
static const NodeTypeId prompt_Feedback[] = {NodeTypeId::Feedback};
// Used for the source of TransferOwnership alone, the one transfer build here whose source may be
// a Stem as well as a Part.
static const NodeTypeId prompt_Stem_Part[] = {NodeTypeId::Stem, NodeTypeId::Part};

// Shared by GroupBuild and SCGroupBuild, so a field added, removed or reordered here changes both.
// The 48 beside g_buildPromptNodes is its element count, typed by hand: it has to be updated when
// that list changes, since too large a number would read past the end and too small a one would
// drop the last types.
static const FieldDeclarationEntry GroupBuildFields[] = {
    {SFColor, "marker 1 1 1", 0, nullptr, 0, nullptr},
    {SFNode, "setup NULL", 0, prompt_MemberFunction, 1, nullptr},
    {SFNode, "part NULL", BLOCK_NEW, prompt_Part, 1, nullptr},
    {MFNode, "build []", 0, g_buildPromptNodes, 48, nullptr},
};
// A const object at namespace scope has internal linkage by default, so extern is what makes the
// record visible to other source files even though it is defined right here. The table is passed
// without a length and has no end marker, so the array itself must be handed over, not a pointer
// to it.
extern constinit const NodeTypeDeclaration g_nodeType_GroupBuild =
    declareNodeType("GroupBuild", "children", 16, 16, 304, 112, GroupBuildFields);

// The tool tips of height, yDistance and bands describe values per segment, and these three carry
// SAME_AS_LAST, so keep them adjacent and in this order. Their initElVal texts differ: height has
// two numbers, 0 and 1, while yDistance has the single value 1 and bands the single value 16. The
// inner quotes are escaped because each value is quoted text within the declaration text. The sync
// tip is two adjacent literals joined by the compiler; the space that ends the first keeps the
// words apart.
static const FieldDeclarationEntry StemFields[] = {
    {SFVec2f, "cells 0 0", 0, nullptr, 0, nullptr},
    {SFBool, "add TRUE", 0, nullptr, 0, "add generated triangles to existing triangles"},
    {SFBool, "mirror FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "store FALSE", 0, nullptr, 0, nullptr},
    {SFVec2f, "slide 0 0", 0, nullptr, 0, "translate poly map"},
    {SFRotation, "orientation 0 0 1 0", DISABLE, nullptr, 0, "rotate poly map after slide"},
    {MFInt32, "staves []{beginGroup TRUE rangeFrom 0}", 0, nullptr, 0, "number of vertical triangle strips"},
    {MFFloat, "xDistance []{beginGroup TRUE}", 0, nullptr, 0, "width of poly map"},
    {MFFloat, "height []{beginGroup TRUE initElVal \"[0 1]\"}", SAME_AS_LAST, nullptr, 0,
     "segment's distance from its top to the base of the poly map"},
    {MFFloat, "yDistance []{beginGroup TRUE initElVal \"1\"}", SAME_AS_LAST, nullptr, 0,
     "segment's vertical distance (in the poly map)"},
    {MFInt32, "bands []{beginGroup TRUE rangeFrom 0 initElVal \"16\"}", SAME_AS_LAST, nullptr, 0,
     "number of horizontal triangle strips for the segment"},
    {SFBool, "sync FALSE", 0, nullptr, 0,
     "synchronise bands with segment distances from BezierLathe, CCLathe, ECLathe or ECSyncBend instead of "
     "the Stem's yDistance"},
    {SFBool, "mould TRUE", 0, nullptr, 0,
     "mould triangles into shape defined by the NurbsPatch or SurfaceGenerator"},
    {SFBool, "northPole FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "southPole FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "insideOut FALSE", 0, nullptr, 0, "swap visible side of triangles"},
    {SFBool, "xCentred TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "uWrap FALSE", 0, nullptr, 0, "join left side vertices to the right side"},
    {SFBool, "vWrap FALSE", 0, nullptr, 0, "join left side vertices to the right side"},
    {SFBool, "endSP FALSE", 0, nullptr, 0, "end with single vertex point"},
    {SFBool, "beginSP FALSE", 0, nullptr, 0, "begin with single vertex point"},
    {MFVec2f, "coord []", DISABLE, nullptr, 0, nullptr},
    {MFColor, "color []", DISABLE, nullptr, 0, nullptr},
    {MFVec2f, "texCoord []", DISABLE, nullptr, 0, nullptr},
    {MFInt32, "coordIndex []{rangeFrom 0}", DISABLE | UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {MFInt32, "rc []", DISABLE | UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {MFNode, "source []", BLOCK_NEW | SOURCE_PARTS, prompt_Part_ImmediatePart, 2, nullptr},
    {MFNode, "part []", BLOCK_NEW | TARGET_PARTS, prompt_Part, 1, nullptr},
    {SFNode, "setup NULL", 0, prompt_MemberFunction, 1, nullptr},
    {MFNode, "textureMapper []", 0, prompt_ColorMapper_ColorSweep_TextureMapper, 3, nullptr},
    {SFNode, "surface NULL", 0, prompt_SurfaceGenerator, 1, nullptr},
    {MFNode, "fuse []", 0, prompt_FuseSurface, 1, nullptr},
};
// The second string, build, is also the name of the list field in GroupBuildFields that takes
// build nodes. GroupBuild itself is declared with children instead.
extern constinit const NodeTypeDeclaration g_nodeType_Stem =
    declareNodeType("Stem", "build", 16, 16, 16, 112, StemFields);

// Covers a subset of the Stem fields, in another order. It has no source, surface, height, wrap or
// pole entries, and its distance and band lists carry neither SAME_AS_LAST nor an initElVal, so
// the segment grouping set up for Stem does not apply. The sync and mould tips repeat the Stem
// wording as separate literals; change both places together.
static const FieldDeclarationEntry Stem2Fields[] = {
    {SFVec2f, "slide 0 0", 0, nullptr, 0, "translate poly map"},
    {MFFloat, "xDistance []", 0, nullptr, 0, nullptr},
    {MFFloat, "yDistance []", 0, nullptr, 0, nullptr},
    {MFInt32, "staves []{rangeFrom 0}", 0, nullptr, 0, nullptr},
    {MFInt32, "bands []{rangeFrom 0}", 0, nullptr, 0, nullptr},
    {SFBool, "sync FALSE", 0, nullptr, 0,
     "synchronise bands with segment distances from BezierLathe, CCLathe, ECLathe or ECSyncBend instead of "
     "the Stem's yDistance"},
    {SFBool, "mould TRUE", 0, nullptr, 0,
     "mould triangles into shape defined by the NurbsPatch or SurfaceGenerator"},
    {SFVec2f, "cells 0 0", 0, nullptr, 0, nullptr},
    {MFNode, "part []", BLOCK_NEW | TARGET_PARTS, prompt_Part, 1, nullptr},
    {SFNode, "setup NULL", 0, prompt_MemberFunction, 1, nullptr},
    {MFNode, "textureMapper []", 0, prompt_ColorMapper_ColorSweep_TextureMapper, 3, nullptr},
    {MFNode, "fuse []", 0, prompt_FuseSurface, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Stem2 =
    declareNodeType("Stem2", "build", 16, 16, 16, 112, Stem2Fields);

// The entries coord, color, texCoord, coordIndex and rc repeat the Stem ones with the same types
// and flags, so keep the two tables in step. Two fields differ in shape: surface is a list here
// but a single node in Stem, and part is a single node here but a list there. The 23 must equal
// the length of g_generatorPromptNodes, as nothing ties the two together.
static const FieldDeclarationEntry PolymapFields[] = {
    {SFBool, "add TRUE", 0, nullptr, 0, "add generated triangles to existing triangles"},
    {MFVec2f, "coord []", DISABLE, nullptr, 0, nullptr},
    {MFColor, "color []", DISABLE, nullptr, 0, nullptr},
    {MFVec2f, "texCoord []", DISABLE, nullptr, 0, nullptr},
    {MFInt32, "coordIndex []{rangeFrom 0}", DISABLE | UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {MFInt32, "rc []", DISABLE | UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {MFInt32, "patchOwner []", DISABLE, nullptr, 0, nullptr},
    {MFNode, "surface []", 0, g_generatorPromptNodes, 23, nullptr},
    {SFNode, "part NULL", BLOCK_NEW, prompt_Part, 1, nullptr},
    {SFNode, "setup NULL", 0, prompt_MemberFunction, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Polymap =
    declareNodeType("Polymap", "build", 16, 16, 16, 112, PolymapFields);

// No field table is passed, so this type declares no fields of its own, unlike the six directional
// types below, which share one table.
extern constinit const NodeTypeDeclaration g_nodeType_BranchJoin =
    declareNodeType("BranchJoin", "build", 16, 16, 16, 128);

// The defaults of scale, rotation and translation leave a part unchanged: factor 1 on each axis,
// an angle of 0 about the z axis, and no offset. The fourth number of an SFRotation is the angle,
// so 0 0 1 0 means no turn. tranVertex starts at 0 but admits -1 through rangeFrom. The three
// align switches are flagged DO_NOT_SAVE, so their state is not meant to persist with the node.
static const FieldDeclarationEntry PlaceFields[] = {
    {SFVec3f, "scale 1 1 1", 0, nullptr, 0, nullptr},
    {SFRotation, "rotation 0 0 1 0", 0, nullptr, 0, nullptr},
    {SFInt32, "tranVertex 0{rangeFrom -1}", 0, nullptr, 0, nullptr},
    {SFVec3f, "multiply 0 0 0", DISABLE, nullptr, 0, nullptr},
    {SFBool, "alignX FALSE", DO_NOT_SAVE, nullptr, 0, nullptr},
    {SFBool, "alignY FALSE", DO_NOT_SAVE, nullptr, 0, nullptr},
    {SFBool, "alignZ FALSE", DO_NOT_SAVE, nullptr, 0, nullptr},
    {SFVec3f, "translation 0 0 0", 0, nullptr, 0, nullptr},
    {SFBool, "descendants TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "staticTransform TRUE", 0, nullptr, 0, nullptr},
    {MFNode, "part []", BLOCK_NEW, prompt_Part, 1, nullptr},
    {SFNode, "setup NULL", 0, prompt_MemberFunction, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Place =
    declareNodeType("Place", "build", 16, 16, 64, 160, PlaceFields);

// Reuses GroupBuildFields as it stands; apart from its name, the only difference from the
// GroupBuild record is 224 in place of 304.
extern constinit const NodeTypeDeclaration g_nodeType_SCGroupBuild =
    declareNodeType("SCGroupBuild", "children", 16, 16, 224, 112, GroupBuildFields);

// Both initElVal and incElVal hold three numbers, so the vertex list is meant to start with a
// triple and grow by triples. Two triangles take six entries, for example 0 1 2 2 1 3. Shortening
// either text would break that grouping.
static const FieldDeclarationEntry GenPolyFields[] = {
    {MFInt32, "vertex []{initElVal \"[0 0 0]\" incElVal \"[0 0 0]\"}", 0, nullptr, 0, nullptr},
    {SFNode, "part NULL", BLOCK_NEW, prompt_Part, 1, nullptr},
    {SFNode, "setup NULL", 0, prompt_MemberFunction, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_GenPoly =
    declareNodeType("GenPoly", "build", 16, 16, 64, 128, GenPolyFields);

// One table serves all six directional join types, from BranchJoinNegX to BranchJoinPosZ. A
// default such as descendants FALSE or numOf -1 therefore cannot differ between directions unless
// a type gets a table of its own. The lower limit of numOf is also -1, so the default sits exactly
// on the edge of the range.
static const FieldDeclarationEntry BranchJoinNegXFields[] = {
    {SFRotation, "orientation 0 0 1 0", 0, nullptr, 0, nullptr},
    {SFVec3f, "location 0 0 0", 0, nullptr, 0, nullptr},
    {SFBool, "descendants FALSE", 0, nullptr, 0, nullptr},
    {SFFloat, "decay 0", 0, nullptr, 0, nullptr},
    {SFBool, "sawn FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "backward FALSE", 0, nullptr, 0, nullptr},
    {SFInt32, "numOf -1{rangeFrom -1}", 0, nullptr, 0, nullptr},
    {MFNode, "part []", BLOCK_NEW, prompt_Part, 1, nullptr},
    {SFNode, "setup NULL", 0, prompt_MemberFunction, 1, nullptr},
    {SFNode, "surface NULL", 0, prompt_SurfaceGenerator, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_BranchJoinNegX =
    declareNodeType("BranchJoinNegX", "build", 16, 16, 16, 128, BranchJoinNegXFields);

// Takes the table named after BranchJoinNegX on purpose; the direction is carried by the node type
// alone, not by a field.
extern constinit const NodeTypeDeclaration g_nodeType_BranchJoinPosX =
    declareNodeType("BranchJoinPosX", "build", 16, 16, 16, 144, BranchJoinNegXFields);

extern constinit const NodeTypeDeclaration g_nodeType_BranchJoinNegY =
    declareNodeType("BranchJoinNegY", "build", 16, 16, 16, 160, BranchJoinNegXFields);

extern constinit const NodeTypeDeclaration g_nodeType_BranchJoinPosY =
    declareNodeType("BranchJoinPosY", "build", 16, 16, 208, 96, BranchJoinNegXFields);

extern constinit const NodeTypeDeclaration g_nodeType_BranchJoinNegZ =
    declareNodeType("BranchJoinNegZ", "build", 16, 16, 208, 112, BranchJoinNegXFields);

extern constinit const NodeTypeDeclaration g_nodeType_BranchJoinPosZ =
    declareNodeType("BranchJoinPosZ", "build", 16, 16, 208, 128, BranchJoinNegXFields);

// The first eight entries match BranchJoinNegXFields, but surface names Part here where the joins
// name SurfaceGenerator, and a feedback node is added. That is why the table cannot be shared. The
// surface entry has no BLOCK_NEW flag, although the part entry with the same prompt list does.
static const FieldDeclarationEntry ProjectOntoTriFields[] = {
    {SFRotation, "orientation 0 0 1 0", 0, nullptr, 0, nullptr},
    {SFVec3f, "location 0 0 0", 0, nullptr, 0, nullptr},
    {SFBool, "descendants FALSE", 0, nullptr, 0, nullptr},
    {SFFloat, "decay 0", 0, nullptr, 0, nullptr},
    {SFBool, "sawn FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "backward FALSE", 0, nullptr, 0, nullptr},
    {SFInt32, "numOf -1{rangeFrom -1}", 0, nullptr, 0, nullptr},
    {MFNode, "part []", BLOCK_NEW, prompt_Part, 1, nullptr},
    {SFNode, "surface NULL", 0, prompt_Part, 1, nullptr},
    {SFNode, "feedback NULL", 0, prompt_Feedback, 1, nullptr},
    {SFNode, "setup NULL", 0, prompt_MemberFunction, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_ProjectOntoTri =
    declareNodeType("ProjectOntoTri", "build", 16, 16, 16, 160, ProjectOntoTriFields);

// Has no part or source field, so the node names no geometry to work on; apart from the setup
// function, enabled is its only control.
static const FieldDeclarationEntry ExitBuildFields[] = {
    {SFBool, "enabled TRUE", 0, nullptr, 0, nullptr},
    {SFNode, "setup NULL", 0, prompt_MemberFunction, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_ExitBuild =
    declareNodeType("ExitBuild", "build", 16, 16, 128, 144, ExitBuildFields);

// Here corner has no initElVal or incElVal, unlike the pairs of SwapTriDivide, so the declaration
// sets no group size for the list.
static const FieldDeclarationEntry SplitTriFields[] = {
    {MFInt32, "corner []", 0, nullptr, 0, nullptr},
    {SFNode, "part NULL", BLOCK_NEW, prompt_Part, 1, nullptr},
    {SFNode, "setup NULL", 0, prompt_MemberFunction, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_SplitTri =
    declareNodeType("SplitTri", "build", 16, 16, 320, 112, SplitTriFields);

// Both attribute texts hold two numbers, so corner is filled in pairs: two swaps take four
// entries. The order within the list matters, because removing a single entry would shift the
// pairing of all that follow.
static const FieldDeclarationEntry SwapTriDivideFields[] = {
    {MFInt32, "corner []{initElVal \"[0 0]\" incElVal \"[0 0]\"}", 0, nullptr, 0, nullptr},
    {SFNode, "part NULL", BLOCK_NEW, prompt_Part, 1, nullptr},
    {SFNode, "setup NULL", 0, prompt_MemberFunction, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_SwapTriDivide =
    declareNodeType("SwapTriDivide", "build", 16, 16, 320, 128, SwapTriDivideFields);

// Both source and part are lists, flagged SOURCE_PARTS and TARGET_PARTS to tell the two roles
// apart. Swapping the flags would swap the roles without a compile error, since the entries have
// the same type and prompt list.
static const FieldDeclarationEntry JoinCloseVertexFields[] = {
    {SFBool, "srcColor TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "dstColor TRUE", 0, nullptr, 0, nullptr},
    {SFFloat, "joinRange .001", 0, nullptr, 0, nullptr},
    {MFNode, "source []", BLOCK_NEW | SOURCE_PARTS, prompt_Part, 1, nullptr},
    {MFNode, "part []", BLOCK_NEW | TARGET_PARTS, prompt_Part, 1, nullptr},
    {SFNode, "setup NULL", 0, prompt_MemberFunction, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_JoinCloseVertex =
    declareNodeType("JoinCloseVertex", "build", 16, 16, 224, 96, JoinCloseVertexFields);

// A numOf of 0 is both the default and the lower limit, so -1 is not in range here as it is for
// TransferVertex and the branch joins.
static const FieldDeclarationEntry CenterJointFields[] = {
    {SFInt32, "fromVertex 0{rangeFrom 0}", 0, nullptr, 0, nullptr},
    {SFInt32, "numOf 0{rangeFrom 0}", 0, nullptr, 0, nullptr},
    {SFVec3f, "translation 0 0 0", 0, nullptr, 0, nullptr},
    {SFNode, "part NULL", BLOCK_NEW, prompt_Part, 1, nullptr},
    {SFNode, "setup NULL", 0, prompt_MemberFunction, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_CenterJoint =
    declareNodeType("CenterJoint", "build", 16, 16, 128, 176, CenterJointFields);

static const FieldDeclarationEntry DelPolyFields[] = {
    {MFInt32, "poly []", 0, nullptr, 0, nullptr},
    {SFNode, "part NULL", BLOCK_NEW, prompt_Part, 1, nullptr},
    {SFNode, "setup NULL", 0, prompt_MemberFunction, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_DelPoly =
    declareNodeType("DelPoly", "build", 16, 16, 64, 112, DelPolyFields);

// The beginGroup attribute on srcCoord opens a group that dstCoord, having none, continues, so the
// two are read as pairs: srcCoord 4 7 with dstCoord 0 2 matches 4 with 0 and 7 with 2. Keep the
// entries next to each other. Unlike JoinCloseVertex, source and part are single nodes.
static const FieldDeclarationEntry JoinVertexFields[] = {
    {SFBool, "move FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "srcColor TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "dstColor TRUE", 0, nullptr, 0, nullptr},
    {MFInt32, "srcCoord []{beginGroup TRUE}", 0, nullptr, 0, nullptr},
    {MFInt32, "dstCoord []", 0, nullptr, 0, nullptr},
    {SFBool, "in FALSE", 0, nullptr, 0, nullptr},
    {SFFloat, "range .001", 0, nullptr, 0, nullptr},
    {SFNode, "source NULL", BLOCK_NEW | SOURCE_PARTS, prompt_Part, 1, nullptr},
    {SFNode, "part NULL", BLOCK_NEW | TARGET_PARTS, prompt_Part, 1, nullptr},
    {SFNode, "setup NULL", 0, prompt_MemberFunction, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_JoinVertex =
    declareNodeType("JoinVertex", "build", 16, 16, 48, 160, JoinVertexFields);

// The target field is called dest, not part, so code that looks up a target by name has to allow
// for both. The source may be an ImmediatePart, but dest names Part only. The scale, rotation and
// translation defaults amount to no change, so a fresh node asks for a plain copy.
static const FieldDeclarationEntry CopyPartFields[] = {
    {SFBool, "mirrorX FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "mirrorY FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "mirrorZ FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "add FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "insideOut FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "staticTransform FALSE", DISABLE, nullptr, 0, nullptr},
    {SFBool, "copyTransform FALSE", DISABLE, nullptr, 0, nullptr},
    {SFBool, "resetTransform FALSE", DISABLE, nullptr, 0, nullptr},
    {SFVec3f, "scale 1 1 1", 0, nullptr, 0, nullptr},
    {SFRotation, "rotation 0 0 1 0", 0, nullptr, 0, nullptr},
    {SFVec3f, "translation 0 0 0", 0, nullptr, 0, nullptr},
    {MFNode, "source []", BLOCK_NEW | SOURCE_PARTS, prompt_Part_ImmediatePart, 2, nullptr},
    {MFNode, "dest []", BLOCK_NEW | TARGET_PARTS, prompt_Part, 1, nullptr},
    {SFNode, "setup NULL", 0, prompt_MemberFunction, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_CopyPart =
    declareNodeType("CopyPart", "build", 16, 16, 48, 96, CopyPartFields);

// The rangeFrom limits keep height, radius, groupingHeight and numOfGroups from going negative,
// while group goes down to -1, its default. That value lies outside the numbering of groups from
// 0, so do not raise the limit to 0 without changing the default too.
static const FieldDeclarationEntry TransferBCylFields[] = {
    {SFVec3f, "location 0 0 0", 0, nullptr, 0, nullptr},
    {SFRotation, "orientation 0 0 1 0", 0, nullptr, 0, nullptr},
    {SFFloat, "height .5{rangeFrom 0}", 0, nullptr, 0, nullptr},
    {SFFloat, "radius .25{rangeFrom 0}", 0, nullptr, 0, nullptr},
    {SFBool, "indexPosition TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "insert FALSE", 0, nullptr, 0, nullptr},
    {SFFloat, "groupingHeight 0{rangeFrom 0}", 0, nullptr, 0, nullptr},
    {SFInt32, "numOfGroups 3{rangeFrom 0}", 0, nullptr, 0, nullptr},
    {SFInt32, "group -1{rangeFrom -1}", 0, nullptr, 0, nullptr},
    {MFInt32, "vertex []", 0, nullptr, 0, nullptr},
    {SFBool, "in TRUE", 0, nullptr, 0, nullptr},
    {SFNode, "source NULL", BLOCK_NEW | SOURCE_PARTS, prompt_Part, 1, nullptr},
    {SFNode, "dest NULL", BLOCK_NEW | TARGET_PARTS, prompt_Part, 1, nullptr},
    {SFNode, "setup NULL", 0, prompt_MemberFunction, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_TransferBCyl =
    declareNodeType("TransferBCyl", "build", 16, 16, 336, 112, TransferBCylFields);

// Here numOf and qty are parallel lists flagged SAME_AS_LAST, with 0 and 1 as their first values;
// in TransferVertex they are single numbers. Keep them adjacent and in this order, as only numOf
// has beginGroup.
static const FieldDeclarationEntry TransferOwnershipFields[] = {
    {MFInt32, "numOf []{beginGroup TRUE initElVal \"0\"}", SAME_AS_LAST, nullptr, 0, nullptr},
    {MFInt32, "qty []{initElVal \"1\"}", SAME_AS_LAST, nullptr, 0, nullptr},
    {SFBool, "beginSP FALSE", 0, nullptr, 0, "begin with single vertex point"},
    {SFNode, "source NULL", BLOCK_NEW | SOURCE_PARTS, prompt_Stem_Part, 2, nullptr},
    {MFNode, "dest NULL", BLOCK_NEW | TARGET_PARTS, prompt_Part, 1, nullptr},
    {SFNode, "setup NULL", 0, prompt_MemberFunction, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_TransferOwnership =
    declareNodeType("TransferOwnership", "build", 16, 16, 256, 96, TransferOwnershipFields);

// Describes one run of vertices by single values, so several runs need several nodes. The numOf
// default of -1 is the lowest value allowed and cannot be a real count; 0 stays available as a
// count.
static const FieldDeclarationEntry TransferVertexFields[] = {
    {SFInt32, "fromVertex 0{rangeFrom 0}", 0, nullptr, 0, nullptr},
    {SFInt32, "numOf -1{rangeFrom -1}", 0, nullptr, 0, nullptr},
    {SFInt32, "qty 1", 0, nullptr, 0, nullptr},
    {SFBool, "beginSP FALSE", 0, nullptr, 0, "begin with single vertex point"},
    {SFNode, "source NULL", BLOCK_NEW | SOURCE_PARTS, prompt_Part, 1, nullptr},
    {SFNode, "dest NULL", BLOCK_NEW | TARGET_PARTS, prompt_Part, 1, nullptr},
    {SFNode, "setup NULL", 0, prompt_MemberFunction, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_TransferVertex =
    declareNodeType("TransferVertex", "build", 16, 16, 256, 96, TransferVertexFields);

// The initial texts fit each other: point is a list of 2D vectors, so 0 0 1 2 gives two points,
// (0, 0) and (1, 2), and tangent holds two numbers, one for each. If you change the number of
// starting points, change the tangents as well.
static const FieldDeclarationEntry EvolveCoordFields[] = {
    {SFVec3f, "location 0 0 0", 0, nullptr, 0, nullptr},
    {SFRotation, "orientation 0 0 1 0", 0, nullptr, 0, nullptr},
    {MFVec2f, "point []{beginGroup TRUE initElVal \"[0 0 1 2]\"}", SAME_AS_LAST, nullptr, 0, nullptr},
    {MFFloat, "tangent []{initElVal \"[.995382 1.29955]\"}", SAME_AS_LAST, nullptr, 0, nullptr},
    {MFNode, "source []", BLOCK_NEW | SOURCE_PARTS, prompt_Part_ImmediatePart, 2, nullptr},
    {MFNode, "part []", BLOCK_NEW | TARGET_PARTS, prompt_Part, 1, nullptr},
    {SFNode, "setup NULL", 0, prompt_MemberFunction, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_EvolveCoord =
    declareNodeType("EvolveCoord", "build", 16, 16, 336, 128, EvolveCoordFields);
