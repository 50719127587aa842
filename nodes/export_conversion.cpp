#include "nodes/export_conversion.h"

#include <cstring>

#include "core/debug_log.h"
#include "core/editor_state.h"
#include "core/field.h"
#include "core/field_type_code.h"
#include "core/node_type_declaration.h"
#include "core/node_type_registry.h"
#include "core/field_by_name.h"
#include "nodes/event_utilities.h"
#include "nodes/function.h"
#include "nodes/grouping.h"
#include "nodes/script_node.h"
#include "nodes/sensors.h"

ExportRun g_exportRun;
EDITOR_STATE(g_exportRun)

String exportName(const Node& node, const char* prefix) {
  std::int32_t number = 0;
  if (g_exportConversion) {
    auto& numbers = g_exportConversion->numbers;
    number = numbers.try_emplace(&node, std::int32_t(numbers.size() + 1)).first->second;
  }
  String name(prefix);
  name.appendHex(number);
  return name;
}

namespace {

// Why the function cannot be written as ECMAScript; empty when it can. A function whose words were
// not compiled would be written as program text, which no browser reads as ECMAScript.
String whyNotExportable(const Function& function) {
  if (!function.compiled) return String("it does not compile");
  if (!g_exportConversion) return String();
  auto found = g_exportConversion->unprintable.find(&function);
  return found == g_exportConversion->unprintable.end() ? String() : found->second;
}

// What is left out is logged and noted for the export's message.
bool exportable(Function& function, const char* role) {
  const String why = whyNotExportable(function);
  if (why.length() == 0) return true;
  const String line = String(role) + function.functionName + " is left out of the export: " + why;
  appendDebugLog(line);
  if (g_exportConversion) g_exportConversion->leftOut.append(line);
  return false;
}

}  // namespace

void moveFunctionIntoExportScript(Function& function) {
  if (!g_exportGlobalScript || !exportable(function, "the script function ")) return;
  g_exportGlobalScript->functions.append(&function);
}

Field* addExportHandlerField(Function& handler, int typeCode, Field* sourceField) {
  if (!g_exportGlobalScript || !exportable(handler, "the event handler (and the ROUTE to it) ")) return nullptr;
  Script& script = *g_exportGlobalScript;
  handler.name = exportName(handler, "f");
  handler.functionName = handler.name;
  script.functions.append(&handler);
  script.name = exportName(script, "s");
  bool multiple = false;
  Field* field = createField(typeCode, multiple);
  script.addField(field);
  Properties declaration(handler.name);
  // An event handler is an eventIn of the Script: a ROUTE may end only there.
  declaration.flags = UNREADABLE;
  script.declarations.append(declaration);
  if (sourceField) sourceField->addRouteRecord({&script, script.fieldCount() - 1, field});
  return field;
}

namespace {

Function* handlerIn(const FD<Ptr<Node>, Single>& field) {
  Node* node = field.value.get();
  return node && node->typeId() == int(NodeTypeId::MemberFunction) ? static_cast<Function*>(node) : nullptr;
}

void nameSensor(Node& sensor) {
  if (sensor.name.length() == 0) sensor.name = exportName(sensor, "t");
}

// The Script's new input takes its events from every avatar input of that name (an IS link: the
// Script is written inside the avatar's PROTO).
void linkToAvatarInputs(Field* scriptField, const char* inputName) {
  ProtoInterface* avatar = g_exportConversion->avatarInterface.get();
  if (!scriptField || !avatar || !g_exportGlobalScript) return;
  for (int i = avatar->declarations.count - 1; i >= 0; --i)
    if (avatar->declarations.data[i].name == inputName)
      scriptField->addRoute(g_exportGlobalScript.get(), avatar, avatar->field(i));
}

}  // namespace

void bindExportEventHandlers(Node* node) {
  if (!node || !g_exportConversion) return;
  if (auto* clock = dynamic_cast<TimeSensor*>(node)) {
    if (Function* handler = handlerIn(clock->on_fraction_changed)) {
      nameSensor(*clock);
      addExportHandlerField(*handler, SFFloat, &clock->fraction_changed);
      clock->on_fraction_changed.set(Ptr<Node>());
    }
  } else if (auto* touch = dynamic_cast<TouchSensor*>(node)) {
    if (Function* handler = handlerIn(touch->onTouchTime)) {
      nameSensor(*touch);
      addExportHandlerField(*handler, SFTime, &touch->touchTime);
    }
  } else if (auto* mobility = dynamic_cast<Mobility*>(node)) {
    g_exportConversion->keepAlive.append(mobility);
    // Fed by the avatar's rotation and translation inputs, when the export has an avatar.
    if (Function* handler = handlerIn(mobility->onRot))
      linkToAvatarInputs(addExportHandlerField(*handler, SFRotation, nullptr), "rotation");
    if (Function* handler = handlerIn(mobility->onTran))
      linkToAvatarInputs(addExportHandlerField(*handler, SFVec3f, nullptr), "set_translation");
  }
}

void resetExportBindings() {
  if (!g_exportConversion) return;
  g_exportConversion->numbers.clear();
  g_exportConversion->displacers.resize(0);
  g_exportConversion->gestureCount = 0;
  g_exportConversion->avatar = false;
  g_exportConversion->avatarInterface = nullptr;
}

namespace {

// Appends a field of the type to the avatar's interface, made on first use.
Field* addAvatarField(const String& name, int typeCode, int flags) {
  Ptr<ProtoInterface>& avatar = g_exportConversion->avatarInterface;
  if (!avatar) avatar = new ProtoInterface();
  bool multiple = false;
  Field* field = createField(typeCode, multiple);
  avatar->addField(field);
  Properties declaration(name);
  declaration.flags = flags;
  avatar->declarations.append(declaration);
  return field;
}

// The avatar's input "gesture" + number starts the clock the gesture became (its startTime).
void addGestureInput(Node& clock) {
  Field* startTime = findFieldByName(&clock, "startTime");
  if (!startTime) return;
  const String name = String("gesture") + String(++g_exportConversion->gestureCount);
  Field* input = addAvatarField(name, SFTime, UNREADABLE);
  startTime->addRoute(&clock, g_exportConversion->avatarInterface.get(), input);
}

// Converts every child in place; an Anim is a gesture, named after it (blanks for underscores).
// Returns whether a gesture was converted.
bool convertGestures(M_<Ptr<Node>>& children, M_<String>& gestureNames, Node* context) {
  bool converted = false;
  for (int i = 0; i < children.count;) {
    Node* child = children.data[i].get();
    if (!child || child->typeId() != int(NodeTypeId::Anim)) {
      if (child) child->countNodes(children, i, context);
      else ++i;
      continue;
    }
    const int at = i;
    gestureNames.append(renameUnderscoresToBlanks(child->name));
    g_exportConversion->convertingGestures = true;
    child->countNodes(children, i, context);
    g_exportConversion->convertingGestures = false;
    // An Anim without onFrame leaves nothing in its place: no clock to start.
    if (i > at && children.data[at]) addGestureInput(*children.data[at]);
    converted = true;
  }
  return converted;
}

}  // namespace

void convertGestureGroupForExport(GestureGroup& group, M_<Ptr<Node>>& parentList, int& parentIndex,
                                  Node* context) {
  if (!g_exportConversion) {
    ++parentIndex;
    return;
  }
  g_exportConversion->avatar = true;
  M_<Ptr<Node>> converted = group.children.value;
  M_<String> gestureNames;
  const bool gestures = convertGestures(converted, gestureNames, context);
  const bool mobile = group.mobility.value.count > 0;
  if (mobile) {
    addAvatarField("rotation", SFRotation, UNREADABLE);
    addAvatarField("set_translation", SFVec3f, UNREADABLE);
    const int before = converted.count;
    int unused = 0;
    for (const Ptr<Node>& mobility : group.mobility.value)
      if (mobility) mobility->countNodes(converted, unused, context);
    // The Mobility nodes' children joined the list's end: they convert as the others did.
    for (int i = before; i < converted.count;)
      if (Node* child = converted.data[i].get()) child->countNodes(converted, i, context);
      else ++i;
  }
  if (!mobile && !gestures) {
    parentList.erase(parentIndex);
    return;
  }
  static_cast<FD<bool, Single>*>(addAvatarField("isAvatar", SFBool, UNREADABLE | UNWRITEABLE))->value = true;
  static_cast<FD<String, Multiple>*>(addAvatarField("gestureNames", MFString, UNREADABLE | UNWRITEABLE))->value =
      gestureNames;
  Ptr<Transform> body = new Transform();
  body->name = group.name;
  body->rotation.value = group.rotation.value;
  body->translation.value = group.translation.value;
  body->children.value = converted;
  g_exportConversion->keepAlive.append(&group);
  parentList.data[parentIndex] = body.get();
  ++parentIndex;
}

namespace {

String withCharReplaced(const String& text, char from, char to) {
  String copy = text;
  for (int i = 0; i < copy.length(); ++i)
    if (copy.text()[i] == from) copy[unsigned(i)] = to;
  return copy;
}

}  // namespace

String renameUnderscoresToBlanks(const String& text) {
  return withCharReplaced(text, '_', ' ');
}

String renameBlanksToUnderscores(const String& text) {
  return withCharReplaced(text, ' ', '_');
}

Properties* findPropertiesByName(M_<Properties>& declarations, const char* name) {
  for (int i = declarations.count - 1; i >= 0; --i)
    if (declarations.data[i].name == name) return &declarations.data[i];
  return nullptr;
}
