// The animation nodes in a VRML/X3D export's copy of the scene. A browser has no Anim: either the
// Anim travels as an instance of the PAnim PROTO whose slider drives its onFrame function in the
// export's Script, or (scriptAsRoutes) it becomes a TimeSensor whose fraction and the onFrame
// binding lines become ROUTEs. A ModelMorpher becomes the Shape of its first model and a
// CoordinateInterpolator per sequence whose keys are the points of the sequence's models.

#include <memory>
#include <vector>

#include "anim/anim.h"
#include "anim/model_morpher.h"
#include "anim/model_sequence.h"
#include "anim/track_bindings.h"
#include "core/debug_log.h"
#include "core/field_by_name.h"
#include "core/field_type_code.h"
#include "core/node_list_walk.h"
#include "nodes/cp_morpher.h"
#include "nodes/export_conversion.h"
#include "model/quiltex.h"
#include "nodes/function.h"
#include "nodes/geometry_data.h"
#include "nodes/indexed_geometry.h"
#include "nodes/interpolators.h"
#include "nodes/sensors.h"
#include "nodes/shape.h"
#include "sceneio/export_model.h"
#include "sceneio/export_vrml_x3d.h"
#include "sceneio/load_scene.h"
#include "sceneio/write_node.h"
#include "sceneio/write_parts.h"
#include "sceneio/write_state.h"
#include "script/node_references.h"
#include "script/words.h"

namespace {

Function* onFrameHandler(Anim& anim) {
  Node* node = anim.onFrame.value.get();
  return node && node->typeId() == int(NodeTypeId::MemberFunction) ? static_cast<Function*>(node) : nullptr;
}

bool wordIs(const Function& function, int index, WordKind kind) {
  return index >= 0 && index < int(function.words.size()) &&
         function.words[std::size_t(index)]->kind() == int(kind);
}

void collectLines(const std::vector<Ptr<CodeLine>>& lines, std::vector<const CodeLine*>& out) {
  for (const auto& line : lines) {
    out.push_back(line.get());
    collectLines(line->lines, out);
  }
}

// A ROUTE from the source field to the target field; fields of different types (a line the browser
// could not route) are logged and left out.
void addExportRoute(Node& from, Field* fromField, Node& to, Field* toField) {
  if (!fromField || !toField) return;
  try {
    fromField->addRouteRecord({&to, to.fieldIndex(toField), toField});
  } catch (const FieldTypeMismatch&) {
    appendDebugLog(String("the binding of ") + to.name + " to " + from.name +
                   " joins fields of different types and is left out of the export");
  }
}

Field* wordField(const W_Field& word) {
  return word.node ? findFieldByName(word.node.get(), word.fieldName.text()) : nullptr;
}

// One binding line of the clock's Anim as a ROUTE (or a displacer triple); other lines go.
void lineToRoute(const Function& function, const CodeLine& line, TimeSensor& clock) {
  const int first = line.firstWord;
  W_Field* call = nullptr;
  W_Node* target = nullptr;
  if (matchMorphCallLine(function, line, call, target)) {
    if (dynamic_cast<CPMorpher*>(call->node.get()) && target->node && g_exportConversion) {
      M_<Ptr<Node>>& triples = g_exportConversion->displacers;
      triples.append(&clock);
      triples.append(target->node);
      triples.append(call->node);
    }
    return;
  }
  W_Field* head = nullptr;
  if (line.endWord - first != 3 || !matchFieldAssignHead(function, line, head) || !head->node) return;
  if (wordIs(function, first + 2, WordKind::Field)) {
    auto& source = static_cast<W_Field&>(*function.words[std::size_t(first + 2)]);
    if (source.node) addExportRoute(*source.node, wordField(source), *head->node, wordField(*head));
  } else if (wordIs(function, first + 2, WordKind::Local)) {
    addExportRoute(clock, &clock.fraction_changed, *head->node, wordField(*head));
  }
}

// The clock that plays the Anim in a browser: its name, loop and period.
Ptr<TimeSensor> clockFor(Anim& anim) {
  Ptr<TimeSensor> clock = new TimeSensor();
  clock->name = anim.name.length() ? anim.name : exportName(*clock, "t");
  clock->loop.value = anim.loop.value;
  clock->cycleInterval.value = anim.period.value;
  return clock;
}

void replaceAnim(Anim& anim, M_<Ptr<Node>>& parentList, int& parentIndex, const M_<Ptr<Node>>& replacement) {
  if (g_exportConversion) g_exportConversion->keepAlive.append(&anim);
  parentList.replaceRange(1, parentIndex, replacement);
  parentIndex += replacement.count;
}

void convertToClock(Anim& anim, M_<Ptr<Node>>& parentList, int& parentIndex) {
  M_<Ptr<Node>> replacement;
  if (Function* handler = onFrameHandler(anim)) {
    Ptr<TimeSensor> clock = clockFor(anim);
    replacement.append(clock.get());
    for (const Ptr<Node>& child : anim.children.value)
      if (child && !dynamic_cast<CPMorpher*>(child.get())) replacement.append(child);
    std::vector<const CodeLine*> lines;
    collectLines(handler->lines, lines);
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) lineToRoute(*handler, **line, *clock);
  }
  replaceAnim(anim, parentList, parentIndex, replacement);
}

// A gesture of an avatar, when Anims travel as PAnim instances: a clock the avatar starts, whose
// fraction runs onFrame in the export's Script, followed by the Anim's converted children.
void convertToGestureClock(Anim& anim, M_<Ptr<Node>>& parentList, int& parentIndex, Node* context) {
  g_exportConversion->convertingGestures = false;  // Anims below are no gestures
  M_<Ptr<Node>> replacement;
  if (Function* handler = onFrameHandler(anim)) {
    Ptr<TimeSensor> clock = clockFor(anim);
    replacement.append(clock.get());
    addExportHandlerField(*handler, SFFloat, &clock->fraction_changed);
    countNodesOfList(anim.children.value, context);
    for (const Ptr<Node>& child : anim.children.value) replacement.append(child);
  }
  replaceAnim(anim, parentList, parentIndex, replacement);
}

}  // namespace

void Anim::countNodes(M_<Ptr<Node>>& parentList, int& parentIndex, Node* context) {
  if (g_exportConversion && g_exportConversion->scriptAsRoutes)
    return convertToClock(*this, parentList, parentIndex);
  if (g_exportConversion && g_exportConversion->convertingGestures)
    return convertToGestureClock(*this, parentList, parentIndex, context);
  // As a PAnim: its slider, an output of the instance, runs onFrame in the export's Script.
  if (Function* handler = onFrameHandler(*this)) {
    slider.value = slider.value * speed.value;
    addExportHandlerField(*handler, SFFloat, &slider);
  }
  countNodesOfList(children.value, context);
  ++parentIndex;
}

namespace {

// A model written as the export writes it, in classic text as plain shapes without normals (they
// would not follow the morph), and read back. What the write named is forgotten again: the copy is
// written later.
class ModelAsExportNodes {
 public:
  ModelAsExportNodes()
      : xml_(g_x3dXmlOutput), classic_(g_writingX3dClassic), normals_(g_genNormals), hAnim_(g_genHAnimNodes) {
    g_x3dXmlOutput = false;
    g_writingX3dClassic = false;
    g_genNormals = false;
    g_genHAnimNodes = false;
  }
  ~ModelAsExportNodes() {
    g_x3dXmlOutput = xml_;
    g_writingX3dClassic = classic_;
    g_genNormals = normals_;
    g_genHAnimNodes = hAnim_;
  }
  ModelAsExportNodes(const ModelAsExportNodes&) = delete;
  ModelAsExportNodes& operator=(const ModelAsExportNodes&) = delete;

  static Ptr<Scene> read(Quiltex& model) {
    prepareModelForExport(model);
    String text;
    writeModel(model, text, false);
    forgetWrittenNames();
    clearPendingRoutes();
    return parseSceneText(text);
  }

 private:
  bool xml_, classic_, normals_, hAnim_;
};

// The Coordinate of the last Shape of the nodes, or null.
Coordinate* shapeCoordinate(const M_<Ptr<Node>>& nodes) {
  auto* shape = nodes.count ? dynamic_cast<Shape*>(nodes.data[nodes.count - 1].get()) : nullptr;
  auto* geometry = shape ? dynamic_cast<VertexGeometry*>(shape->geometry.value.get()) : nullptr;
  return geometry ? dynamic_cast<Coordinate*>(geometry->coord.value.get()) : nullptr;
}

struct MorphExport {
  M_<Ptr<Node>> nodes;      // the first model's nodes, then one interpolator per sequence
  Coordinate* morphed = nullptr;  // the first model's points, which every interpolator sets
};

// One sequence: its models' points are its interpolator's keys. A model without a Shape, or with
// another point count than the sequence's first, leaves the sequence out with a log line.
void convertSequence(ModelSequence& sequence, MorphExport& out) {
  Ptr<CoordinateInterpolator> interpolator = new CoordinateInterpolator();
  interpolator->name = sequence.name;
  interpolator->key.value = sequence.key.value;
  int points = -1;
  int models = 0;
  for (const Ptr<Node>& node : sequence.model.value) {
    Quiltex* model = asModel(node.get());
    if (!model) continue;
    ++models;
    Ptr<Scene> read = ModelAsExportNodes::read(*model);
    Coordinate* coordinate = shapeCoordinate(read->children.value);
    if (!coordinate || (points >= 0 && coordinate->point.value.count != points)) {
      appendDebugLog(String("the model sequence ") + sequence.name + " is left out of the export: its models " +
                     "do not have the same points");
      return;
    }
    if (points < 0 && !out.morphed) {
      for (const Ptr<Node>& shown : read->children.value) out.nodes.append(shown);
      out.morphed = coordinate;
    }
    points = coordinate->point.value.count;
    for (const Vec3<float>& point : coordinate->point.value) interpolator->keyValue.value.append(point);
  }
  if (points < 0 || !out.morphed || out.morphed->point.value.count != points) return;
  if (models != sequence.key.value.count) {
    appendDebugLog(String("the model sequence ") + sequence.name +
                   " is left out of the export: it has not one key per model");
    return;
  }
  out.nodes.append(interpolator.get());
  addExportRoute(*interpolator, &interpolator->value_changed, *out.morphed, &out.morphed->point);
  retargetFieldWords(sequence, *interpolator, interpolator->set_fraction);
}

}  // namespace

void ModelMorpher::countNodes(M_<Ptr<Node>>& parentList, int& parentIndex, Node*) {
  MorphExport morph;
  {
    ModelAsExportNodes classicText;
    for (const Ptr<Node>& node : sequence.value)
      if (auto* modelSequence = dynamic_cast<ModelSequence*>(node.get())) convertSequence(*modelSequence, morph);
  }
  if (g_exportConversion) g_exportConversion->keepAlive.append(this);
  parentList.replaceRange(1, parentIndex, morph.nodes);
  parentIndex += morph.nodes.count;
}
