#pragma once

// The conversion of a VRML/X3D export's copy of the scene. Before the copy is written, its
// program-only nodes turn into what a browser knows: script functions move into the export's one
// Script, each event handler becomes an input field of that Script with a ROUTE from its event,
// animations become clocks with ROUTEs or PAnim instances, and morph lines are collected for the
// humanoid's displacers. Everything here lives for one export only.

#include <cstdint>
#include <unordered_map>

#include "core/array.h"
#include "core/ptr.h"
#include "core/string.h"
#include "nodes/node_state.h"

class Field;
class Function;
class GestureGroup;
class Node;
class Properties;
class ProtoInterface;
class Script;

// The state of one export's conversion.
struct ExportConversion {
  // Anims become a TimeSensor with ROUTEs (else PAnim instances).
  bool scriptAsRoutes = false;
  // Nodes taken out of the copy, kept until the export ends.
  M_<Ptr<Node>> keepAlive;
  // Triples (TimeSensor, part, CPMorpher) from the morph lines of converted Anims.
  M_<Ptr<Node>> displacers;
  // Gestures converted so far (gesture1, gesture2, ...).
  int gestureCount = 0;
  // Set when a GestureGroup made the export an avatar.
  bool avatar = false;
  // The interface of the avatar's PROTO: one input per gesture, the avatar's rotation and
  // translation, isAvatar and the gesture names. Made by the first GestureGroup.
  Ptr<ProtoInterface> avatarInterface;
  // Set while the Anims of a GestureGroup convert: each becomes a clock the avatar starts.
  bool convertingGestures = false;
  // The number each named node got, in naming order from 1: names made from it are the same in
  // every export of the same scene, and no address leaves the program.
  std::unordered_map<const Node*, std::int32_t> numbers;
  // The export writes driven models as a Transform per part (segmentedParts) instead of a Script.
  bool segmentedParts = false;
  // The Transform of each part of such a model, named after the part (sceneio/export_segments).
  std::unordered_map<const Node*, Ptr<Node>> partSegments;
  // What the export leaves out, a line each: script functions and event handlers it cannot write.
  M_<String> leftOut;
  // The compiled functions of the copy that ECMAScript cannot hold, with the reason.
  std::unordered_map<const Function*, String> unprintable;
};


// A DEF name for the node in this export: the prefix and 16 lower-case hex digits of the node's
// number ("t" sensors and clocks, "f" functions, "s" the Script). The same node always gets the
// same number. Outside an export the number is 0.
String exportName(const Node& node, const char* prefix);

// Moves the handler into the export's Script and gives the Script an input field named after it,
// of the type code, with a ROUTE from sourceField (the handler's event) when one is given. The
// handler's DEF and function name become "f" + its number; the Script is named again (the same
// name each time). Returns the new field, or null when there is no export Script or the handler
// was not compiled (then it is logged, noted in leftOut and left out: its text is not ECMAScript).
Field* addExportHandlerField(Function& handler, int typeCode, Field* sourceField);

// Moves a script function into the export's Script (a function that was not compiled is left out
// with a log line and a line in leftOut).
void moveFunctionIntoExportScript(Function& function);

// The handler-field step of the sensors: a TimeSensor's on_fraction_changed (then emptied), a
// TouchSensor's onTouchTime (kept), a Mobility's onRot and onTran. Other nodes are passed over.
// (The runtime's bindScriptEvents hook.)
void bindExportEventHandlers(Node* node);
// Forgets the previous export's bindings: numbers, displacer triples, gestures, the avatar flag.
// (The runtime's resetScriptBindingList hook.)
void resetExportBindings();

// A GestureGroup of the copy becomes the avatar: each Anim child converts (a gesture: a clock whose
// startTime is the avatar's input "gesture" + number), the Mobility nodes bind the avatar's rotation
// and translation inputs to their handlers, and a Transform of the group's name, rotation and
// translation holds the converted children and the Mobility nodes' children. A group with neither
// gestures nor Mobility nodes leaves the copy.
void convertGestureGroupForExport(GestureGroup& group, M_<Ptr<Node>>& parentList, int& parentIndex,
                                  Node* context);

// Copies of the text with every '_' turned into ' ', and back (gesture names).
String renameUnderscoresToBlanks(const String& text);
String renameBlanksToUnderscores(const String& text);

// The declaration with that field name, searched from the last to the first; null when none.
Properties* findPropertiesByName(M_<Properties>& declarations, const char* name);
