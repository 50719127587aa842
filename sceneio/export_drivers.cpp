#include "sceneio/export_drivers.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/editor_state.h"
#include "core/field.h"
#include "core/field_by_name.h"
#include "core/node_type_declaration.h"
#include "core/node_type_ids.h"
#include "core/value_text.h"
#include "model/art.h"
#include "model/morpher.h"
#include "model/quiltex.h"
#include "nodes/script_node.h"
#include "sceneio/export_model.h"
#include "sceneio/export_segments.h"
#include "sceneio/write_state.h"

namespace {

struct Driver {
  int fieldIndex;
  String name;
};

struct ModelDrivers {
  std::unordered_map<const Art*, std::vector<Driver>> byPart;
  std::unordered_set<std::string> names;
};

// What the export being written knows of its drivers (editor state): the drivers per model of its
// copy, the Script field ("w" and the identity) that stands for a routed Morpher's weight, and the
// slots of each part.
struct ExportDrivers {
  std::unordered_map<const Quiltex*, ModelDrivers> drivers;
  std::unordered_map<const Morpher*, String> morpherWeights;
  std::unordered_map<const Art*, PartSlots> partSlots;
};
ExportDrivers g_exportDrivers;
EDITOR_STATE(g_exportDrivers)

bool isIdentifierChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The part's DEF name as an identifier of both script and scene text: every
// other character becomes '_', and a leading digit (or no name) gets a "p"
// before it. The field index follows, so no such name is a reserved word.
std::string driverName(const Art& part, int fieldIndex) {
  std::string name;
  for (int i = 0; i < part.name.length(); ++i) {
    const char c = part.name.text()[i];
    name += isIdentifierChar(c) ? c : '_';
  }
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) name = "p" + name;
  return name + std::to_string(fieldIndex);
}

std::string uniqueName(ModelDrivers& drivers, const std::string& wanted) {
  std::string name = wanted;
  for (int n = 2; drivers.names.count(name); ++n) name = wanted + "_" + std::to_string(n);
  drivers.names.insert(name);
  return name;
}

Script* newExportScript(Quiltex& model) {
  Ptr<Script> script = new Script();
  script->directOutput.set(true);
  script->name = String("s") + nodeIdentityHex(model);
  script->url.value.append(String("javascript:\n"));
  model.exportTree = script.get();
  model.exportScaledParts = false;
  return script.get();
}

enum class DriverKind { Rotation, Translation, Scale, None };

// Only the part's own transform moves its entries: its other rotations and
// vectors (the IK goal, the pivot) have no place in the export arrays.
DriverKind kindOf(Art& part, int fieldIndex) {
  if (fieldIndex < 0 || fieldIndex >= part.fieldCount()) return DriverKind::None;
  const String& name = part.properties()[unsigned(fieldIndex)].name;
  const int type = part.field(fieldIndex)->typeCode();
  if (type == SFRotation && name == "rotation") return DriverKind::Rotation;
  if (type == SFVec3f && name == "translation") return DriverKind::Translation;
  if (type == SFVec3f && name == "scale") return DriverKind::Scale;
  return DriverKind::None;
}

void appendIndexed(String& code, const char* array, int index) {
  code += array;
  code.appendChar('[');
  code.appendInt(index);
  code.appendChar(']');
}

// The part's own rotation goes to the last entry it has beyond its weights;
// entry k of the weighted groups takes the rotation's angle times weight k.
void appendRotationBody(const Art& part, PartSlots slots, String& code) {
  const M_<float>& weights = part.weight.value;
  for (int k = 0; k < slots.count; ++k) {
    appendIndexed(code, "o", slots.first + k);
    if (k < weights.count) {
      code += "=new SFRotation(v.x, v.y, v. z, v.angle*";
      appendValueText(code, weights.data[k]);
      code += ");";
    } else {
      code += "=v;";
    }
  }
}

void appendTranslationBody(PartSlots slots, String& code) {
  for (int k = slots.first; k < slots.first + slots.count; ++k) {
    appendIndexed(code, "translatePart", k);
    code += "=";
    appendIndexed(code, "pivotPoint", k);
    code += ".add(v);";
  }
}

void appendScaleBody(PartSlots slots, String& code) {
  for (int k = slots.first; k < slots.first + slots.count; ++k) {
    appendIndexed(code, "scalePart", k);
    code += "=v;";
  }
}

int rotationIndex(Node& part) {
  M_<Properties>& declarations = part.properties();
  for (int i = 0; i < declarations.count; ++i)
    if (declarations.data[i].name == "rotation") return i;
  return -1;
}

// The ankle and wrist drivers turn the rotations of the parts they name.
void prepareLimbDriverTargets(Node& node) {
  static const char* const ankleParts[] = {"hip", "knee", "ankle"};
  static const char* const wristParts[] = {"sholder", "elbow", "wrist"};
  const char* const* names = node.typeId() == int(NodeTypeId::AnimByAnkle)   ? ankleParts
                             : node.typeId() == int(NodeTypeId::AnimByWrist) ? wristParts
                                                                             : nullptr;
  if (!names) return;
  for (int k = 2; k >= 0; --k) {
    auto* reference = dynamic_cast<FD<Ptr<Node>, Single>*>(findFieldByName(&node, names[k]));
    Node* part = reference ? reference->value.get() : nullptr;
    if (part) prepareExportTarget(*part, rotationIndex(*part));
  }
}

}  // namespace

void forgetExportDrivers() {
  g_exportDrivers.drivers.clear();
  g_exportDrivers.morpherWeights.clear();
  g_exportDrivers.partSlots.clear();
}

void notePartSlots(const Art& part, PartSlots slots) {
  g_exportDrivers.partSlots[&part] = slots;
}

PartSlots exportedPartSlots(const Art& part) {
  const auto found = g_exportDrivers.partSlots.find(&part);
  return found == g_exportDrivers.partSlots.end() ? PartSlots{} : found->second;
}

void collectExportTargets(const std::vector<Node*>& nodes) {
  for (auto node = nodes.rbegin(); node != nodes.rend(); ++node) {
    prepareLimbDriverTargets(**node);
    for (int i = 0; i < (*node)->fieldCount(); ++i)
      for (const S_Route& route : *(*node)->field(i)->routes())
        if (route.targetNode) prepareExportTarget(*route.targetNode, route.targetIndex);
  }
}

void prepareExportTarget(Node& target, int fieldIndex) {
  Art* part = asPart(&target);
  Morpher* morpher = part ? nullptr : asMorpher(&target);
  Quiltex* model = part ? part->model : morpher ? morpher->model : nullptr;
  if (!model) return;
  // A humanoid's joints and displacers carry the names and fields of the
  // parts and morphers; a built Transform tree is driven the same way.
  if (g_genHAnimNodes || model->exportTreeBuilt) return;
  if (exportsSegmentedParts()) {
    buildSegmentTransform(*model);
    return;
  }
  auto* script = dynamic_cast<Script*>(model->exportTree.get());
  if (!script) script = newExportScript(*model);
  // The Script's morph function of the morpher takes the weight.
  if (morpher) g_exportDrivers.morpherWeights.emplace(morpher, String("w") + nodeIdentityHex(*morpher));
  if (part) addPartDriverFunction(*part, fieldIndex, *script);
}

void addPartDriverFunction(Art& part, int fieldIndex, Script& script) {
  const DriverKind kind = kindOf(part, fieldIndex);
  if (kind == DriverKind::None || !part.model) return;
  ModelDrivers& drivers = g_exportDrivers.drivers[part.model];
  std::vector<Driver>& ofPart = drivers.byPart[&part];
  for (const Driver& driver : ofPart)
    if (driver.fieldIndex == fieldIndex) return;
  const String name(uniqueName(drivers, driverName(part, fieldIndex)).c_str());
  Field* field = kind == DriverKind::Rotation ? static_cast<Field*>(new FD<Rotation, Single>(Rotation{}))
                                              : static_cast<Field*>(new FD<Vec3<float>, Single>());
  script.addField(field);
  Properties declaration(name);
  declaration.flags = UNREADABLE;  // an input: routes send to it, the function takes it
  script.declarations.append(declaration);
  ofPart.push_back({fieldIndex, name});
  if (kind == DriverKind::Scale) part.model->exportScaledParts = true;
}

namespace {

bool morpherRouteTarget(Morpher& morpher, int fieldIndex, Node*& node, const String*& field) {
  node = nullptr;
  field = nullptr;
  Quiltex* model = morpher.model;
  const String& fieldName = morpher.properties()[unsigned(fieldIndex)].name;
  if (!model || fieldName != "weight") return true;
  const auto weight = g_exportDrivers.morpherWeights.find(&morpher);
  if (weight != g_exportDrivers.morpherWeights.end() && dynamic_cast<Script*>(model->exportTree.get())) {
    node = model->exportTree.get();
    field = &weight->second;
  } else if (g_genHAnimNodes && model->exportTree && morpher.name.length() > 0) {
    node = &morpher;  // its displacer has its name and a weight
    field = &fieldName;
  }
  return true;
}

}  // namespace

bool exportRouteTarget(Node* target, int fieldIndex, Node*& node, const String*& field) {
  Art* part = asPart(target);
  if (!part) {
    Morpher* morpher = asMorpher(target);
    return morpher && morpherRouteTarget(*morpher, fieldIndex, node, field);
  }
  node = nullptr;
  field = nullptr;
  Quiltex* model = part->model;
  if (!model) return true;
  // A segmented model's part goes by its Transform, which has the part's name and field names.
  if (model->exportTreeBuilt) {
    node = kindOf(*part, fieldIndex) != DriverKind::None ? segmentOfPart(*part) : nullptr;
    if (node) field = &target->properties()[unsigned(fieldIndex)].name;
    return true;
  }
  if (dynamic_cast<Script*>(model->exportTree.get())) {
    const auto drivers = g_exportDrivers.drivers.find(model);
    if (drivers == g_exportDrivers.drivers.end()) return true;
    const auto ofPart = drivers->second.byPart.find(part);
    if (ofPart == drivers->second.byPart.end()) return true;
    for (const Driver& driver : ofPart->second)
      if (driver.fieldIndex == fieldIndex) {
        node = model->exportTree.get();
        field = &driver.name;
      }
    return true;
  }
  // A humanoid's joint goes by the part's name and has its transform's field names.
  if (model->exportTree && g_genHAnimNodes && part->name.length() > 0 &&
      kindOf(*part, fieldIndex) != DriverKind::None) {
    node = target;
    field = &target->properties()[unsigned(fieldIndex)].name;
  }
  return true;
}

void appendPartDriverFunctions(Quiltex& model, String& code) {
  const auto drivers = g_exportDrivers.drivers.find(&model);
  if (drivers == g_exportDrivers.drivers.end()) return;
  for (Art* part : model.flatParts) {
    const auto ofPart = drivers->second.byPart.find(part);
    if (ofPart == drivers->second.byPart.end()) continue;
    const PartSlots slots = exportedPartSlots(*part);
    if (slots.count == 0) continue;
    for (const Driver& driver : ofPart->second) {
      code += "\nfunction ";
      code.append(driver.name);
      code += "(v){";
      switch (kindOf(*part, driver.fieldIndex)) {
        case DriverKind::Rotation:
          appendRotationBody(*part, slots, code);
          break;
        case DriverKind::Translation:
          appendTranslationBody(slots, code);
          break;
        default:
          appendScaleBody(slots, code);
          break;
      }
      code += "}";
    }
  }
}
