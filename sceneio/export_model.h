#pragma once

// Models in VRML97 and X3D exports. No other program knows the model node, so
// an export writes each model as standard nodes built for the write: one Shape
// whose geometry (IndexedFaceSet or IndexedTriangleSet) holds every exported
// part's vertices, normals and colours or texture coordinates, a Shape more for
// each effect a part carries of its own, optionally wrapped in a Transform
// that keeps the model's name and transform; or a humanoid (HAnimHumanoid, one
// HAnimJoint per part, HAnimDisplacers for the morphers); or a Script whose
// ECMAScript poses the vertices from per-part arrays.
//
// The written model is the export's copy, so its parts may be changed for the
// write (pivots baked, split copies); what the write adds is taken back.

#include "core/array.h"
#include "core/string.h"

class Art;
class IndexedFaceSet;
class Node;
class Properties;
class Quiltex;
class Script;

// Builds and writes the standard nodes of one model, classic or X3D XML as
// g_x3dXmlOutput stands. copyName gives the written nodes the model's name. A
// model effect other than a colour, mono-colour or texture effect throws a
// ModelError naming it.
// containerField names the field the nodes stand in, for X3D XML.
void writeModel(Quiltex& model, String& out, bool copyName, const char* containerField = "children");

// A part is left out of an export (with the parts below it) when it is hidden and only its own
// triangles use it.
bool isExportedPart(const Art& part);

// The node's identity as 16 lower-case hexadecimal digits, the suffix that
// keeps the names of the nodes built for different models apart.
String nodeIdentityHex(const Node& node);

// Each part's groupSizes: its coordGroup sizes as far as its vertices reach,
// the last one cut to the vertices left.
void clipVertexGroups(Quiltex& model);
bool anyPivotPointSet(Quiltex& model);
// Moves every part's pivot point into its translation, its vertices shifted back.
void bakePivotPoints(Quiltex& model);
// The model effect's colours (texture coordinates) into the face set's Color
// (TextureCoordinate) and one index per corner, -1 after each triangle.
void fillEffectIndices(Quiltex& model, IndexedFaceSet& faces);

// The ECMAScript that poses an exported model's vertices: the functions
// eventsProcessed and initialize. partTree holds (depth, first, end) triples.
String writeSkinScript(Quiltex& model, const M_<int>& partTree);
// The statements of eventsProcessed that pose with VrmlMatrix objects.
String writeSkinMatrixCode(const M_<int>& partTree);
// Declares the displacement ("d" + identity) and weight ("w" + identity)
// fields of one morpher of the part on the Script and appends the function
// that moves the part's vertices (and their split copies) by them.
void addMorphFunction(Script& script, M_<Properties>& declarations, Art& part, Node& morpher, String& text);
