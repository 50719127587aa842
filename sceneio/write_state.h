#pragma once

// The switches of a scene write. The save and export commands set them before
// they call the writers and restore them afterwards; the writers themselves
// change only g_numberPrecision, per node, during an export.
//
// The encoding switch of X3D XML is g_x3dXmlOutput (core/value_text.h), which
// the field value texts read as well.

#include "core/string.h"
#include "core/value_text.h"  // g_exportingVrmlX3d, g_x3dXmlOutput

// The export writes parts as H-Anim nodes.
extern bool g_genHAnimNodes;
// X3D classic (rather than VRML97) is written.
extern bool g_writingX3dClassic;
// The export's model geometry: IndexedTriangleSet rather than IndexedFaceSet;
// skin scripts that pose vertices with setByVertexTransform; Normal nodes kept;
// colours indexed per corner from the effect's own list. Outside an export:
// off, on, on, off.
extern bool g_genIdxTriSetNodes;
extern bool g_genContactSBVT;
extern bool g_genNormals;
extern bool g_genColorIndex;
// Decimals of point, normal and texture-coordinate lists in an export.
extern int g_roundCoords;
// Placed at the head of the Scene's children, then emptied.
extern String g_sceneChildrenPrefix;

// The access of a declared field, from its UNREADABLE and UNWRITEABLE bits.
enum class FieldAccess { exposed, inputOnly, outputOnly, initializeOnly };
FieldAccess fieldAccessOf(int flags);
// Whether the field holds a value that is written: exposed or initialize-only.
bool isStoredAccess(int flags);

// The classic words of the four accesses: "exposedField", "eventIn",
// "eventOut", "field"; the X3D classic export switches them to "inputOutput",
// "inputOnly", "outputOnly", "initializeOnly" while it writes.
const char* accessWord(FieldAccess access);
void useX3dAccessWords(bool x3d);
// The X3D XML accessType value.
const char* xmlAccessType(FieldAccess access);
