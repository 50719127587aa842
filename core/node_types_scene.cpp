// Declarations of the built-in node types for the scene root, the model, its parts and morphs, and the
// surface effects and colour mapping. One record per type; each field entry gives the type code, the
// declaration text (name, default value, attributes), the flags, the prompt nodes and the tool tip.

#include "core/node_type_declaration.h"
#include "core/node_type_ids.h"

// Describes the scene root and the model tree beneath it as constant records. A Scene holds
// children such as Quiltex; a Quiltex holds a skeleton of Part and ImmediatePart nodes plus build
// nodes, and both the model and its parts can carry an effect. Morphing nodes sit beside that tree
// and act on its parts or on whole models. Besides the access flags, the tables mark how a field
// is treated in editing and saving, with DISABLE, DISABLE_LEN, PUSH and DO_NOT_SAVE. Some entries
// refer to the one before them, so the order inside a table matters.
static const NodeTypeId prompt_TextureEffect_ColorEffect_MonoColorEffect[] = {
    NodeTypeId::TextureEffect, NodeTypeId::ColorEffect, NodeTypeId::MonoColorEffect};
// Used for the skeleton of a model, the children of a part and the targets of a ColorSweep. A new
// kind of part added here reaches all of these, but each use also passes the count 2, which has to
// grow with it.
static const NodeTypeId prompt_Part_ImmediatePart[] = {NodeTypeId::Part, NodeTypeId::ImmediatePart};
static const NodeTypeId prompt_Morpher[] = {NodeTypeId::Morpher};
static const NodeTypeId prompt_Part[] = {NodeTypeId::Part};
static const NodeTypeId prompt_Quiltex[] = {NodeTypeId::Quiltex};
static const NodeTypeId prompt_ModelSequence[] = {NodeTypeId::ModelSequence};
static const NodeTypeId prompt_MemberFunction[] = {NodeTypeId::MemberFunction};

// The vertex data are ordinary fields, but coordIndex is fixed at creation, so the connectivity
// cannot be changed by events. rangeFrom 0 rules out the -1 that face sets use as a separator.
static const FieldDeclarationEntry MeshFields[] = {
    {MFVec3f, "coord []", 0, nullptr, 0, nullptr},
    {MFVec3f, "normal []", 0, nullptr, 0, nullptr},
    {MFColor, "color []", 0, nullptr, 0, nullptr},
    {MFVec2f, "texCoord []", 0, nullptr, 0, nullptr},
    {MFInt32, "coordIndex []{rangeFrom 0}", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {MFInt32, "rc []", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Mesh =
    declareNodeType("Mesh", "source", 16, 16, 224, 160, MeshFields);

// Mixes content with editor state. Entries with DISABLE and both access flags, such as selLine and
// scroll, are closed to editing and to events, yet lack DO_NOT_SAVE, so they are not excluded from
// saved files. The single-node slots such as grid and brush carry DISABLE alone. children is the
// actual content and takes the same list as a prototype body.
static const FieldDeclarationEntry SceneFields[] = {
    {SFFloat, "version 0", DISABLE | UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFColor, "backgroundColor 0 0 0", 0, nullptr, 0, nullptr},
    {SFColor, "scene3DFontColor 1 1 0", 0, nullptr, 0, nullptr},
    {SFInt32, "mode 3", DISABLE | UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFInt32, "selLine 0", DISABLE | UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFInt32, "scroll 0", DISABLE | UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {MFInt32, "collapse []", DISABLE | UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {MFInt32, "wOpen []", DISABLE | UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {MFVec2f, "wPos []", DISABLE | UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {MFVec2f, "wSize []", DISABLE | UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFNode, "grid NULL", DISABLE, nullptr, 0, nullptr},
    {SFNode, "exportMovie NULL", DISABLE, nullptr, 0, nullptr},
    {SFNode, "exportVrmlX3d NULL", DISABLE, nullptr, 0, nullptr},
    {SFNode, "brush NULL", DISABLE, nullptr, 0, nullptr},
    {SFNode, "fill NULL", DISABLE, nullptr, 0, nullptr},
    {MFNode, "children []", 0, g_sceneChildPromptNodes, 89, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Scene =
    declareNodeType("Scene", nullptr, 16, 16, 192, 112, SceneFields);

// cp and cw carry DO_NOT_SAVE, so code that loads a model must not expect them in the file. allot
// and stitchIndex are closed to editing too but lack that flag, so changing their meaning affects
// existing files. Several switches come in pairs in which one is editable and the other is not:
// autoIn with in, and surfaceNormals with buildNormals. The build count of 48 must match the
// length of g_buildPromptNodes.
static const FieldDeclarationEntry QuiltexFields[] = {
    {SFFloat, "version 0", DISABLE | UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {MFVec3f, "cp []{beginGroup TRUE}", DO_NOT_SAVE | DISABLE, nullptr, 0, nullptr},
    {MFFloat, "cw []", DO_NOT_SAVE | DISABLE, nullptr, 0, nullptr},
    {SFVec3f, "scale 1 1 1", 0, nullptr, 0, nullptr},
    {SFRotation, "rotation 0 0 1 0", 0, nullptr, 0, nullptr},
    {SFVec3f, "translation 0 0 0", 0, nullptr, 0, nullptr},
    {SFBool, "track TRUE", DISABLE, nullptr, 0, nullptr},
    {SFInt32, "tesselate 4", 0, nullptr, 0, nullptr},
    {SFBool, "autoJoin TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "autoStitch TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "bnspe TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "xRay FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "autoIn FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "in FALSE", DISABLE, nullptr, 0, nullptr},
    {SFBool, "animCP FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "buildNormals FALSE", DISABLE, nullptr, 0, nullptr},
    {SFBool, "surfaceNormals FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "ignoreWireFrame FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "shadow TRUE", 0, nullptr, 0, nullptr},
    {MFInt32, "allot []", DISABLE, nullptr, 0, nullptr},
    {MFInt32, "stitchIndex []", DISABLE, nullptr, 0, nullptr},
    {SFNode, "effect NULL", 0, prompt_TextureEffect_ColorEffect_MonoColorEffect, 3, nullptr},
    {MFNode, "skeleton []", BLOCK_USE, prompt_Part_ImmediatePart, 2, nullptr},
    {MFNode, "build []", 0, g_buildPromptNodes, 48, nullptr},
};
// The type is itself in the scene child list, so a model can sit directly under the scene, and it
// is also what a ModelSequence accepts as model.
extern constinit const NodeTypeDeclaration g_nodeType_Quiltex =
    declareNodeType("Quiltex", "children", 16, 16, 0, 112, QuiltexFields);

// SAME_AS_LAST ties a field to the entry before it, so coord, normal, coordGroup and weight form a
// chain that must not be reordered or split by a new field. A new coordGroup element starts at 10
// and a new weight at 1. nik combines PUSH with DO_NOT_SAVE, since it is a momentary action and
// not a setting. BLOCK_USE on part keeps the hierarchy a tree: a shared part would have two
// parents and so two places.
static const FieldDeclarationEntry PartFields[] = {
    {SFVec3f, "scale 1 1 1", 0, nullptr, 0, nullptr},
    {SFRotation, "rotation 0 0 1 0", 0, nullptr, 0, nullptr},
    {SFVec3f, "translation 0 0 0", 0, nullptr, 0, nullptr},
    {SFBool, "track TRUE", DISABLE, nullptr, 0, nullptr},
    {SFBool, "mirror TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "ik FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "pin FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "rh FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "nik FALSE", DO_NOT_SAVE | PUSH, nullptr, 0, nullptr},
    {SFRotation, "ikRot 0 0 1 0", 0, nullptr, 0, nullptr},
    {SFVec3f, "ikPos 0 0 0", 0, nullptr, 0, nullptr},
    {SFFloat, "fka 0", 0, nullptr, 0, nullptr},
    {SFFloat, "fkb 0", 0, nullptr, 0, nullptr},
    {MFVec3f, "coord []", DISABLE_LEN, nullptr, 0, nullptr},
    {MFVec3f, "normal []", DO_NOT_SAVE | DISABLE | DISABLE_LEN, nullptr, 0, nullptr},
    {MFInt32, "coordGroup []{beginGroup TRUE rangeFrom 0 initElVal \"10\"}", SAME_AS_LAST | DISABLE, nullptr,
     0, nullptr},
    {MFFloat, "weight []{initElVal \"1\"}", SAME_AS_LAST | DISABLE, nullptr, 0, nullptr},
    {SFVec3f, "pivotPoint 0 0 0", 0, nullptr, 0, nullptr},
    {MFVec2f, "uvCoord []", DISABLE, nullptr, 0, nullptr},
    {SFNode, "effect NULL", 0, prompt_TextureEffect_ColorEffect_MonoColorEffect, 3, nullptr},
    {MFNode, "morpher []", BLOCK_USE, prompt_Morpher, 1, nullptr},
    {MFNode, "part []", BLOCK_USE, prompt_Part_ImmediatePart, 2, nullptr},
};
// Part and ImmediatePart each accept both kinds in their part field, so the two can be mixed at
// any depth of the skeleton.
extern constinit const NodeTypeDeclaration g_nodeType_Part =
    declareNodeType("Part", "_part", 16, 16, 0, 96, PartFields);

// Repeats PartFields entry by entry, with one difference: normal has no DO_NOT_SAVE. Normals of an
// ImmediatePart can therefore be stored with the file, while those of a Part have to be produced
// again after loading. Any field added to one table usually needs adding to the other in the same
// position.
static const FieldDeclarationEntry ImmediatePartFields[] = {
    {SFVec3f, "scale 1 1 1", 0, nullptr, 0, nullptr},
    {SFRotation, "rotation 0 0 1 0", 0, nullptr, 0, nullptr},
    {SFVec3f, "translation 0 0 0", 0, nullptr, 0, nullptr},
    {SFBool, "track TRUE", DISABLE, nullptr, 0, nullptr},
    {SFBool, "mirror TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "ik FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "pin FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "rh FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "nik FALSE", DO_NOT_SAVE | PUSH, nullptr, 0, nullptr},
    {SFRotation, "ikRot 0 0 1 0", 0, nullptr, 0, nullptr},
    {SFVec3f, "ikPos 0 0 0", 0, nullptr, 0, nullptr},
    {SFFloat, "fka 0", 0, nullptr, 0, nullptr},
    {SFFloat, "fkb 0", 0, nullptr, 0, nullptr},
    {MFVec3f, "coord []", DISABLE_LEN, nullptr, 0, nullptr},
    {MFVec3f, "normal []", DISABLE | DISABLE_LEN, nullptr, 0, nullptr},
    {MFInt32, "coordGroup []{beginGroup TRUE rangeFrom 0 initElVal \"10\"}", SAME_AS_LAST | DISABLE, nullptr,
     0, nullptr},
    {MFFloat, "weight []{initElVal \"1\"}", SAME_AS_LAST | DISABLE, nullptr, 0, nullptr},
    {SFVec3f, "pivotPoint 0 0 0", 0, nullptr, 0, nullptr},
    {MFVec2f, "uvCoord []", DISABLE, nullptr, 0, nullptr},
    {SFNode, "effect NULL", 0, prompt_TextureEffect_ColorEffect_MonoColorEffect, 3, nullptr},
    {MFNode, "morpher []", BLOCK_USE, prompt_Morpher, 1, nullptr},
    {MFNode, "part []", BLOCK_USE, prompt_Part_ImmediatePart, 2, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_ImmediatePart =
    declareNodeType("ImmediatePart", "_part", 16, 16, 128, 96, ImmediatePartFields);

// Declared without fields and without a parent field name, and none of the prompt arrays in this
// source file lists it.
extern constinit const NodeTypeDeclaration g_nodeType_NullNode =
    declareNodeType("NullNode", nullptr, 16, 16, 0, 96);

// Shaped like an interpolator: a fraction comes in, key and weight describe the course over time,
// and a list of vectors goes out. part has BLOCK_NEW because the node works on a Part that already
// exists in a skeleton; a fresh one would belong to no model. An ImmediatePart is not accepted
// here, although it has morphers of its own.
static const FieldDeclarationEntry MorphPartFields[] = {
    {SFFloat, "set_fraction", UNREADABLE, nullptr, 0, nullptr},
    {MFVec3f, "value_changed", UNWRITEABLE, nullptr, 0, nullptr},
    {MFFloat, "key []{beginGroup TRUE}", 0, nullptr, 0, nullptr},
    {MFFloat, "weight []", 0, nullptr, 0, nullptr},
    {SFNode, "part NULL", BLOCK_NEW, prompt_Part, 1, nullptr},
    {MFNode, "bank []", 0, prompt_Morpher, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_MorphPart =
    declareNodeType("MorphPart", nullptr, 16, 16, 80, 128, MorphPartFields);

// weight is input only and has no default, so the current strength cannot be read back from the
// node; displacement is the lasting data. The type is held by the morpher field of both part types
// and by the bank of a MorphPart.
static const FieldDeclarationEntry MorpherFields[] = {
    {SFFloat, "weight", UNREADABLE, nullptr, 0, nullptr},
    {MFVec3f, "displacement []", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Morpher =
    declareNodeType("Morpher", nullptr, 16, 16, 96, 128, MorpherFields);

// frame is an input event, so the position in the sequence is driven from outside and is not part
// of the node's stored data. model takes complete Quiltex nodes, not parts.
static const FieldDeclarationEntry ModelSequenceFields[] = {
    {SFFloat, "frame", UNREADABLE, nullptr, 0, nullptr},
    {MFFloat, "key []", 0, nullptr, 0, nullptr},
    {MFNode, "model []", 0, prompt_Quiltex, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_ModelSequence =
    declareNodeType("ModelSequence", "modelSequence", 16, 16, 224, 176, ModelSequenceFields);

// Top of a three-level nesting: a ModelMorpher holds ModelSequence nodes, which in turn hold
// Quiltex models. Only this outer type is in the scene child list, so a sequence is reached
// through it.
static const FieldDeclarationEntry ModelMorpherFields[] = {
    {MFNode, "sequence []", 0, prompt_ModelSequence, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_ModelMorpher =
    declareNodeType("ModelMorpher", "children", 16, 16, 192, 192, ModelMorpherFields);

// The first 21 entries, ambient to transparency, recur by name and order in TextureEffectFields
// and MonoColorEffectFields, so a shared property has to be edited in three places. The basic
// colours, shininess and transparency start at the defaults of a VRML Material. Only shininess and
// transparency state a range, 0 to 1; the other numbers have no declared bounds. color has
// DISABLE_LEN, which blocks changing its length but not its values.
static const FieldDeclarationEntry ColorEffectFields[] = {
    {SFColor, "ambient .2 .2 .2", 0, nullptr, 0, nullptr},
    {SFColor, "diffuse .8 .8 .8", 0, nullptr, 0, nullptr},
    {SFFloat, "brilliance 1", 0, nullptr, 0, nullptr},
    {SFColor, "emissive 0 0 0", 0, nullptr, 0, nullptr},
    {SFFloat, "shininess .2{rangeFrom 0 rangeTo 1}", 0, nullptr, 0, nullptr},
    {SFColor, "specular 0 0 0", 0, nullptr, 0, nullptr},
    {SFBool, "backfaceRender FALSE", 0, nullptr, 0, nullptr},
    {SFFloat, "phong 0", 0, nullptr, 0, nullptr},
    {SFFloat, "phong_size 40", 0, nullptr, 0, nullptr},
    {SFFloat, "roughness .05", 0, nullptr, 0, nullptr},
    {SFFloat, "crand 0", 0, nullptr, 0, nullptr},
    {SFBool, "conserve_energy FALSE", 0, nullptr, 0, nullptr},
    {SFColor, "reflection 0 0 0", 0, nullptr, 0, nullptr},
    {SFBool, "fresnel FALSE", 0, nullptr, 0, nullptr},
    {SFFloat, "falloff 0", 0, nullptr, 0, nullptr},
    {SFFloat, "exponent 1", 0, nullptr, 0, nullptr},
    {SFFloat, "metallic 1", 0, nullptr, 0, nullptr},
    {SFFloat, "iridescence 0", 0, nullptr, 0, nullptr},
    {SFFloat, "thickness 0", 0, nullptr, 0, nullptr},
    {SFFloat, "turbulence 0", 0, nullptr, 0, nullptr},
    {SFFloat, "transparency 0{rangeFrom 0 rangeTo 1}", 0, nullptr, 0, nullptr},
    {MFColor, "color []", DISABLE_LEN, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_ColorEffect =
    declareNodeType("ColorEffect", "effect", 16, 16, 128, 160, ColorEffectFields);

// Replaces the color list of the other two effects with an image url and texture coordinates.
// texCoord has DISABLE_LEN for the same reason as color there: the number of entries is not the
// user's to choose.
static const FieldDeclarationEntry TextureEffectFields[] = {
    {SFColor, "ambient .2 .2 .2", 0, nullptr, 0, nullptr},
    {SFColor, "diffuse .8 .8 .8", 0, nullptr, 0, nullptr},
    {SFFloat, "brilliance 1", 0, nullptr, 0, nullptr},
    {SFColor, "emissive 0 0 0", 0, nullptr, 0, nullptr},
    {SFFloat, "shininess .2{rangeFrom 0 rangeTo 1}", 0, nullptr, 0, nullptr},
    {SFColor, "specular 0 0 0", 0, nullptr, 0, nullptr},
    {SFBool, "backfaceRender FALSE", 0, nullptr, 0, nullptr},
    {SFFloat, "phong 0", 0, nullptr, 0, nullptr},
    {SFFloat, "phong_size 40", 0, nullptr, 0, nullptr},
    {SFFloat, "roughness .05", 0, nullptr, 0, nullptr},
    {SFFloat, "crand 0", 0, nullptr, 0, nullptr},
    {SFBool, "conserve_energy FALSE", 0, nullptr, 0, nullptr},
    {SFColor, "reflection 0 0 0", 0, nullptr, 0, nullptr},
    {SFBool, "fresnel FALSE", 0, nullptr, 0, nullptr},
    {SFFloat, "falloff 0", 0, nullptr, 0, nullptr},
    {SFFloat, "exponent 1", 0, nullptr, 0, nullptr},
    {SFFloat, "metallic 1", 0, nullptr, 0, nullptr},
    {SFFloat, "iridescence 0", 0, nullptr, 0, nullptr},
    {SFFloat, "thickness 0", 0, nullptr, 0, nullptr},
    {SFFloat, "turbulence 0", 0, nullptr, 0, nullptr},
    {SFFloat, "transparency 0{rangeFrom 0 rangeTo 1}", 0, nullptr, 0, nullptr},
    {SFString, "url \"\"", 0, nullptr, 0, nullptr},
    {MFVec2f, "texCoord []", DISABLE_LEN, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_TextureEffect =
    declareNodeType("TextureEffect", "effect", 16, 16, 320, 96, TextureEffectFields);

// Among the shared entries only the default of brilliance differs, 0 here against 1 in the other
// two effects. Keep that in mind before merging the tables, because nodes that rely on the default
// would change their look.
static const FieldDeclarationEntry MonoColorEffectFields[] = {
    {SFColor, "ambient .2 .2 .2", 0, nullptr, 0, nullptr},
    {SFColor, "diffuse .8 .8 .8", 0, nullptr, 0, nullptr},
    {SFFloat, "brilliance 0", 0, nullptr, 0, nullptr},
    {SFColor, "emissive 0 0 0", 0, nullptr, 0, nullptr},
    {SFFloat, "shininess .2{rangeFrom 0 rangeTo 1}", 0, nullptr, 0, nullptr},
    {SFColor, "specular 0 0 0", 0, nullptr, 0, nullptr},
    {SFBool, "backfaceRender FALSE", 0, nullptr, 0, nullptr},
    {SFFloat, "phong 0", 0, nullptr, 0, nullptr},
    {SFFloat, "phong_size 40", 0, nullptr, 0, nullptr},
    {SFFloat, "roughness .05", 0, nullptr, 0, nullptr},
    {SFFloat, "crand 0", 0, nullptr, 0, nullptr},
    {SFBool, "conserve_energy FALSE", 0, nullptr, 0, nullptr},
    {SFColor, "reflection 0 0 0", 0, nullptr, 0, nullptr},
    {SFBool, "fresnel FALSE", 0, nullptr, 0, nullptr},
    {SFFloat, "falloff 0", 0, nullptr, 0, nullptr},
    {SFFloat, "exponent 1", 0, nullptr, 0, nullptr},
    {SFFloat, "metallic 1", 0, nullptr, 0, nullptr},
    {SFFloat, "iridescence 0", 0, nullptr, 0, nullptr},
    {SFFloat, "thickness 0", 0, nullptr, 0, nullptr},
    {SFFloat, "turbulence 0", 0, nullptr, 0, nullptr},
    {SFFloat, "transparency 0{rangeFrom 0 rangeTo 1}", 0, nullptr, 0, nullptr},
    {MFColor, "color []", DISABLE_LEN, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_MonoColorEffect =
    declareNodeType("MonoColorEffect", "effect", 16, 16, 112, 96, MonoColorEffectFields);

// Describes a rectangle in space and its counterpart in the image: orientation and the 3D position
// place it, while both sizes have two components because the rectangle is flat. The projection is
// chosen by separate booleans, not one enumerated value, so the table itself does not stop two
// from being TRUE; only flat starts that way. clear is a PUSH field, meant as an action.
static const FieldDeclarationEntry TextureMapperFields[] = {
    {SFRotation, "orientation 0 0 1 0", 0, nullptr, 0, nullptr},
    {SFBool, "autoSize3d FALSE", 0, nullptr, 0, nullptr},
    {SFVec2f, "size3d 1 1", 0, nullptr, 0, nullptr},
    {SFVec3f, "position3d 0 0 0", 0, nullptr, 0, nullptr},
    {SFVec2f, "size2d 1 1", 0, nullptr, 0, nullptr},
    {SFVec2f, "position2d 0 0", 0, nullptr, 0, nullptr},
    {SFBool, "flat TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "spherical FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "cylindrical FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "clear FALSE", PUSH, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_TextureMapper =
    declareNodeType("TextureMapper", "textureMapper", 16, 16, 0, 160, TextureMapperFields);

// color, distance and opacity are edited as rows. A new row adds six numbers to color, which is
// two white colours, and two opacities of 1, one for each colour, but just a single distance.
// startAtIndex 1 makes distance begin one row later than color. SAME_AS_LAST links each list to
// the previous entry, so these three must stay together. part has BLOCK_NEW since the sweep
// colours parts that already belong to the model.
static const FieldDeclarationEntry ColorSweepFields[] = {
    {SFRotation, "orientation 0 0 1 0", 0, nullptr, 0, nullptr},
    {SFVec3f, "location 0 0 0", 0, nullptr, 0, nullptr},
    {MFColor, "color []{beginGroup TRUE initElVal \"[1 1 1 1 1 1]\"}", SAME_AS_LAST, nullptr, 0, nullptr},
    {MFFloat, "distance []{startAtIndex 1 initElVal \"1\"}", SAME_AS_LAST, nullptr, 0, nullptr},
    {MFFloat, "opacity []{initElVal \"[1 1]\"}", SAME_AS_LAST, nullptr, 0, nullptr},
    {SFBool, "spherical FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "mirror FALSE", DISABLE, nullptr, 0, nullptr},
    {SFBool, "cylindrical FALSE", DISABLE, nullptr, 0, nullptr},
    {SFBool, "straight FALSE", 0, nullptr, 0, nullptr},
    {MFNode, "part []", BLOCK_NEW, prompt_Part_ImmediatePart, 2, nullptr},
    {SFNode, "setup NULL", 0, prompt_MemberFunction, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_ColorSweep =
    declareNodeType("ColorSweep", "build", 16, 16, 16, 94, ColorSweepFields);

// A plain colour list, without the row grouping, start values or length link that ColorSweep gives
// its colours, so nothing in the table relates its length to another field.
static const FieldDeclarationEntry ColorMapperFields[] = {
    {MFColor, "color []", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_ColorMapper =
    declareNodeType("ColorMapper", "build", 16, 16, 16, 94, ColorMapperFields);
