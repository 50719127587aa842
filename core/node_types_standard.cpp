// Declarations of the built-in node types for the standard geometry, appearance, grouping and environment
// nodes. One record per type; each field entry gives the type code, the declaration text (name, default
// value, attributes), the flags, the prompt nodes and the tool tip.

#include "core/node_type_declaration.h"
#include "core/node_type_ids.h"

// Builds constant tables that describe node types: a table of fields for each type and a record
// that declareNodeType makes from it. The field tables are static, so the rest of the program
// reaches them through the records, which are extern. The prompt arrays come first because the
// field entries name them, each with a hand-written element count. In many records the second
// string is the name of the parent field that takes such a node, as "appearance" in Shape takes an
// Appearance. No start-up order matters, since constinit makes the compiler reject a record that
// is not a compile-time constant.
static const NodeTypeId prompt_Appearance[] = {NodeTypeId::Appearance};
static const NodeTypeId prompt_Material[] = {NodeTypeId::Material};
// The one prompt array here with two elements, so the entry that uses it passes 2. PixelTexture
// also declares itself for a "texture" field but is not in this list.
static const NodeTypeId prompt_ImageTexture_MovieTexture[] = {NodeTypeId::ImageTexture,
                                                              NodeTypeId::MovieTexture};
static const NodeTypeId prompt_TextureTransform[] = {NodeTypeId::TextureTransform};
// Shared by IndexedLineSet, IndexedFaceSet and PointSet. Adding an element has no effect on any of
// them until the count 1 in each entry is raised as well.
static const NodeTypeId prompt_Coordinate[] = {NodeTypeId::Coordinate};
static const NodeTypeId prompt_Color[] = {NodeTypeId::Color};
static const NodeTypeId prompt_Normal[] = {NodeTypeId::Normal};
static const NodeTypeId prompt_TextureCoordinate[] = {NodeTypeId::TextureCoordinate};
static const NodeTypeId prompt_FontStyle[] = {NodeTypeId::FontStyle};
static const NodeTypeId prompt_Anim[] = {NodeTypeId::Anim};
static const NodeTypeId prompt_Mobility[] = {NodeTypeId::Mobility};
static const NodeTypeId prompt_MemberFunction[] = {NodeTypeId::MemberFunction};

// Both children start as NULL, and in VRML a Shape without geometry draws nothing. The 13 is the
// element count passed for g_geometryPromptNodes, which is defined elsewhere; it is typed by hand,
// so it has to follow that array, and a count that is too high would let a reader run past its
// end.
static const FieldDeclarationEntry ShapeFields[] = {
    {SFNode, "appearance NULL", 0, prompt_Appearance, 1, nullptr},
    {SFNode, "geometry NULL", 0, g_geometryPromptNodes, 13, nullptr},
};
// A const object at namespace scope has internal linkage by default, so extern is what lets other
// source files refer to the record. constinit guarantees it is ready before any dynamic
// initializer runs, so start-up code in other files can read it.
extern constinit const NodeTypeDeclaration g_nodeType_Shape =
    declareNodeType("Shape", "children", 16, 16, 224, 128, ShapeFields);

// Each of the three fields takes a single node and prompts with its own list. A NULL material
// means an unlit shape in VRML, and a NULL textureTransform leaves the texture coordinates as they
// are.
static const FieldDeclarationEntry AppearanceFields[] = {
    {SFNode, "material NULL", 0, prompt_Material, 1, nullptr},
    {SFNode, "texture NULL", 0, prompt_ImageTexture_MovieTexture, 2, nullptr},
    {SFNode, "textureTransform NULL", 0, prompt_TextureTransform, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Appearance =
    declareNodeType("Appearance", "appearance", 16, 16, 256, 112, AppearanceFields);

// The braces directly after a default hold attributes, here the limits 0 and 1 for the three
// scalar values. The colours carry no range in their text, although VRML colour components also
// lie between 0 and 1. With the defaults the material is a light grey that is fully opaque, since
// transparency 0 means nothing shows through.
static const FieldDeclarationEntry MaterialFields[] = {
    {SFFloat, "ambientIntensity .2{rangeFrom 0 rangeTo 1}", 0, nullptr, 0, nullptr},
    {SFColor, "diffuseColor .8 .8 .8", 0, nullptr, 0, nullptr},
    {SFColor, "emissiveColor 0 0 0", 0, nullptr, 0, nullptr},
    {SFFloat, "shininess .2{rangeFrom 0 rangeTo 1}", 0, nullptr, 0, nullptr},
    {SFColor, "specularColor 0 0 0", 0, nullptr, 0, nullptr},
    {SFFloat, "transparency 0{rangeFrom 0 rangeTo 1}", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Material =
    declareNodeType("Material", "material", 16, 16, 272, 112, MaterialFields);

// The flags follow the VRML97 access kinds. UNREADABLE alone is an input event, both flags
// together are a field set when the node is created, and 0 is a value that can be both set and
// read while the scene runs. An input event holds no value, so its text has no default. The index
// lists come in pairs: coordIndex gives the initial list and set_coordIndex replaces it later, so
// removing the event would leave the list fixed.
static const FieldDeclarationEntry IndexedLineSetFields[] = {
    {MFInt32, "set_colorIndex", UNREADABLE, nullptr, 0, nullptr},
    {MFInt32, "set_coordIndex", UNREADABLE, nullptr, 0, nullptr},
    {SFNode, "coord NULL", 0, prompt_Coordinate, 1, nullptr},
    {SFNode, "color NULL", 0, prompt_Color, 1, nullptr},
    {MFInt32, "colorIndex []{rangeFrom -1}", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFBool, "colorPerVertex TRUE", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {MFInt32, "coordIndex []{rangeFrom -1}", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_IndexedLineSet =
    declareNodeType("IndexedLineSet", "geometry", 16, 16, 432, 144, IndexedLineSetFields);

// One flat list of points that the index lists of other nodes refer to by position, counted from
// 0. Inserting a point at the front therefore shifts the meaning of every index that refers to
// this node.
static const FieldDeclarationEntry CoordinateFields[] = {
    {MFVec3f, "point []", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Coordinate =
    declareNodeType("Coordinate", "coord", 16, 16, 256, 128, CoordinateFields);

// With colorPerVertex TRUE in the geometry that uses it, these colours belong to vertices,
// otherwise to whole faces or lines. The list starts empty, which supplies no colours.
static const FieldDeclarationEntry ColorFields[] = {
    {MFColor, "color []", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Color =
    declareNodeType("Color", "color", 16, 16, 288, 128, ColorFields);

// Each index list has a set_ event and an initial field, four pairs in all. The lower limit is -1
// and not 0 because -1 ends a face: coordIndex [0 1 2 -1 0 2 3 -1] makes two triangles that share
// the edge from point 0 to point 2. There is no upper limit, since the valid maximum depends on
// the length of the Coordinate node. In VRML, an empty colorIndex or texCoordIndex makes the
// coordIndex list serve for that data too.
static const FieldDeclarationEntry IndexedFaceSetFields[] = {
    {MFInt32, "set_coordIndex", UNREADABLE, nullptr, 0, nullptr},
    {MFInt32, "set_normalIndex", UNREADABLE, nullptr, 0, nullptr},
    {MFInt32, "set_colorIndex", UNREADABLE, nullptr, 0, nullptr},
    {MFInt32, "set_texCoordIndex", UNREADABLE, nullptr, 0, nullptr},
    {SFNode, "coord NULL", 0, prompt_Coordinate, 1, nullptr},
    {SFNode, "normal NULL", 0, prompt_Normal, 1, nullptr},
    {SFNode, "color NULL", 0, prompt_Color, 1, nullptr},
    {SFNode, "texCoord NULL", 0, prompt_TextureCoordinate, 1, nullptr},
    {SFBool, "ccw TRUE", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {MFInt32, "coordIndex []{rangeFrom -1}", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {MFInt32, "normalIndex []{rangeFrom -1}", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {MFInt32, "colorIndex []{rangeFrom -1}", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {MFInt32, "texCoordIndex []{rangeFrom -1}", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFBool, "normalPerVertex TRUE", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFBool, "colorPerVertex TRUE", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFBool, "convex TRUE", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFFloat, "creaseAngle 0", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFBool, "solid TRUE", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
};
// The string "geometry" is the name of the Shape field that holds such a node, so renaming the
// field in ShapeFields would mean changing it in each geometry record as well.
extern constinit const NodeTypeDeclaration g_nodeType_IndexedFaceSet =
    declareNodeType("IndexedFaceSet", "geometry", 16, 16, 448, 144, IndexedFaceSetFields);

// url is a list because VRML tries its addresses in order until one can be loaded. It can change
// while the scene runs, but the two repeat fields carry both flags and are fixed when the node is
// created. TRUE repeats the picture outside the range 0 to 1, and FALSE clamps it to its edge.
static const FieldDeclarationEntry ImageTextureFields[] = {
    {MFString, "url []", 0, nullptr, 0, nullptr},
    {SFBool, "repeatS TRUE", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFBool, "repeatT TRUE", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_ImageTexture =
    declareNodeType("ImageTexture", "texture", 16, 16, 256, 144, ImageTextureFields);

// The vectors are directions, not points, and VRML expects them to have unit length. An empty list
// together with a NULL normal field in the geometry leaves the normals to be computed from the
// faces and creaseAngle.
static const FieldDeclarationEntry NormalFields[] = {
    {MFVec3f, "vector []", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Normal =
    declareNodeType("Normal", "normal", 16, 16, 272, 128, NormalFields);

// Pairs of numbers in texture space, where 0 0 and 1 1 are opposite corners of the picture. The
// field is called point, as in Coordinate, but is typed MFVec2f, so the two lists cannot be
// exchanged.
static const FieldDeclarationEntry TextureCoordinateFields[] = {
    {MFVec2f, "point []", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_TextureCoordinate =
    declareNodeType("TextureCoordinate", "texCoord", 16, 16, 304, 128, TextureCoordinateFields);

// The defaults form the identity: scale 1, rotation 0 and no shift. The transform acts on the
// texture coordinates and not on the picture, so scale 2 2 makes the picture appear at half size,
// repeated twice in each direction where repeating is on. The rotation is in radians about center.
static const FieldDeclarationEntry TextureTransformFields[] = {
    {SFVec2f, "center 0 0", 0, nullptr, 0, nullptr},
    {SFVec2f, "scale 1 1", 0, nullptr, 0, nullptr},
    {SFFloat, "rotation 0", 0, nullptr, 0, nullptr},
    {SFVec2f, "translation 0 0", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_TextureTransform =
    declareNodeType("TextureTransform", "textureTransform", 16, 16, 192, 128, TextureTransformFields);

// VRML centres the box on the local origin, so size 2 2 2 reaches from -1 to 1 on each axis. Both
// flags make the size fixed after creation; a box that must grow at run time needs a Transform
// around it with a changing scale.
static const FieldDeclarationEntry BoxFields[] = {
    {SFVec3f, "size 2 2 2", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFBool, "solid TRUE", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Box =
    declareNodeType("Box", "geometry", 16, 16, 96, 176, BoxFields);

// Height 2 places the apex at y = 1 and the base at y = -1. side and bottom switch the two
// surfaces separately, and setting both to FALSE leaves nothing to draw.
static const FieldDeclarationEntry ConeFields[] = {
    {SFFloat, "height 2", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFFloat, "bottomRadius 1", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFBool, "side TRUE", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFBool, "bottom TRUE", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFBool, "solid TRUE", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Cone =
    declareNodeType("Cone", "geometry", 16, 16, 48, 175, ConeFields);

// Same scheme as the cone, with a further switch for the top cap. With solid TRUE a renderer may
// skip the inner faces, so a cylinder with a cap switched off needs solid FALSE for its inside to
// be seen.
static const FieldDeclarationEntry CylinderFields[] = {
    {SFFloat, "height 2", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFFloat, "radius 1", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFBool, "side TRUE", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFBool, "top TRUE", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFBool, "bottom TRUE", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFBool, "solid TRUE", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Cylinder =
    declareNodeType("Cylinder", "geometry", 16, 16, 32, 176, CylinderFields);

// The number of heights has to equal xDimension times zDimension: a grid of 3 by 2 needs 6 values.
// They run along x first, so the height at column 1, row 1 of that grid is entry 1 + 1 * 3 = 4.
// With the default dimensions of 0 the matching list is the empty one given here. set_height
// changes heights at run time, while the dimensions stay fixed, so a new list has to keep the same
// length.
static const FieldDeclarationEntry ElevationGridFields[] = {
    {MFFloat, "set_height", UNREADABLE, nullptr, 0, nullptr},
    {SFNode, "color NULL", 0, prompt_Color, 1, nullptr},
    {SFNode, "normal NULL", 0, prompt_Normal, 1, nullptr},
    {SFNode, "texCoord NULL", 0, prompt_TextureCoordinate, 1, nullptr},
    {MFFloat, "height []", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFBool, "ccw TRUE", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFBool, "colorPerVertex TRUE", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFFloat, "creaseAngle 0", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFBool, "normalPerVertex TRUE", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFBool, "solid TRUE", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFInt32, "xDimension 0{rangeFrom 0}", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFFloat, "xSpacing 1", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFInt32, "zDimension 0{rangeFrom 0}", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFFloat, "zSpacing 1", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_ElevationGrid =
    declareNodeType("ElevationGrid", "geometry", 16, 16, 352, 160, ElevationGridFields);

// The default crossSection is five 2D points, (1,1), (1,-1), (-1,-1), (-1,1) and (1,1) again; the
// repeated last point closes the square. The default spine has two 3D points, from y = 0 to y = 1,
// so the result is a block 2 by 1 by 2. orientation and scale are lists holding one value, which
// VRML applies at every spine point. Longer lists are matched to the spine point by point, so a
// new spine usually needs new lists too.
static const FieldDeclarationEntry ExtrusionFields[] = {
    {MFVec2f, "set_crossSection", UNREADABLE, nullptr, 0, nullptr},
    {MFRotation, "set_orientation", UNREADABLE, nullptr, 0, nullptr},
    {MFVec2f, "set_scale", UNREADABLE, nullptr, 0, nullptr},
    {MFVec3f, "set_spine", UNREADABLE, nullptr, 0, nullptr},
    {SFBool, "beginCap TRUE", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFBool, "ccw TRUE", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFBool, "convex TRUE", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFFloat, "creaseAngle 0", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {MFVec2f, "crossSection [1 1 1 -1 -1 -1 -1 1 1 1 ]", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFBool, "endCap TRUE", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {MFRotation, "orientation 0 0 1 0", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {MFVec2f, "scale 1 1", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFBool, "solid TRUE", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {MFVec3f, "spine [0 0 0 0 1 0 ]", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Extrusion =
    declareNodeType("Extrusion", "geometry", 16, 16, 176, 128, ExtrusionFields);

// The quotes around SERIF, BEGIN and PLAIN are part of the declaration text, because string values
// in VRML are written in quotes; without the backslashes the C++ literal would end early. All
// entries carry both flags, so a different style at run time means putting another FontStyle node
// into the Text node.
static const FieldDeclarationEntry FontStyleFields[] = {
    {MFString, "family \"SERIF\"", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFBool, "horizontal TRUE", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {MFString, "justify \"BEGIN\"", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFString, "language \"\"", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFBool, "leftToRight TRUE", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFFloat, "size 1", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFFloat, "spacing 1", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFString, "style \"PLAIN\"", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFBool, "topToBottom TRUE", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_FontStyle =
    declareNodeType("FontStyle", "fontStyle", 16, 16, 416, 144, FontStyleFields);

// The lists depend on each other by the rules of NURBS. The number of control points is uDimension
// times vDimension, and a knot list has as many values as dimension plus order: with uDimension 4
// and uOrder 3, uKnot needs 7 values. Order 3 means curves of degree 2. weight has no beginGroup
// attribute of its own, unlike controlPoint and the two knot lists. The knot lists are also the
// entries marked DISABLE.
static const FieldDeclarationEntry NurbsSurfaceFields[] = {
    {MFVec3f, "controlPoint []{beginGroup TRUE}", 0, nullptr, 0, nullptr},
    {MFFloat, "weight []", 0, nullptr, 0, nullptr},
    {MFFloat, "uKnot []{beginGroup TRUE}", DISABLE, nullptr, 0, nullptr},
    {MFFloat, "vKnot []{beginGroup TRUE}", DISABLE, nullptr, 0, nullptr},
    {SFNode, "texCoord NULL", 0, prompt_TextureCoordinate, 1, nullptr},
    {SFFloat, "uDimension 0", 0, nullptr, 0, nullptr},
    {SFFloat, "vDimension 0", 0, nullptr, 0, nullptr},
    {SFFloat, "uOrder 3", 0, nullptr, 0, nullptr},
    {SFFloat, "vOrder 3", 0, nullptr, 0, nullptr},
    {SFFloat, "uTessellation 0", 0, nullptr, 0, nullptr},
    {SFFloat, "vTessellation 0", 0, nullptr, 0, nullptr},
    {SFBool, "ccw TRUE", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFBool, "solid TRUE", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_NurbsSurface =
    declareNodeType("NurbsSurface", "geometry", 16, 16, 112, 96, NurbsSurfaceFields);

// startTime and stopTime both begin at 0, and VRML ignores a stopTime that is not later than
// startTime, so the default does not stop the movie. The last two entries are output events:
// UNWRITEABLE alone, and no default in the text since the node itself produces the value.
static const FieldDeclarationEntry MovieTextureFields[] = {
    {SFBool, "loop FALSE", 0, nullptr, 0, nullptr},
    {SFFloat, "speed 1", 0, nullptr, 0, nullptr},
    {SFTime, "startTime 0", 0, nullptr, 0, nullptr},
    {SFTime, "stopTime 0", 0, nullptr, 0, nullptr},
    {MFString, "url []", 0, nullptr, 0, nullptr},
    {SFBool, "repeatS TRUE", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFBool, "repeatT TRUE", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFTime, "duration_changed", UNWRITEABLE, nullptr, 0, nullptr},
    {SFBool, "isActive", UNWRITEABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_MovieTexture =
    declareNodeType("MovieTexture", "texture", 16, 16, 336, 96, MovieTextureFields);

static const FieldDeclarationEntry PixelTextureFields[] = {
    {SFBool, "repeatS TRUE", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFBool, "repeatT TRUE", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_PixelTexture =
    declareNodeType("PixelTexture", "texture", 16, 16, 224, 160, PixelTextureFields);

static const FieldDeclarationEntry PointSetFields[] = {
    {SFNode, "coord NULL", 0, prompt_Coordinate, 1, nullptr},
    {SFNode, "color NULL", 0, prompt_Color, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_PointSet =
    declareNodeType("PointSet", "children", 16, 16, 224, 160, PointSetFields);

// A single fixed radius. An ellipsoid is made by a non-uniform scale in an enclosing Transform.
static const FieldDeclarationEntry SphereFields[] = {
    {SFFloat, "radius 1", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Sphere =
    declareNodeType("Sphere", "geometry", 16, 16, 16, 176, SphereFields);

// Each element of string is a separate line of text. length can give a width for each line, and
// maxExtent 0 sets no limit on the longest one. A NULL fontStyle means the VRML default style and
// not missing text.
static const FieldDeclarationEntry TextFields[] = {
    {MFString, "string []", 0, nullptr, 0, nullptr},
    {MFFloat, "length []", 0, nullptr, 0, nullptr},
    {SFFloat, "maxExtent 0", 0, nullptr, 0, nullptr},
    {SFNode, "fontStyle NULL", 0, prompt_FontStyle, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Text =
    declareNodeType("Text", "geometry", 16, 16, 400, 144, TextFields);

// The fields combine in a fixed order in VRML whatever their order here: scale about center first,
// then rotate, then translate. With center 1 0 0 and scale 2 2 2, the point 3 0 0 becomes (3 - 1)
// * 2 + 1 = 5 on the x axis. bboxSize -1 -1 -1 is the VRML mark for no given box, which is why it
// is negative. The 89 is the hand-written length of g_sceneChildPromptNodes and is repeated in the
// other entries that use that list, so all of them change with it.
static const FieldDeclarationEntry TransformFields[] = {
    {MFNode, "addChildren", UNREADABLE, nullptr, 0, nullptr},
    {MFNode, "removeChildren", UNREADABLE, nullptr, 0, nullptr},
    {SFVec3f, "center 0 0 0", 0, nullptr, 0, nullptr},
    {SFRotation, "scaleOrientation 0 0 1 0", 0, nullptr, 0, nullptr},
    {SFVec3f, "scale 1 1 1", 0, nullptr, 0, nullptr},
    {SFRotation, "rotation 0 0 1 0", 0, nullptr, 0, nullptr},
    {SFVec3f, "translation 0 0 0", 0, nullptr, 0, nullptr},
    {SFVec3f, "bboxCenter 0 0 0", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFVec3f, "bboxSize -1 -1 -1", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {MFNode, "children []", 0, g_sceneChildPromptNodes, 89, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Transform =
    declareNodeType("Transform", "children", 16, 16, 32, 112, TransformFields);

// avatarSize holds, in order, the distance at which a collision counts, the eye height above the
// ground and the highest step that can be climbed. visibilityLimit 0 means no limit. set_bind and
// isBound are the two ends of VRML binding: the first asks for this node to become the active one
// of its kind, the second reports the outcome.
static const FieldDeclarationEntry NavigationInfoFields[] = {
    {SFBool, "set_bind", UNREADABLE, nullptr, 0, nullptr},
    {MFFloat, "avatarSize [.25 1.6 .75 ]", 0, nullptr, 0, nullptr},
    {SFBool, "headlight TRUE", 0, nullptr, 0, nullptr},
    {SFFloat, "speed 1", 0, nullptr, 0, nullptr},
    {MFString, "type [\"WALK\" \"ANY\"]", 0, nullptr, 0, nullptr},
    {SFFloat, "visibilityLimit 0", 0, nullptr, 0, nullptr},
    {SFBool, "isBound", UNWRITEABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_NavigationInfo =
    declareNodeType("NavigationInfo", "navigationInfo", 16, 16, 288, 96, NavigationInfoFields);

// addChildren and removeChildren are input events that alter the list without replacing it; VRML
// ignores adding a node that is already present or removing one that is absent. Assigning children
// replaces the whole list.
static const FieldDeclarationEntry GroupFields[] = {
    {MFNode, "addChildren", UNREADABLE, nullptr, 0, nullptr},
    {MFNode, "removeChildren", UNREADABLE, nullptr, 0, nullptr},
    {MFNode, "children []", 0, g_sceneChildPromptNodes, 89, nullptr},
    {SFVec3f, "bboxCenter 0 0 0", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFVec3f, "bboxSize -1 -1 -1", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Group =
    declareNodeType("Group", "children", 16, 16, 304, 112, GroupFields);

// The same entries as Group, with DISABLE added on the two box fields. The tables are separate, so
// a new field in Group does not appear here by itself.
static const FieldDeclarationEntry NoOutputGroupFields[] = {
    {MFNode, "addChildren", UNREADABLE, nullptr, 0, nullptr},
    {MFNode, "removeChildren", UNREADABLE, nullptr, 0, nullptr},
    {MFNode, "children []", 0, g_sceneChildPromptNodes, 89, nullptr},
    {SFVec3f, "bboxCenter 0 0 0", DISABLE | UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFVec3f, "bboxSize -1 -1 -1", DISABLE | UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_NoOutputGroup =
    declareNodeType("NoOutputGroup", "children", 16, 16, 32, 96, NoOutputGroupFields);

// children prompts with Anim nodes here and not with the general child list, and mobility prompts
// with Mobility nodes. rotation and translation start as the identity; there is no scale or
// center, unlike Transform.
static const FieldDeclarationEntry GestureGroupFields[] = {
    {MFNode, "addChildren", UNREADABLE, nullptr, 0, nullptr},
    {MFNode, "removeChildren", UNREADABLE, nullptr, 0, nullptr},
    {SFRotation, "rotation 0 0 1 0", 0, nullptr, 0, nullptr},
    {SFVec3f, "translation 0 0 0", 0, nullptr, 0, nullptr},
    {SFVec3f, "bboxCenter 0 0 0", DISABLE | UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFVec3f, "bboxSize -1 -1 -1", DISABLE | UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {MFNode, "children []", 0, prompt_Anim, 1, nullptr},
    {MFNode, "mobility []", 0, prompt_Mobility, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_GestureGroup =
    declareNodeType("GestureGroup", "children", 16, 16, 368, 96, GestureGroupFields);

// The scene nodes go into children, while onRot and onTran each hold one node and prompt with
// MemberFunction. Both start as NULL. The type string "mobility" in its record matches the
// GestureGroup field that takes it.
static const FieldDeclarationEntry MobilityFields[] = {
    {MFNode, "children []", 0, g_sceneChildPromptNodes, 89, nullptr},
    {SFNode, "onRot NULL", 0, prompt_MemberFunction, 1, nullptr},
    {SFNode, "onTran NULL", 0, prompt_MemberFunction, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Mobility =
    declareNodeType("Mobility", "mobility", 16, 16, 112, 96, MobilityFields);

// VRML needs one more sky colour than sky angles, because the first colour belongs to the zenith
// at angle 0. The defaults keep to this: no angles and the single colour 0 0 0, which gives a
// plain black sky. With skyAngle [1.57] two colours are needed, one overhead and one at the
// horizon. The six url lists are the sides of a surrounding box drawn in front of the colours.
static const FieldDeclarationEntry BackgroundFields[] = {
    {SFBool, "set_bind", UNREADABLE, nullptr, 0, nullptr},
    {MFFloat, "groundAngle []", 0, nullptr, 0, nullptr},
    {MFColor, "groundColor []", 0, nullptr, 0, nullptr},
    {MFFloat, "skyAngle []", 0, nullptr, 0, nullptr},
    {MFColor, "skyColor 0 0 0", 0, nullptr, 0, nullptr},
    {MFString, "backUrl []", 0, nullptr, 0, nullptr},
    {MFString, "bottomUrl []", 0, nullptr, 0, nullptr},
    {MFString, "frontUrl []", 0, nullptr, 0, nullptr},
    {MFString, "leftUrl []", 0, nullptr, 0, nullptr},
    {MFString, "rightUrl []", 0, nullptr, 0, nullptr},
    {MFString, "topUrl []", 0, nullptr, 0, nullptr},
    {SFBool, "isBound", UNWRITEABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Background =
    declareNodeType("Background", "children", 16, 16, 272, 96, BackgroundFields);

// This type has more fields than the VRML97 Viewpoint, and flags separate them: perspective and
// zoom carry DO_NOT_OUTPUT, and the three capture and delete switches carry PUSH. The default
// fieldOfView of .785398 radians is a quarter of pi, or 45 degrees. With orientation at angle 0
// the camera looks along negative z, so position 0 0 10 faces the origin. live and aim are the
// only entries of this table with a tool tip.
static const FieldDeclarationEntry ViewpointFields[] = {
    {SFBool, "set_bind", UNREADABLE, nullptr, 0, nullptr},
    {SFBool, "live FALSE", 0, nullptr, 0, "set as active camera"},
    {SFBool, "aim FALSE", 0, nullptr, 0, "look at type"},
    {SFBool, "perspective TRUE", DO_NOT_OUTPUT, nullptr, 0, nullptr},
    {SFFloat, "zoom 1", DO_NOT_OUTPUT, nullptr, 0, nullptr},
    {SFFloat, "fieldOfView .785398", 0, nullptr, 0, nullptr},
    {SFRotation, "orientation 0 0 1 0", 0, nullptr, 0, nullptr},
    {SFVec3f, "lookAt 0 0 0", 0, nullptr, 0, nullptr},
    {SFVec3f, "up 0 1 10", 0, nullptr, 0, nullptr},
    {SFVec3f, "position 0 0 10", 0, nullptr, 0, nullptr},
    {SFBool, "track TRUE", DISABLE, nullptr, 0, nullptr},
    {SFBool, "jump TRUE", DISABLE, nullptr, 0, nullptr},
    {SFString, "description \"\"", DISABLE | UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFBool, "capture FALSE", PUSH, nullptr, 0, nullptr},
    {SFBool, "animCapture FALSE", PUSH, nullptr, 0, nullptr},
    {SFBool, "animDelete FALSE", PUSH, nullptr, 0, nullptr},
    {SFTime, "bindTime", UNWRITEABLE, nullptr, 0, nullptr},
    {SFBool, "isBound", UNWRITEABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Viewpoint =
    declareNodeType("Viewpoint", "children", 16, 16, 240, 144, ViewpointFields);

// collide FALSE switches off collision for the whole subtree in VRML. A proxy, when given, is
// tested in place of the children and is not drawn, which allows a simple shape to stand in for a
// complex one. It has no prompt list and cannot change after creation. collideTime is an output
// event.
static const FieldDeclarationEntry CollisionFields[] = {
    {MFNode, "addChildren", UNREADABLE, nullptr, 0, nullptr},
    {MFNode, "removeChildren", UNREADABLE, nullptr, 0, nullptr},
    {MFNode, "children []", 0, g_sceneChildPromptNodes, 89, nullptr},
    {SFBool, "collide TRUE", 0, nullptr, 0, nullptr},
    {SFVec3f, "bboxCenter 0 0 0", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFVec3f, "bboxSize -1 -1 -1", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFNode, "proxy NULL", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFTime, "collideTime", UNWRITEABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Collision =
    declareNodeType("Collision", "children", 16, 16, 48, 144, CollisionFields);

// title and info are the two fields of the VRML97 node. author, website and netSave are
// additional, and they are the ones that carry DO_NOT_OUTPUT.
static const FieldDeclarationEntry WorldInfoFields[] = {
    {SFString, "title \"\"", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFString, "author \"\"", DO_NOT_OUTPUT | UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFString, "website \"\"", DO_NOT_OUTPUT | UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {MFString, "info []", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFBool, "netSave FALSE", DO_NOT_OUTPUT | UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_WorldInfo =
    declareNodeType("WorldInfo", "children", 16, 16, 144, 112, WorldInfoFields);

// front, overlap and back are single-node fields, so several nodes on one side have to be put in a
// grouping node first. plane is typed SFRotation, which makes it four numbers.
static const FieldDeclarationEntry BspTreeFields[] = {
    {SFRotation, "plane 0 0 1 0", 0, nullptr, 0, nullptr},
    {SFNode, "front NULL", 0, g_sceneChildPromptNodes, 89, nullptr},
    {SFNode, "overlap NULL", 0, g_sceneChildPromptNodes, 89, nullptr},
    {SFNode, "back NULL", 0, g_sceneChildPromptNodes, 89, nullptr},
};
// The second argument is a null pointer where the other records of these standard nodes give a
// field name, so code that reads it has to handle null.
extern constinit const NodeTypeDeclaration g_nodeType_BspTree =
    declareNodeType("BspTree", nullptr, 16, 16, 0, 144, BspTreeFields);

// The contents come from the files named in url, so there is no children field. Giving bboxSize
// lets a browser judge whether the contents are in view before loading them; the default -1 -1 -1
// gives no such hint.
static const FieldDeclarationEntry InlineFields[] = {
    {MFString, "url []", 0, nullptr, 0, nullptr},
    {SFVec3f, "bboxCenter 0 0 0", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFVec3f, "bboxSize -1 -1 -1", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Inline =
    declareNodeType("Inline", "children", 16, 16, 224, 144, InlineFields);

// visibilityRange 0 turns fog off in VRML, so a new node has no visible effect until the range is
// set. The range is the distance at which objects vanish completely in the fog colour.
static const FieldDeclarationEntry FogFields[] = {
    {SFColor, "color 1 1 1", 0, nullptr, 0, nullptr},
    {SFString, "fogType \"LINEAR\"", 0, nullptr, 0, nullptr},
    {SFFloat, "visibilityRange 0", 0, nullptr, 0, nullptr},
    {SFBool, "set_bind", UNREADABLE, nullptr, 0, nullptr},
    {SFBool, "isBound", UNWRITEABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Fog =
    declareNodeType("Fog", "children", 16, 16, 416, 96, FogFields);

// The Fog entries repeated in the same order, with visibilityStart and density placed before the
// binding events. The tables share nothing, so a change to the common fields has to be made in
// both.
static const FieldDeclarationEntry Fog2Fields[] = {
    {SFColor, "color 1 1 1", 0, nullptr, 0, nullptr},
    {SFString, "fogType \"LINEAR\"", 0, nullptr, 0, nullptr},
    {SFFloat, "visibilityRange 0", 0, nullptr, 0, nullptr},
    {SFFloat, "visibilityStart 0", 0, nullptr, 0, nullptr},
    {SFFloat, "density 0", 0, nullptr, 0, nullptr},
    {SFBool, "set_bind", UNREADABLE, nullptr, 0, nullptr},
    {SFBool, "isBound", UNWRITEABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Fog2 =
    declareNodeType("Fog2", "children", 16, 16, 432, 96, Fog2Fields);

// url lists the targets in order of preference, and parameter passes extra instructions to the
// browser, such as a target frame. Here the description can change at run time, unlike the one of
// Viewpoint, which carries both access flags and DISABLE.
static const FieldDeclarationEntry AnchorFields[] = {
    {MFNode, "addChildren", UNREADABLE, nullptr, 0, nullptr},
    {MFNode, "removeChildren", UNREADABLE, nullptr, 0, nullptr},
    {MFNode, "children []", 0, g_sceneChildPromptNodes, 89, nullptr},
    {SFString, "description \"\"", 0, nullptr, 0, nullptr},
    {MFString, "parameter []", 0, nullptr, 0, nullptr},
    {MFString, "url []", 0, nullptr, 0, nullptr},
    {SFVec3f, "bboxCenter 0 0 0", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFVec3f, "bboxSize -1 -1 -1", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Anchor =
    declareNodeType("Anchor", "children", 16, 16, 384, 96, AnchorFields);

// The children turn about axisOfRotation to face the viewer, so 0 1 0 keeps them upright. The
// value 0 0 0 is a special case in VRML: the children then face the viewer fully instead of
// turning about one axis.
static const FieldDeclarationEntry BillboardFields[] = {
    {MFNode, "addChildren", UNREADABLE, nullptr, 0, nullptr},
    {MFNode, "removeChildren", UNREADABLE, nullptr, 0, nullptr},
    {SFVec3f, "axisOfRotation 0 1 0", 0, nullptr, 0, nullptr},
    {MFNode, "children []", 0, g_sceneChildPromptNodes, 89, nullptr},
    {SFVec3f, "bboxCenter 0 0 0", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFVec3f, "bboxSize -1 -1 -1", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Billboard =
    declareNodeType("Billboard", "children", 16, 16, 400, 96, BillboardFields);

// n distances in range separate n + 1 children: with range [10 50] the first child shows below 10,
// the second from 10 to below 50 and the third beyond. Distances are measured from center, and the
// list should rise. Both are fixed at creation. The list of levels is named children here, while
// VRML97 calls it level.
static const FieldDeclarationEntry LODFields[] = {
    {MFNode, "addChildren", UNREADABLE, nullptr, 0, nullptr},
    {MFNode, "removeChildren", UNREADABLE, nullptr, 0, nullptr},
    {SFVec3f, "bboxCenter 0 0 0", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFVec3f, "bboxSize -1 -1 -1", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFVec3f, "center 0 0 0", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {MFFloat, "range []", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {MFNode, "children []", 0, g_sceneChildPromptNodes, 89, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_LOD =
    declareNodeType("LOD", "children", 16, 16, 224, 160, LODFields);

// whichChoice counts from 0, so -1 shows no child, and VRML treats a number past the end the same
// way. It has flags 0 and can thus be changed while the scene runs. The list is named children
// here, while VRML97 calls it choice.
static const FieldDeclarationEntry SwitchFields[] = {
    {MFNode, "addChildren", UNREADABLE, nullptr, 0, nullptr},
    {MFNode, "removeChildren", UNREADABLE, nullptr, 0, nullptr},
    {SFInt32, "whichChoice -1", 0, nullptr, 0, nullptr},
    {SFVec3f, "bboxCenter 0 0 0", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {SFVec3f, "bboxSize -1 -1 -1", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
    {MFNode, "children []", 0, g_sceneChildPromptNodes, 89, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Switch =
    declareNodeType("Switch", "children", 16, 16, 80, 128, SwitchFields);
