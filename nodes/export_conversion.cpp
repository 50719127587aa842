#include "nodes/export_conversion.h"

#include <cstring>

#include "core/debug_log.h"
#include "core/field.h"
#include "core/field_type_code.h"
#include "core/node_type_declaration.h"
#include "core/node_type_registry.h"
#include "nodes/event_utilities.h"
#include "nodes/function.h"
#include "nodes/script_node.h"
#include "nodes/sensors.h"

ExportConversion* g_exportConversion = nullptr;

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

// A function whose words were not compiled would be written as program text, which no browser
// reads as ECMAScript.
bool exportable(Function& function) {
  if (function.compiled) return true;
  appendDebugLog(String("the script function ") + function.functionName +
                 " is left out of the export: it is not compiled");
  return false;
}

}  // namespace

void moveFunctionIntoExportScript(Function& function) {
  if (!g_exportGlobalScript || !exportable(function)) return;
  g_exportGlobalScript->functions.append(&function);
}

Field* addExportHandlerField(Function& handler, int typeCode, Field* sourceField) {
  if (!g_exportGlobalScript || !exportable(handler)) return nullptr;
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
    // Fed by the avatar's interface fields, when the export has an avatar.
    if (Function* handler = handlerIn(mobility->onRot)) addExportHandlerField(*handler, SFRotation, nullptr);
    if (Function* handler = handlerIn(mobility->onTran)) addExportHandlerField(*handler, SFVec3f, nullptr);
  }
}

void resetExportBindings() {
  if (!g_exportConversion) return;
  g_exportConversion->numbers.clear();
  g_exportConversion->displacers.resize(0);
  g_exportConversion->gestureCount = 0;
  g_exportConversion->avatar = false;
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
