// Reading one node statement: DEF, USE, the type name and the node it
// creates, the body, and the defaults and fix-ups that older files rely on.

#include "sceneio/read_node.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/debug_log.h"
#include "core/editor_state.h"
#include "core/node_factory.h"
#include "core/node_type_ids.h"
#include "core/node_type_registry.h"
#include "core/read_budget.h"
#include "core/scene_text.h"
#include "core/text_window.h"
#include "nodes/node_lists.h"
#include "nodes/proto_declare.h"
#include "nodes/proto_nodes.h"
#include "sceneio/read_body_items.h"
#include "sceneio/release_nodes.h"
#include "sceneio/script_declarations.h"
#include "sceneio/text_position.h"
#include "sceneio/write_node.h"

namespace {

// ---------------------------------------------------------------------------
// The words that may stand where a node is expected

// What a word does besides creating a node of its type.
enum class Role {
  plain,
  proto,             // PROTO declaration
  builtInInterface,  // *PROTO: the interface of a built-in type
  null,
  model,
  modelPart,  // parts and VertexBank morphers belong to the model read last
  scene,
  patch,
  stem,  // Stem with the defaults of older files (not Stem2)
  sphereBuild,
  textureMapper,
  scriptDeclaration,
};

struct NodeWord {
  const char* word;
  const char* typeName;  // the built-in type the word creates
  Role role;
};

constexpr const char* plainNames[] = {
    "AmplitudeModulator", "Anchor", "Anim", "AnimByAnkle", "AnimByWrist", "AnimLever", "Appearance", "Audio",
    "AudioClip", "Background", "BendyLathe", "BezierBend", "BezierCircumScale", "BezierLathe",
    "BezierLatheBuild", "BezierPatch", "BezierScale", "BezierShift", "BezierTape", "BezierTwist", "Billboard",
    "BooleanFilter", "BooleanToggle", "BooleanTrigger", "Box", "BoxBuild", "BranchJoinNegX", "BranchJoinNegY",
    "BranchJoinNegZ", "BranchJoinPosX", "BranchJoinPosY", "BranchJoinPosZ", "Brush", "BspTree",
    "CameraSelector", "CCBend", "CCLathe", "CCPath", "CCRingScale", "CCScale", "CCTranslate", "CenterJoint",
    "Chords", "CodeLine", "Collision", "Color", "ColorEffect", "ColorInterpolator", "ColorMapper",
    "ColorSweep", "CommonSpec", "Composition", "Cone", "ConeBuild", "ConvertToPatch", "Coordinate",
    "CoordinateInterpolator", "CopyPart", "CopyToMorph", "CPMorpher", "Cylinder", "CylinderBuild",
    "CylinderSensor", "DeleteOptions", "DelPlane", "DelPoly", "DelSphere", "DirectionalLight", "ECBend",
    "ECLathe", "ECScale", "ECShift", "ECSyncBend", "ECTwist", "ElevationGrid", "Envelope", "EvolveCoord",
    "ExitBuild", "ExportMovie", "ExportVrmlX3d", "Extrusion", "Feedback", "Fill", "Filter",
    "FloatAccelerator", "Fog", "Fog2", "FontStyle", "Formant", "FrequencyModulator", "Function",
    "FuseSurface", "GenPoly", "GestureGroup", "Grid", "Group", "GroupBuild", "Hair", "HAnimDisplacer",
    "HAnimHumanoid", "HAnimJoint", "HAnimSegment", "HAnimSite", "Harmonic", "HarmonicPatch", "ImageTexture",
    "IndexedFaceSet", "IndexedLineSet", "IndexedTriangleSet", "Inline", "IntegerSequencer", "IntegerTrigger",
    "JoinCloseVertex", "JoinVertex", "Larynx", "Lock", "LOD", "LowPass", "Material", "MemberFunction", "Mesh",
    "MidiFormant", "MirrorEdit", "MirrorGroup", "Mobility", "ModelMorpher", "ModelSequence",
    "MonoColorEffect", "Morpher", "MorphPart", "Movie", "MovieTexture", "MultiFormant", "MultiUser",
    "NavigationInfo", "NikInterpolator", "NoOutputGroup", "Normal", "NormalInterpolator", "NurbsLathe",
    "NurbsLine", "NurbsSurface", "NurbsTrack", "OpenNetFile", "OrientationInterpolator", "Oscillator",
    "Palette", "PasteOptions", "Phrase", "PixelTexture", "Place", "PlaceTexture", "PlaneSensor", "PointLight",
    "PointSet", "Polyline2D", "Polymap", "PolyToNurbs", "PosAccelerator", "PosCompensator",
    "PositionInterpolator", "PovFog", "PovLight", "ProjectOntoTri", "ProtoBody", "ProtoDeclare",
    "ProximitySensor", "RadialTug", "RectangleBuild", "RelateMorpher", "RingBuild", "RobotSave",
    "RotAccelerator", "RotFilter", "RotMult", "Sample", "ScalarInterpolator", "SCGroupBuild", "Script",
    "Settings", "Shape", "SimulSineTug", "SineTug", "Sound", "Sphere", "SphereSensor", "SplitTri",
    "SpotLight", "StaticGroup", "Strand", "Subdivision", "SurfaceGenerator", "SurfaceTransform",
    "SwapTriDivide", "Switch", "TapeMeasure", "Text", "TextureCoordinate", "TextureEffect",
    "TextureTransform", "TimelineFilter", "TimeSensor", "TimeTrigger", "TorusBuild", "TouchSensor", "Track",
    "TransferBCyl", "TransferOwnership", "TransferVertex", "Transform", "TransformCP", "Video", "Viewpoint",
    "VisibilitySensor", "WaveToPoly", "WorldInfo",
    // The global script variables.
    "G_S_Bool", "G_S_Color", "G_S_Float", "G_S_Image", "G_S_Int32", "G_S_Rotation", "G_S_String", "G_S_Time",
    "G_S_Vec2f", "G_S_Vec3f", "G_M_Bool", "G_M_Color", "G_M_Float", "G_M_Image", "G_M_Int32", "G_M_Node",
    "G_M_Rotation", "G_M_String", "G_M_Time", "G_M_Vec2f", "G_M_Vec3f"};

constexpr NodeWord specialWords[] = {
    {"PROTO", "ProtoDeclare", Role::proto},
    {"*PROTO", "ProtoInterface", Role::builtInInterface},
    {"NULL", "", Role::null},
    {"Quiltex", "Quiltex", Role::model},
    {"SCompileParts", "Quiltex", Role::model},
    {"Part", "Part", Role::modelPart},
    {"PartJoiner", "Part", Role::modelPart},
    {"StaticPart", "Part", Role::modelPart},
    {"ImmediatePart", "ImmediatePart", Role::modelPart},
    {"VertexBank", "Morpher", Role::modelPart},
    {"Scene", "Scene", Role::scene},
    {"ColorPatch", "NurbsPatch", Role::patch},
    {"NurbsPatch", "NurbsPatch", Role::patch},
    {"BooleanSequencer", "CameraSelector", Role::plain},
    {"Humanoid", "HAnimHumanoid", Role::plain},
    {"Joint", "HAnimJoint", Role::plain},
    {"Segment", "HAnimSegment", Role::plain},
    {"Site", "HAnimSite", Role::plain},
    {"Displacer", "HAnimDisplacer", Role::plain},
    {"Stem", "Stem", Role::stem},
    {"Stem2", "Stem", Role::plain},
    {"SphereBuild", "SphereBuild", Role::sphereBuild},
    {"TextureMapper", "TextureMapper", Role::textureMapper},
    {"AvatarSocket", "AvatarSocket", Role::plain},
    {"G_S_NodePtr", "G_NodePtr", Role::plain},
};

constexpr const char* scriptTypeWords[] = {
    "bool", "int", "float", "double", "void", "Color3f", "Rotation", "Vec2f", "Vec3f", "S_Bool", "S_Color3f",
    "S_Float", "S_Image", "S_Int", "S_NodePtr", "S_Rotation", "S_String", "S_Double", "S_Vec2f", "S_Vec3f",
    "M_Bool", "M_Color3f", "M_Double", "M_Float", "M_Image", "M_Int", "M_Int32", "M_Node", "M_Rotation",
    "M_String", "M_Vec2f", "M_Vec3f",
    // older spellings of S_Image, S_NodePtr and S_String
    "Image", "Node*", "String"};

using WordTable = std::unordered_map<std::string_view, NodeWord>;

// The words that open a node statement, and the ids of the built-in types by name (program
// wiring: built on first use from the fixed word lists and the built-in types, which no edit
// changes).
struct NodeWordTables {
  WordTable words;
  std::unordered_map<std::string, int> builtInIds;
  int idsBuiltFor = -1;
};
NodeWordTables g_nodeWordTables;

const WordTable& nodeWords() {
  WordTable& words = g_nodeWordTables.words;
  if (words.empty()) {
    for (const char* name : plainNames) words[name] = {name, name, Role::plain};
    for (const NodeWord& word : specialWords) words[word.word] = word;
    for (const char* word : scriptTypeWords) words[word] = {word, "", Role::scriptDeclaration};
  }
  return words;
}

// The type id of a built-in type name; the table follows the registry.
int builtInTypeId(const char* typeName) {
  auto& ids = g_nodeWordTables.builtInIds;
  if (g_nodeWordTables.idsBuiltFor != builtInTypeCount) {
    ids.clear();
    for (int i = 0; i < builtInTypeCount; ++i) ids.emplace(nodeTypeNames[unsigned(i)].text(), i);
    g_nodeWordTables.idsBuiltFor = builtInTypeCount;
  }
  auto found = ids.find(typeName);
  if (found == ids.end()) throw SceneReadError{String("no node type is registered as ") + typeName};
  return found->second;
}

// ---------------------------------------------------------------------------
// Nodes whose reading is in progress (for the nesting limit and USE)

// What a message calls the node: "a Shape node", "PROTO Leg".
String describeOpenNode(const Node* node) {
  if (auto* declaration = dynamic_cast<const ProtoDeclare*>(node))
    return String("PROTO ") + declaration->name;
  const int type = const_cast<Node*>(node)->typeId();
  if (type < 0 || type >= nodeTypeNames.count) return String("a node");
  return String("a ") + nodeTypeNames[unsigned(type)] + " node";
}

class NodeInProgress {
 public:
  NodeInProgress(Node* node, int start) : exceptionsAtStart_(std::uncaught_exceptions()) {
    if (int(context_.nodesInProgress.size()) >= maxNodeNesting)
      throw SceneReadError{String("nodes are nested too deeply")};
    // A fault met and handled before this node began is over.
    context_.unfinished = UnfinishedNode{};
    context_.nodesInProgress.push_back({node, start});
  }
  // The innermost node a failed read leaves unfinished is the first one unwound.
  ~NodeInProgress() {
    if (std::uncaught_exceptions() > exceptionsAtStart_ && !context_.unfinished.found) {
      const OpenNode& open = context_.nodesInProgress.back();
      context_.unfinished = {true, describeOpenNode(open.node), open.start};
    }
    context_.nodesInProgress.pop_back();
  }
  NodeInProgress(const NodeInProgress&) = delete;
  NodeInProgress& operator=(const NodeInProgress&) = delete;

 private:
  ReaderContext& context_ = reader();
  int exceptionsAtStart_;
};

bool isInProgress(const Node* node) {
  for (const OpenNode& open : reader().nodesInProgress)
    if (open.node == node) return true;
  return false;
}

// ---------------------------------------------------------------------------
// Fields by name, for the defaults of older files

double versionBeingRead() {
  return reader().version();
}

template <class T>
void setIfDeclared(Node* node, const char* name, const T& value) {
  if (auto* field = typedField<T, Single>(node, name)) field->value = value;
}

// Told by type id, not by name: a look-up by name for every node read would cost a large read a
// cache miss each time, as its nodes push the name table out of the caches.
bool isType(const Node* node, NodeTypeId type) {
  return node && node->typeId() == int(type);
}

void applyDefaultsBeforeBody(Node* node, Role role) {
  double v = versionBeingRead();
  switch (role) {
    case Role::patch:
      if (v < 2.1725) setIfDeclared(node, "dim", Vec2<float>{2, 2});
      break;
    case Role::sphereBuild:
      if (v < 2.1605) setIfDeclared(node, "yCentred", false);
      break;
    case Role::stem:
      if (v < 2.1225)
        if (auto* staves = typedField<int, Multiple>(node, "staves")) staves->value = M_<int>{8};
      if (v < 2.1275) setIfDeclared(node, "add", false);
      if (v < 2.1725) setIfDeclared(node, "uWrap", true);
      break;
    case Role::textureMapper:
      if (v < 2.1295) setIfDeclared(node, "autoSize3d", true);
      break;
    case Role::model:
      // The model class starts with bnspe off, whatever its declaration says.
      setIfDeclared(node, "bnspe", v == 0 || v >= 2.173);
      break;
    default:
      break;
  }
}

void fixStem(Node* stem, double v) {
  auto* mappers = typedField<Ptr<Node>, Multiple>(stem, "textureMapper");
  auto* slide = typedField<Vec2<float>, Single>(stem, "slide");
  if (v < 2.1295 && mappers && slide && mappers->value.count > 0 && !(slide->value == Vec2<float>{0, 0})) {
    Node* mapper = mappers->value[0];
    auto* position = typedField<Vec3<float>, Single>(mapper, "position3d");
    if (isType(mapper, NodeTypeId::TextureMapper) && position) {
      setIfDeclared(mapper, "autoSize3d", false);
      position->value.x += slide->value.x;
      position->value.y += slide->value.y;
    }
  }
  auto* source = typedField<Ptr<Node>, Multiple>(stem, "source");
  if (v < 2.1635 && source && source->value.count > 0) setIfDeclared(stem, "store", true);
}

void fixLathe(Node* lathe, double v) {
  auto* points = typedField<Vec2<float>, Multiple>(lathe, "point");
  if (v >= 2.1615 || !points) return;
  const M_<Vec2<float>>& list = points->value;
  setIfDeclared(lathe, "beginSP", list[0].x == 0);
  setIfDeclared(lathe, "endSP", list[unsigned(list.count - 1)].x == 0);
}

void fixPatch(Node* patch) {
  auto* scale = typedField<Vec3<float>, Single>(patch, "scale");
  auto* rotation = typedField<Rotation, Single>(patch, "rotation");
  auto* translation = typedField<Vec3<float>, Single>(patch, "translation");
  auto* points = typedField<Vec3<float>, Multiple>(patch, "point");
  auto* weights = typedField<float, Multiple>(patch, "weight");
  if (!scale || !rotation || !translation || !points || !weights) return;
  const Vec3<float> one{1, 1, 1};
  const Vec3<float> zero{0, 0, 0};
  if (scale->value == one && rotation->value == Rotation{} && translation->value == zero) return;
  if (weights->value.count < points->value.count) throw static_cast<Field*>(weights);
  bakePatchTransform(points->value, weights->value, scale->value, rotation->value, translation->value);
  scale->value = one;
  rotation->value = Rotation{};
  translation->value = zero;
}

// A patch's text holds its design points (the writer swaps them in for the weighted ones); memory
// holds them weighted. A point of weight 0 has no design point: its text value is kept as it stands,
// as the patch's own regeneration keeps it.
void weightReadPatchPoints(Node* patch) {
  auto* points = typedField<Vec3<float>, Multiple>(patch, "point");
  auto* weights = typedField<float, Multiple>(patch, "weight");
  if (!points || !weights) return;
  const int n = std::min(points->value.count, weights->value.count);
  for (int i = 0; i < n; ++i) {
    const float w = weights->value.data[i];
    Vec3<float>& point = points->value.data[i];
    if (w != 0.0f) point = Vec3<float>{point.x * w, point.y * w, point.z * w};
  }
}

void applyFixUpsAfterBody(Node* node) {
  double v = versionBeingRead();
  if (isType(node, NodeTypeId::Stem)) return fixStem(node, v);
  if (isType(node, NodeTypeId::NurbsLathe)) return fixLathe(node, v);
  // Lines and strands take their read points as design points in their first update.
  for (NodeTypeId gridType : {NodeTypeId::NurbsPatch, NodeTypeId::ColorPatch, NodeTypeId::Lock})
    if (isType(node, gridType)) weightReadPatchPoints(node);
  for (NodeTypeId patchType : {NodeTypeId::NurbsPatch, NodeTypeId::ColorPatch, NodeTypeId::NurbsLine, NodeTypeId::Lock,
                               NodeTypeId::Strand})
    if (isType(node, patchType)) return fixPatch(node);
}

}  // namespace

namespace {

void takeCollapseDirective(Node* node) {
  if (!g_collapseNextNode) return;
  node->collapsed = 1;
  g_collapseNextNode = false;
}

ProtoDeclare* readProtoDeclaration(const String& text, int& pos) {
  const int start = pos;
  Ptr<ProtoDeclare> declaration = new ProtoDeclare();
  declaration->protoInterface.value = new ProtoInterface();
  declaration->protoBody.value = new ProtoBody();
  takeCollapseDirective(declaration);
  // A PROTO body holds node statements, PROTOs among them: it counts against
  // the one nesting limit of the reader like any node.
  NodeInProgress inProgress(declaration, start);
  reader().currentProtoDeclare = declaration;
  skipSceneWhitespace(text, pos);
  declaration->name = readSceneWord(text, pos);
  if (declaration->name.length() == 0) throw SceneReadError{String("a PROTO has no name")};
  skipSceneWhitespace(text, pos);
  declaration->readBody(text, pos);
  registerProtoType(declaration);  // g_protoDeclares now holds it
  return declaration;
}

// "*PROTO": the interface of a built-in type, with its default containerField.
Node* readBuiltInInterface(const String& text, int& pos) {
  Ptr<ProtoInterface> interface = new ProtoInterface();
  NodeInProgress inProgress(interface.get(), pos);
  skipSceneWhitespace(text, pos);
  readSceneWord(text, pos);
  skipSceneWhitespace(text, pos);
  if (pos >= text.length()) throwText(text);
  if (text.text()[pos] == '[') {
    defaultContainerFields.append(String());
  } else {
    defaultContainerFields.append(readSceneWord(text, pos));
    skipSceneWhitespace(text, pos);
  }
  readProtoInterfaceBody(*interface, text, pos);
  if (pos >= text.length() || text.text()[pos] != '{') throw static_cast<Node*>(interface);
  ++pos;
  skipSceneWhitespace(text, pos);
  if (pos >= text.length()) throwText(text);
  ++pos;
  // The caller takes its reference; the DEF table holds this one meanwhile.
  rememberReadNode(interface.get());
  return interface;
}

// The word at pos up to the first keyword delimiter.
std::string_view wordAt(const String& text, int pos) {
  int end = pos;
  int n = text.length();
  while (end < n && !isKeywordDelimiter(static_cast<unsigned char>(text.text()[end]))) ++end;
  return std::string_view(text.text() + pos, size_t(end - pos));
}

bool isLocalProtoType(int id);

// The PROTO types of the files read, by name, kept in step with the type
// table: the table only grows by appending a type (after a look-up of its name)
// and is otherwise cut back to a shorter prefix, so the index adds what was
// appended since it last looked and starts again when the table was cut.
class ProtoTypeIndex {
 public:
  // The last type of that name after the built-in ones (the one the latest read declared); -1
  // when none.
  int find(const String& name) {
    catchUp();
    auto found = ids_.find(name.text());
    if (found == ids_.end()) return -1;
    const int id = found->second;
    return id < nodeTypeNames.count && nodeTypeNames[unsigned(id)].equals(name) ? id : -1;
  }

 private:
  void catchUp() {
    if (nodeTypeNames.count < indexed_ || indexed_ < builtInTypeCount || cuts_ != nodeTypeTableCuts()) {
      ids_.clear();
      indexed_ = builtInTypeCount;
      cuts_ = nodeTypeTableCuts();
    }
    for (; indexed_ < nodeTypeNames.count; ++indexed_)
      if (!isLocalProtoType(indexed_)) ids_[nodeTypeNames[unsigned(indexed_)].text()] = indexed_;
  }

  std::unordered_map<std::string, int> ids_;
  int indexed_ = 0;
  int cuts_ = 0;
};

// PROTOs declared inside a PROTO body are types of that body alone: each body being read has a
// scope of the names declared in it, and a name is looked up from the innermost body outwards
// before the file's own types. Their types stay in the type table (their instances need ids) but
// are marked local, by id and name, so that the file-wide index passes them over. So are the
// types an Inline's file declares.
// The PROTO types of the files read beside the type table (editor state: a reset cuts the table
// back to the built-in types, and these start again with it): the local types, and the index of
// the file-wide ones.
struct ProtoTypeNames {
  std::unordered_map<int, String> localProtoTypes;
  ProtoTypeIndex fileTypes;
};
ProtoTypeNames g_protoTypeNames;
EDITOR_STATE(g_protoTypeNames)

bool isLocalProtoType(int id) {
  auto found = g_protoTypeNames.localProtoTypes.find(id);
  return found != g_protoTypeNames.localProtoTypes.end() && found->second.equals(nodeTypeNames[unsigned(id)]);
}

// A type id of the read's own table that may have outlived the type it named (the table is cut
// back after a failed read) is not taken.
int protoTypeOfRead(const String& name) {
  const int* found = reader().protoTypesOfRead.find(name.text());
  if (!found) return -1;
  const int id = *found;
  return id < nodeTypeNames.count && nodeTypeNames[unsigned(id)].equals(name) ? id : -1;
}

int fileProtoTypeId(const String& name) {
  const auto& scopes = reader().protoBodyScopes;
  for (auto scope = scopes.rbegin(); scope != scopes.rend(); ++scope) {
    auto found = scope->find(name.text());
    if (found != scope->end()) return found->second;
  }
  const int own = protoTypeOfRead(name);
  if (own >= 0) return own;
  return g_protoTypeNames.fileTypes.find(name);
}

}  // namespace

// ---------------------------------------------------------------------------

void resetReaderState() {
  // The nodes read and written are let go: they belong to what was read or written.
  releaseNodeList(reader().nodesRead);
  reader() = ReaderContext{};
  forgetWrittenNames();
}

UnfinishedNode unfinishedNode() {
  return reader().unfinished;
}

Ptr<Node> lookupDefNode(const String& text, int& pos) {
  skipSceneWhitespace(text, pos);
  String name = readIdName(text, pos);
  // Unnamed nodes are not found by an empty name: the text there is no name.
  if (name.length() == 0) throw 0;
  Node* const* found = reader().defNames.find(name.text());
  // Thrown at the end of the name, so that the message names it and its line.
  if (!found || !*found) throw 0;
  skipSceneWhitespace(text, pos);
  return *found;
}

void rememberReadNode(Node* node) {
  ReaderContext& context = reader();
  context.nodesRead.append(node);
  if (!node || node->name.length() == 0) return;
  Node*& holder = context.defNames.entry(node->name.text());
  if (!context.bodyDefinitionMarks.empty()) context.namesBeforeBodyDefinitions.emplace_back(node->name.text(), holder);
  holder = node;
}

Node* readNode(const String& text, int& pos) {
  skipHashCommentLines(text, pos);
  const int statementStart = pos;
  String defName;
  if (pos + 3 > text.length()) throwText(text);
  if (std::memcmp(text.text() + pos, "DEF", 3) == 0) {
    skipToTokenEnd(text, pos);
    skipSceneWhitespace(text, pos);
    defName = readIdName(text, pos);
    reader().defNames.prefetch(defName.text());
    skipSceneWhitespace(text, pos);
  }
  if (acceptKeyword(text, pos, "USE")) {
    Ptr<Node> used = lookupDefNode(text, pos);
    if (isInProgress(used))
      throw SceneReadError{String("USE ") + used->name + " stands inside the node it names"};
    return used;
  }
  if (pos >= text.length()) throwText(text);

  std::string_view word = wordAt(text, pos);
  auto found = nodeWords().find(word);
  Node* node = nullptr;
  Role role = Role::plain;
  if (found == nodeWords().end()) {
    String name = readSceneWord(text, pos);
    int typeId = fileProtoTypeId(name);
    if (typeId < 0) {
      appendDebugLog(name + " unknown node!!!!");
      throw 0;
    }
    node = new ProtoInstance(typeId);
  } else {
    const NodeWord& entry = found->second;
    role = entry.role;
    const int wordStart = pos;
    pos += int(word.size());
    switch (role) {
      case Role::null:
        return nullptr;
      case Role::proto:
        return readProtoDeclaration(text, pos);
      case Role::builtInInterface:
        return readBuiltInInterface(text, pos);
      case Role::scriptDeclaration:
        return readScriptDeclaration(text.substring(wordStart, unsigned(word.size())), text, pos);
      default:
        node = newNodeOfType(builtInTypeId(entry.typeName));
        if (node->typeId() == int(NodeTypeId::Inline)) reader().inlineRead = true;
        break;
    }
  }

  node->name = defName;
  rememberReadNode(node);
  // Counted once the DEF table holds the node, so that a read stopped here frees it.
  countNodeMadeForRead();
  takeCollapseDirective(node);
  if (role == Role::scene) reader().sceneBeingRead = static_cast<Scene*>(node);
  if (role == Role::model) reader().currentModel = node;
  applyDefaultsBeforeBody(node, role);
  {
    NodeInProgress inProgress(node, statementStart);
    readNodeBody(node, text, pos);
  }
  applyFixUpsAfterBody(node);
  return node;
}

void readNodeBody(Node* node, const String& text, int& pos) {
  skipHashCommentLines(text, pos);
  if (pos >= text.length()) throwText(text);
  if (text.text()[pos] != '{') throw node;
  ++pos;
  skipSceneWhitespace(text, pos);
  if (isType(node, NodeTypeId::Function) || isType(node, NodeTypeId::MemberFunction)) {
    if (pos < text.length() && text.text()[pos] != '}') {
      readFunctionCode(node, text, pos);
      skipHashCommentLines(text, pos);
      return;
    }
  }
  for (;;) {
    if (pos >= text.length()) throwText(text);
    if (text.text()[pos] == '}') {
      ++pos;
      skipHashCommentLines(text, pos);
      return;
    }
    slideTextWindow(text, pos);
    long long before = textOffset(text, pos);
    node->readBody(text, pos);
    skipSceneWhitespace(text, pos);
    // A body reader returns on its '}'; if it stopped anywhere else without
    // moving, the text cannot be read further.
    if (textOffset(text, pos) == before) throw node;
  }
}

void bakePatchTransform(M_<Vec3<float>>& points, const M_<float>& weights, const Vec3<float>& scale,
                        const Rotation& rotation, const Vec3<float>& translation) {
  Matrix transform;
  transform.setTransform(translation, rotation, scale);
  for (int i = points.count - 1; i >= 0; --i) {
    Vec3<float>& point = points[unsigned(i)];
    float w = weights[unsigned(i)];
    Vec3<float> design{point.x / w, point.y / w, point.z / w};
    Vec3<float> moved;
    Matrix::transformPoint(moved, transform, design.x, design.y, design.z);
    point = Vec3<float>{moved.x * w, moved.y * w, moved.z * w};
  }
}

bool protoInScopeOfRead(const String& name) {
  return fileProtoTypeId(name) >= 0;
}

bool declaresFileProtoType(const String& name) {
  if (protoTypeOfRead(name) >= 0) return false;
  const int id = nodeTypeNames.count;
  reader().protoTypesOfRead.entry(name.text()) = id;
  if (reader().insideAnotherFile)
    g_protoTypeNames.localProtoTypes[id] = name;
  else
    g_protoTypeNames.localProtoTypes.erase(id);
  return true;
}

ProtoBodyScope::ProtoBodyScope() {
  ReaderContext& context = reader();
  context.protoBodyScopes.emplace_back();
  context.bodyDefinitionMarks.push_back(context.namesBeforeBodyDefinitions.size());
}

ProtoBodyScope::~ProtoBodyScope() {
  ReaderContext& context = reader();
  if (!context.protoBodyScopes.empty()) context.protoBodyScopes.pop_back();
  if (context.bodyDefinitionMarks.empty()) return;  // the reader state was reset meanwhile
  auto& undo = context.namesBeforeBodyDefinitions;
  const size_t mark = context.bodyDefinitionMarks.back();
  context.bodyDefinitionMarks.pop_back();
  for (; undo.size() > mark; undo.pop_back()) {
    auto& [name, before] = undo.back();
    context.defNames.entry(name) = before;
  }
}

bool declaresLocalProtoType(const String& name, int& typeId) {
  if (reader().protoBodyScopes.empty()) return false;
  auto& scope = reader().protoBodyScopes.back();
  auto found = scope.find(name.text());
  if (found != scope.end()) {
    typeId = -1;  // the body has one of that name already: the first stands
    return true;
  }
  typeId = nodeTypeNames.count;
  scope.emplace(name.text(), typeId);
  g_protoTypeNames.localProtoTypes[typeId] = name;
  return true;
}
