// The classic scene text of nodes: DEF and USE, the node header, the fields
// that differ from their declared defaults, and the Scene root.

#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "core/debug_log.h"
#include "core/node_type_declaration.h"
#include "core/node_type_ids.h"
#include "core/node_type_registry.h"
#include "core/node_values.h"
#include "core/scene.h"
#include "core/value_text.h"
#include "model/art.h"
#include "model/effect.h"
#include "model/quiltex.h"
#include "nodes/file_form.h"
#include "nodes/generic_node.h"
#include "nodes/proto_declare.h"
#include "nodes/proto_nodes.h"
#include "nurbs/nurbs_patch.h"
#include "sceneio/export_ankle_driver.h"
#include "sceneio/export_model.h"
#include "sceneio/read_node.h"
#include "sceneio/release_nodes.h"
#include "sceneio/scene_text_operations.h"
#include "sceneio/write_node.h"
#include "sceneio/write_parts.h"
#include "sceneio/write_state.h"


namespace {

// Lists that the file never holds: the colours and texture coordinates of the
// surface effects live with the parts, and a part's normals are recomputed.
struct KeptOutList {
  NodeTypeId type;
  const char* field;
};
constexpr KeptOutList keptOutLists[] = {
    {NodeTypeId::ColorEffect, "color"},      {NodeTypeId::MonoColorEffect, "color"},
    {NodeTypeId::TextureEffect, "texCoord"}, {NodeTypeId::Part, "normal"},
    {NodeTypeId::ImmediatePart, "normal"},
};

std::string_view nameView(const String& name) {
  return std::string_view(name.text(), size_t(name.length()));
}

const Node* nameHolder(const String& name) {
  const Node* const* found = g_sceneText.nameHolders.find(nameView(name));
  return found ? *found : nullptr;
}

// The name now stands for node: a node it stood for before has been written and is known as such.
void giveNameTo(std::string_view name, const Node* node) {
  const Node*& holder = g_sceneText.nameHolders.entry(name);
  if (holder && holder != node) g_sceneText.displacedNameHolders.insert(holder);
  holder = node;
}

// A node written before with DEF either holds its name still (and is written as USE) or lost it.
bool writtenBeforeWithDef(const Node* node) {
  return g_sceneText.displacedNameHolders.contains(node);
}

// Brings the places of defTable's entries up to date with what was appended since the last look.
void indexDefTable() {
  if (g_sceneText.defTableIndexed > defTable.count) {
    g_sceneText.defTablePlaces.clear();
    g_sceneText.defTableIndexed = 0;
  }
  for (int i = g_sceneText.defTableIndexed; i < defTable.count; ++i)
    if (const Node* node = defTable.data[i]) g_sceneText.defTablePlaces.insertOrAssign(node, i);
  g_sceneText.defTableIndexed = defTable.count;
}

int placeInDefTable(const Node* node) {
  indexDefTable();
  const int* place = g_sceneText.defTablePlaces.find(node);
  if (place && defTable.data[*place] == node) return *place;
  // Not where the index saw it: an export took it out of the table, or the table was cut and
  // refilled behind the index's back. Rare, and once per such node.
  for (int i = 0; i < defTable.count; ++i)
    if (defTable.data[i] == node) return i;
  return -1;
}

// Written before with DEF: it moves to the end of the writing order (the caller appends it).
void moveToEndOfDefTable(Node* node) {
  const int place = placeInDefTable(node);
  if (place >= 0) defTable.data[place] = nullptr;
}

void appendName(String& out, const String& name) {
  if (g_x3dXmlOutput) {
    appendXmlEscaped(out, name.text(), name.length());
  } else {
    out.append(name);
  }
}

// A member function's text begins with its own head, so its field goes
// without the field name.
bool namesItself(const Properties& declaration) {
  return declaration.promptNode.count == 1 &&
         declaration.promptNode.data[0] == int(NodeTypeId::MemberFunction);
}

void writeFieldName(const Properties& declaration, String& out) {
  out.appendChar('\n');
  if (!namesItself(declaration)) out.append(declaration.name);
  out.appendChar(' ');
}

// Whether a node value is written at all: a node, or a list that is not empty
// or whose default is not, and not one node that an export leaves out.
bool nodeValueIsWritten(const Field& field, const Field& reference) {
  if (field.typeCode() == SFNode) {
    Node* node = static_cast<const FD<Ptr<Node>, Single>&>(field).value;
    return node && !(g_exportingVrmlX3d && isLeftOutOfExport(*node));
  }
  const M_<Ptr<Node>>& list = static_cast<const FD<Ptr<Node>, Multiple>&>(field).value;
  if (list.count == 1 && list.data[0] && g_exportingVrmlX3d && isLeftOutOfExport(*list.data[0])) return false;
  return list.count > 0 || reference.length() > 0;
}

// Starts loading the name slots of the nodes of a list about to be written, so that their look-ups
// miss the caches together rather than one after the other: in a large output a slot is seldom in
// the caches. A long list's later nodes are left to load as they come.
void prefetchNames(const M_<Ptr<Node>>& list) {
  constexpr int namesAhead = 8;
  const int count = std::min(list.count, namesAhead);
  for (int i = 0; i < count; ++i)
    if (const Node* node = list.data[i]; node && node->name.length() > 0)
      g_sceneText.nameHolders.prefetch(nameView(node->name));
}

// Node values go straight into the output, which holds the nested nodes'
// texts only once. A node that writes nothing after all takes its line back.
void writeNodeValueLine(const Field& field, const Properties& declaration, const Field& reference,
                        String& out, int passThrough) {
  if (!nodeValueIsWritten(field, reference)) return;
  if (field.typeCode() == MFNode) prefetchNames(static_cast<const FD<Ptr<Node>, Multiple>&>(field).value);
  int lineStart = out.length();
  writeFieldName(declaration, out);
  int valueStart = out.length();
  field.writeValueIfDifferent(out, reference, passThrough);
  if (out.length() == valueStart) out = out.substring(0, unsigned(lineStart));
}

// Appends "\nname value" when the value differs from the declared default.
void writeValueLine(Node& node, int i, const Properties& declaration, const Field& reference, String& out,
                    int passThrough) {
  const Field& field = *node.field(i);
  if (field.typeCode() == SFNode || field.typeCode() == MFNode)
    return writeNodeValueLine(field, declaration, reference, out, passThrough);
  FieldText value;
  setExportPrecision(node);
  field.writeValueIfDifferent(*value.text, reference, passThrough);
  if (value.text->length() == 0) return;
  writeFieldName(declaration, out);
  out.append(*value.text);
}

void writeSceneChildren(Scene& scene, String& out) {
  out += "\nchildren[\n";
  out.append(g_sceneChildrenPrefix);
  g_sceneChildrenPrefix = "";
  const M_<Ptr<Node>>& children = scene.children.value;
  for (int i = 0; i < children.count; ++i) {
    const Ptr<Node>& child = children.data[i];
    // The next child's name slot loads while this child is written.
    if (i + 1 < children.count && children.data[i + 1])
      g_sceneText.nameHolders.prefetch(nameView(children.data[i + 1]->name));
    if (child) {
      child->writeVrml(out, 0);
    } else {
      out += "NULL";
    }
    out.appendChar('\n');
  }
  out.appendChar(']');
}

// A write that fails lets go of the nodes it noted for their names and routes, so nothing of the
// scene is held past it.
class OutputNames {
 public:
  ~OutputNames() {
    if (!std::uncaught_exceptions()) return;
    clearPendingRoutes();
    forgetWrittenNames();
  }
};

void writeSceneVrml(Scene& scene, String& out) {
  OutputNames names;
  startNewOutput(&scene);
  out.appendChar('\n');
  out.append(nodeTypeName(scene));
  out.appendChar('{');
  M_<Properties>& declarations = scene.properties();
  for (int i = 0; i < scene.fieldCount(); ++i) {
    const Properties& declaration = declarations[unsigned(i)];
    if (isSkipped(declaration.flags)) continue;
    if (scene.field(i) == &scene.children) {
      writeSceneChildren(scene, out);
    } else if (isStoredAccess(declaration.flags)) {
      writeValueLine(scene, i, declaration, declaredDefault(scene, i, declarations), out, 0);
    }
  }
  writeRoutes(out);
  out += "\n}";
}

}  // namespace

bool isSkipped(int flags) {
  return (flags & DO_NOT_SAVE) || (g_exportingVrmlX3d && (flags & DO_NOT_OUTPUT));
}

bool isLeftOutOfExport(const Node& node) {
  auto type = NodeTypeId(node.typeId());
  if (type == NodeTypeId::NoOutputGroup) return true;
  if (type == NodeTypeId::AvatarSocket) return !avatarMayBeExported(&node);
  return false;
}

NodeNesting::NodeNesting(Node& node) {
  if (g_sceneText.nodeNesting >= maxNodeNesting) throw &node;
  ++g_sceneText.nodeNesting;
}

NodeTextChanges::NodeTextChanges(Node& node, bool modelFile) : patch_(dynamic_cast<NurbsPatch*>(&node)) {
  for (const KeptOutList& list : keptOutLists)
    if (node.typeId() == int(list.type))
      emptied_.push_back(std::make_unique<ListEmptiedForWrite>(findFieldByName(&node, list.field)));
  if (modelFile) {
    if (keepsCoordinatesOutOfText(node))
      emptied_.push_back(std::make_unique<ListEmptiedForWrite>(findFieldByName(&node, "coord")));
    model_ = asModel(&node);
  }
  exchangePatchPoints();
  fileForm_ = dynamic_cast<FileForm*>(&node);
  if (fileForm_) fileForm_->enterFileForm();
}

NodeTextChanges::~NodeTextChanges() {
  if (fileForm_) fileForm_->leaveFileForm();
  exchangePatchPoints();
  if (model_) model_->finishMeshFields();
}

void NodeTextChanges::exchangePatchPoints() {
  if (!patch_) return;
  M_<Vec3<float>>& points = patch_->point.value;
  M_<Vec3<float>>& design = patch_->designPoint.value;
  if (design.count > points.count) throw &points;
  for (int i = 0; i < design.count; ++i) std::swap(points.data[i], design.data[i]);
}

const Field& declaredDefault(Node& node, int i, M_<Properties>& declarations) {
  int type = node.typeId();
  if (unsigned(type) >= unsigned(nodeTypeTable.count)) throw &declarations;
  ProtoInterface* interface = nodeTypeTable.data[type];
  if (unsigned(i) >= unsigned(interface->fieldCount())) throw &declarations;
  return *interface->field(i);
}

void setExportPrecision(const Node& node) {
  if (g_exportingVrmlX3d)
    g_numberPrecision = exportDecimalsForNodeType(nodeTypeName(node).text(), g_roundCoords);
}

const String& nodeTypeName(const Node& node) {
  int type = node.typeId();
  if (unsigned(type) >= unsigned(nodeTypeNames.count)) throw &nodeTypeNames;
  return nodeTypeNames.data[type];
}

namespace {

// The nodes written with DEF are let go in writing order.
void letGoOfDefTable() {
  // Released, not emptied: the nodes written are not held past their output.
  releaseNodeList(defTable);
  g_sceneText.defTablePlaces.release();
  g_sceneText.defTableIndexed = 0;
}

}  // namespace

void forgetWrittenNames() {
  letGoOfDefTable();
  g_sceneText.nameHolders.release();
  g_sceneText.displacedNameHolders.release();
  g_sceneText.namesBeforeBodyDefinitions.clear();
}

void startNewOutput(Node* root) {
  forgetWrittenNames();
  clearPendingRoutes();
  nameUnnamedRouteEnds(root);
}

bool namesWrittenNode(const Node& node) {
  return node.name.length() > 0 && nameHolder(node.name) == &node;
}

bool writeDefOrUse(int& startNewDefList, Node* node, String& out) {
  if (startNewDefList) {
    startNewOutput(node);
    startNewDefList = 0;
  }
  const String& name = node->name;
  if (name.length() == 0) return false;
  const Node*& holder = g_sceneText.nameHolders.entry(nameView(name));
  if (holder == node) {
    out += g_x3dXmlOutput ? " USE='" : "USE ";
    appendName(out, name);
    out += g_x3dXmlOutput ? "'/>" : " ";
    return true;
  }
  // Written before, but its name has since been given to another node: it is
  // written again in full, and its name stands for it once more.
  if (!g_sceneText.bodyDefinitionMarks.empty()) g_sceneText.namesBeforeBodyDefinitions.emplace_back(nameView(name), holder);
  if (holder) g_sceneText.displacedNameHolders.insert(holder);
  holder = node;
  if (writtenBeforeWithDef(node))
    moveToEndOfDefTable(node);
  else
    noteRoutesPending(node);
  defTable.append(node);
  out += g_x3dXmlOutput ? " DEF='" : "DEF ";
  appendName(out, name);
  out += g_x3dXmlOutput ? "'" : " ";
  return false;
}

ProtoBodyNameScope::ProtoBodyNameScope() : mark_(g_sceneText.namesBeforeBodyDefinitions.size()) {
  g_sceneText.bodyDefinitionMarks.push_back(mark_);
}

// The nodes named inside the body lose their names to what the names stood for before (or none).
ProtoBodyNameScope::~ProtoBodyNameScope() {
  auto& before = g_sceneText.namesBeforeBodyDefinitions;
  if (!g_sceneText.bodyDefinitionMarks.empty()) g_sceneText.bodyDefinitionMarks.pop_back();
  for (; before.size() > mark_; before.pop_back()) {
    const auto& [name, holder] = before.back();
    giveNameTo(name, holder);
  }
}

namespace {

const String& interfaceFieldName(Node& node, ProtoDeclare* declaration, int index) {
  ProtoInterface* interface = declaration ? declaration->interface() : nullptr;
  if (!interface || unsigned(index) >= unsigned(interface->declarations.count)) throw &node.properties();
  return interface->declarations.data[index].name;
}

bool isEventNameOf(const String& eventName, const String& exposed) {
  return exposedNameInEvent(eventName, true).equals(exposed) ||
         exposedNameInEvent(eventName, false).equals(exposed);
}

}  // namespace

const String& isInterfaceFieldName(Node& node, const Field* field) {
  int index = -1;
  ProtoDeclare* declaration = findIsInterfaceField(field, index);
  return interfaceFieldName(node, declaration, index);
}

const String& isLinkName(Node& node, const Field* field) {
  int index = -1;
  ProtoDeclare* declaration = findIsInterfaceField(field, index);
  const String& declared = interfaceFieldName(node, declaration, index);
  const auto named = declaration->eventNamedLinks.find(field);
  if (named == declaration->eventNamedLinks.end() || !isEventNameOf(named->second, declared)) return declared;
  return named->second;
}

bool beginVrmlNode(Node& node, String& out, int& passThrough) {
  if (writeDefOrUse(passThrough, &node, out)) return false;
  out.append(nodeTypeName(node));
  out.appendChar('{');
  return true;
}

void logNonFiniteValue(Node& node, const String& fieldName) {
  String line = nodeTypeName(node);
  if (node.name.length() > 0) line += String(" ") + node.name;
  appendDebugLog(line + " " + fieldName + ": a value that is no finite number was written as 0");
}

void writeVrmlField(Node& node, int i, String& out, int passThrough) {
  M_<Properties>& declarations = node.properties();
  if (unsigned(i) >= unsigned(declarations.count)) throw &declarations;
  const Properties& declaration = declarations.data[i];
  if (isSkipped(declaration.flags)) return;
  Field* field = node.field(i);
  if (field->isLinked()) {
    out.appendChar('\n');
    out.append(declaration.name);
    out += " IS ";
    out.append(isLinkName(node, field));
    return;
  }
  if (!isStoredAccess(declaration.flags)) return;
  const int nonFiniteBefore = g_nonFiniteNumbersWritten;
  writeValueLine(node, i, declaration, declaredDefault(node, i, declarations), out, passThrough);
  if (g_nonFiniteNumbersWritten != nonFiniteBefore) logNonFiniteValue(node, declaration.name);
}

void writeVrmlFields(Node& node, String& out, int passThrough) {
  int count = node.fieldCount();
  for (int i = 0; i < count; ++i) writeVrmlField(node, i, out, passThrough);
}

void endVrmlNode(String& out) {
  out += "\n}";
}

void writeVrmlNodeText(Node& node, String& out, int passThrough) {
  if (g_exportingVrmlX3d && isLeftOutOfExport(node)) return;
  NodeNesting nesting(node);
  if (!beginVrmlNode(node, out, passThrough)) return;
  {
    NodeTextChanges changes(node, !g_exportingVrmlX3d);
    if (!g_exportingVrmlX3d) writeHeadExtras(node, out);
    writeAnkleDriverFields(node, out);
    writeVrmlFields(node, out, passThrough);
  }
  endVrmlNode(out);
}

void writeNodeVrml(Node& node, String& out, int passThrough) {
  if (g_exportingVrmlX3d)
    if (Quiltex* model = asModel(&node)) return writeModel(*model, out, true);
  // Told by type id (neither class has subclasses): a cast would cost more than the rest of a small
  // node's text in a scene of many.
  if (node.typeId() == Scene::classTypeId) return writeSceneVrml(static_cast<Scene&>(node), out);
  if (node.typeId() == ProtoDeclare::classTypeId)
    return writeProtoDeclare(static_cast<ProtoDeclare&>(node), out);
  writeVrmlNodeText(node, out, passThrough);
}

ListEmptiedForWrite::ListEmptiedForWrite(Field* field) : field_(field) {
  if (!field_) return;
  saved_ = cloneField(*field_);
  bool isMultiple = false;
  std::unique_ptr<Field> empty(createField(field_->typeCode(), isMultiple));
  copyFieldValue(*empty, *field_);
}

ListEmptiedForWrite::~ListEmptiedForWrite() {
  if (!field_) return;
  copyFieldValue(*saved_, *field_);
  delete saved_;
}
