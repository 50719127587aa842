#pragma once

// The switches of a scene write. The save and export commands set them before
// they call the writers and restore them afterwards; the writers themselves
// change only g_numberPrecision, per node, during an export.
//
// The encoding switch of X3D XML is g_x3dXmlOutput (core/value_text.h), which
// the field value texts read as well.

#include <cstddef>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "core/array.h"
#include "core/flat_hash.h"
#include "core/ptr.h"
#include "core/string.h"
#include "core/value_text.h"  // g_exportingVrmlX3d, g_x3dXmlOutput
#include "sceneio/name_table.h"

class Node;

// The scene file's reads and writes (editor state): the switches of a write, what the write in
// progress keeps, and the version of the last file read.
struct SceneTextState {
  // The export writes parts as H-Anim nodes.
  bool genHAnimNodes = false;
  // X3D classic (rather than VRML97) is written.
  bool writingX3dClassic = false;
  // The export's model geometry: IndexedTriangleSet rather than IndexedFaceSet;
  // skin scripts that pose vertices with setByVertexTransform; Normal nodes kept;
  // colours indexed per corner from the effect's own list. Outside an export:
  // off, on, on, off.
  bool genIdxTriSetNodes = false;
  bool genContactSBVT = true;
  bool genNormals = true;
  bool genColorIndex = false;
  // Decimals of point, normal and texture-coordinate lists in an export.
  int roundCoords = 6;
  // Placed at the head of the Scene's children, then emptied.
  String sceneChildrenPrefix;
  // The nodes written with DEF since the output began, in writing order; a node written again
  // with DEF moves to the end and leaves its slot empty.
  M_<Ptr<Node>> defTable;
  // Where each of the first defTableIndexed entries of defTable stands: made only once a node is
  // written again with DEF and brought up to date then, so an output without one pays nothing.
  FlatHashMap<const Node*, int> defTablePlaces;
  int defTableIndexed = 0;
  // Beside defTable: the node each name stands for at this point of the text (the last written
  // with it, the one a USE of it names), and the nodes written with DEF that have since lost their
  // name to another node, so that a name costs one look-up however many nodes were written.
  NameTable<const Node*> nameHolders;
  FlatHashSet<const Node*> displacedNameHolders;
  // Inside PROTO bodies being written: what each name given there stood for before (null:
  // nothing), oldest first, and where each open body's entries begin.
  std::vector<std::pair<std::string, const Node*>> namesBeforeBodyDefinitions;
  std::vector<size_t> bodyDefinitionMarks;
  // The nodes whose ROUTEs the output still owes, in writing order.
  std::vector<Ptr<Node>> routesPending;
  // The field access words are the X3D ones ("inputOutput" ...) rather than the VRML97 ones.
  bool x3dAccessWords = false;
  // Filled by ProtoInterface::writeCpp beside its output: the prompt-node arrays
  // and the tip texts its declaration lines name. The caller empties them.
  String cppPromptNodeArrays;
  String cppTipTexts;
  // The nodes being written inside one another (NodeNesting).
  int nodeNesting = 0;
  // The texts of the values being written (FieldText): reused, so their memory is at hand.
  std::deque<String> fieldTexts;
  size_t fieldTextDepth = 0;
  // The version the last scene that replaced the open one had as it was read, before the load's
  // fix-ups stamped it with the program's version.
  float versionOfLoadedFile = 0;
};
extern SceneTextState g_sceneText;
// The design names of its members.
inline auto& g_genHAnimNodes = g_sceneText.genHAnimNodes;
inline auto& g_writingX3dClassic = g_sceneText.writingX3dClassic;
inline auto& g_genIdxTriSetNodes = g_sceneText.genIdxTriSetNodes;
inline auto& g_genContactSBVT = g_sceneText.genContactSBVT;
inline auto& g_genNormals = g_sceneText.genNormals;
inline auto& g_genColorIndex = g_sceneText.genColorIndex;
inline auto& g_roundCoords = g_sceneText.roundCoords;
inline auto& g_sceneChildrenPrefix = g_sceneText.sceneChildrenPrefix;
inline auto& defTable = g_sceneText.defTable;
// Older spellings of its members.
inline auto& g_cppPromptNodeArrays = g_sceneText.cppPromptNodeArrays;
inline auto& g_cppTipTexts = g_sceneText.cppTipTexts;
inline auto& g_versionOfLoadedFile = g_sceneText.versionOfLoadedFile;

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
