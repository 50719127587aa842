/*
 * Ties an ankle driver's exported instance to the Script that poses its model. linksOf finds the
 * parts and the Script; writeAnkleDriverFields then writes the Script reference, array indices and
 * translations into the instance, and writeAnkleDriverRoutes later writes the routes from its
 * outputs. Both rely on what the export noted before: the slots of each part and the Script inputs
 * for their rotations. g_x3dXmlOutput chooses between classic and XML syntax throughout.
 */
#include "sceneio/export_ankle_driver.h"

#include "core/debug_log.h"
#include "core/field.h"
#include "core/field_by_name.h"
#include "core/node_type_ids.h"
#include "core/value_text.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "nodes/script_node.h"
#include "sceneio/export_drivers.h"
#include "sceneio/write_node.h"
#include "sceneio/write_parts.h"
#include "sceneio/write_state.h"

namespace {

// The parts the driver names (knee optional) and the Script its instance names.
struct AnkleLinks {
  // Borrowed pointers into the scene; nothing here owns or frees them.
  Art* pelvis = nullptr;
  Art* hip = nullptr;
  Art* knee = nullptr;
  Art* ankle = nullptr;
  Script* script = nullptr;
};

// Gives null alike for a missing field, a field of another type, an empty one and a node that is
// no part.
Art* partField(Node& driver, const char* name) {
  auto* field = dynamic_cast<FD<Ptr<Node>, Single>*>(findFieldByName(&driver, name));
  return field ? asPart(field->value.get()) : nullptr;
}

// A part's entry in its model's Script arrays: its last, which holds its whole rotation when
// the part has entries beyond its weighted vertex groups; -1 for a part not written.
int entryOf(const Art* part) {
  // An unset knee answers 0 so that partsWritten lets it pass. A part with first slot 4 and 3
  // slots gives 4 + 3 - 1 = 6, and one with no slots gives -1.
  if (!part) return 0;
  const PartSlots slots = exportedPartSlots(*part);
  return slots.count > 0 ? slots.first + slots.count - 1 : -1;
}

// False when the driver is written by the general rules.
bool linksOf(Node& driver, AnkleLinks& links) {
  // The parts are stored before any test, because writeAnkleDriverFields reads them even after a
  // false answer to decide whether to log.
  links.pelvis = partField(driver, "pelvis");
  links.hip = partField(driver, "hip");
  links.knee = partField(driver, "knee");
  links.ankle = partField(driver, "ankle");
  if (!links.pelvis || !links.hip || !links.ankle || !links.pelvis->model) return false;
  links.script = dynamic_cast<Script*>(links.pelvis->model->exportTree.get());
  // The instance refers to the Script by USE, which works only when its DEF stands earlier in the
  // file.
  return links.script && namesWrittenNode(*links.script);
}

bool partsWritten(const AnkleLinks& links) {
  return entryOf(links.pelvis) >= 0 && entryOf(links.hip) >= 0 && entryOf(links.knee) >= 0 &&
         entryOf(links.ankle) >= 0;
}

void logDefaultsKept(Node& driver) {
  String line = "AnimByAnkle";
  if (driver.name.length() > 0) line += String(" ") + driver.name;
  appendDebugLog(line +
                 ": its model's Script or parts are not written before it; the instance keeps the "
                 "PROTO's defaults");
}

// One field of the instance: a classic line, or an XML fieldValue element.
void writeField(String& out, const char* name, const String& value) {
  // The value is written without escaping, which holds because the callers pass only an index or a
  // translation. Free text would need escaping first, as the Script's name gets below.
  if (g_x3dXmlOutput) {
    out += "\n<fieldValue name='";
    out += name;
    out += "' value='";
    out.append(value);
    out += "'/>";
    return;
  }
  out.appendChar('\n');
  out += name;
  out.appendChar(' ');
  out.append(value);
}

void writeIndex(String& out, const char* name, const Art* part) {
  String value;
  value.appendInt(entryOf(part));
  writeField(out, name, value);
}

void writeTranslation(String& out, const char* name, const Art* part) {
  String value;
  part->translation.writeValue(value);
  writeField(out, name, value);
}

void writeScriptUse(String& out, const Script& script) {
  if (g_x3dXmlOutput) {
    out += "\n<fieldValue name='script'>\n<Script USE='";
    appendXmlEscaped(out, script.name.text(), script.name.length());
    out += "'/>\n</fieldValue>";
    return;
  }
  out += "\nscript USE ";
  out.append(script.name);
}

// The Script input that stands for the part's rotation; false when it has none.
bool rotationInput(Art& part, Node*& script, const String*& field) {
  // exportRouteTarget wants a field index, so the rotation is found by name first. It can answer
  // true and still leave script or field null, hence the two extra tests.
  const M_<Properties>& declarations = part.properties();
  for (int i = 0; i < declarations.count; ++i)
    if (declarations.data[i].name == "rotation")
      return exportRouteTarget(&part, i, script, field) && script && field;
  return false;
}

void writeRoute(String& out, Node& driver, const char* output, Art* part) {
  Node* script = nullptr;
  const String* field = nullptr;
  // An unset knee, or a part whose rotation has no Script input, simply gets no route.
  if (!part || !rotationInput(*part, script, field)) return;
  out += g_x3dXmlOutput ? makeXmlRouteText(&driver, output, script, field->text())
                        : makeClassicRouteText(&driver, output, script, field->text());
}

}  // namespace

void writeAnkleDriverFields(Node& node, String& out) {
  if (!isAnkleDriverExport(node)) return;
  AnkleLinks links;
  const bool linked = linksOf(node, links);
  if (!linked || !partsWritten(links)) {
    // Logged only when the three required parts are set; a driver that is not fully set up is
    // passed over silently.
    if (links.pelvis && links.hip && links.ankle) logDefaultsKept(node);
    return;
  }
  writeScriptUse(out, *links.script);
  writeIndex(out, "pelvisIdx", links.pelvis);
  writeIndex(out, "hipIdx", links.hip);
  writeTranslation(out, "hipTran", links.hip);
  // Without a knee both its fields are left out, and the instance keeps the PROTO's values for
  // them.
  if (links.knee) {
    writeIndex(out, "kneeIdx", links.knee);
    writeTranslation(out, "kneeTran", links.knee);
  }
  writeIndex(out, "ankleIdx", links.ankle);
  writeTranslation(out, "ankleTran", links.ankle);
}

bool isAnkleDriverExport(const Node& node) {
  return g_exportingVrmlX3d && !g_genHAnimNodes && node.typeId() == int(NodeTypeId::AnimByAnkle);
}

void writeAnkleDriverRoutes(Node& node, String& out) {
  AnkleLinks links;
  // A ROUTE names its source node, so a driver without a name cannot have any.
  if (!isAnkleDriverExport(node) || node.name.length() == 0 || !linksOf(node, links)) return;
  writeRoute(out, node, "hipOut", links.hip);
  writeRoute(out, node, "kneeOut", links.knee);
  writeRoute(out, node, "ankleOut", links.ankle);
}
