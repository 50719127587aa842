#include "anim/track_creation.h"

#include <string>
#include <unordered_set>

#include "anim/anim.h"
#include "anim/pos_compensator.h"
#include "anim/tracks.h"
#include "core/debug_log.h"
#include "core/field_by_name.h"
#include "core/global_lists.h"
#include "core/node_type_declaration.h"
#include "core/node_type_ids.h"
#include "core/node_type_registry.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "nodes/cp_morpher.h"
#include "nodes/function.h"
#include "nodes/interpolators.h"
#include "nodes/sensors.h"
#include "script/event_handlers.h"
#include "script/scene_scripts.h"
#include "script/words.h"

namespace {

constexpr const char* kInfixes[kTrackKindCount] = {"_M_", "_PC_", "_NIK_", "_O_", "_R_", "_P_",  "_T_",
                                                   "_A_", "_U_",  "_F_",   "_L_", "_Z_", "_FA_", "_FB_"};

String fieldNameOf(Node& node, int field) {
  M_<Properties>& declarations = node.properties();
  if (field < 0 || field >= declarations.count) throw &declarations;
  return declarations[unsigned(field)].name;
}

int fieldIndexOf(Node& node, const Field* field) {
  for (int i = 0; i < node.fieldCount(); ++i)
    if (node.field(i) == field) return i;
  return -1;
}

// One statement before the body's closing brace; the function is written from its text until the
// scripts compile again.
void appendLine(Function& function, const String& statement) {
  const String text = functionTextAsItStands(function);
  int close = text.length() - 1;
  while (close >= 0 && text.text()[close] != '}') --close;
  if (close < 0) throw &function;
  String body = text.substring(0, unsigned(close));
  if (body.length() && body.text()[body.length() - 1] != '\n') body += "\n";
  function.definition = body + statement + ";\n" + text.substring(close);
  function.clearCompiled();
}

String field(Node& node, int index) {
  return node.name + "." + fieldNameOf(node, index);
}

void appendCallLine(Function& function, Node& track, const char* call, Node& target) {
  appendLine(function, track.name + "." + call + "(v, " + target.name + ")");
}

std::unordered_set<std::string> rowNames() {
  std::unordered_set<std::string> used;
  for (const SceneTreeListItem& row : sceneTreeRows)
    if (row.node) used.insert(row.node->name.text());
  return used;
}

// The name itself when no scene-tree row uses it, else with the first of the digits 0, 1, 2, ...
// that makes it unused.
String uniqueAmongRows(const String& name, const std::unordered_set<std::string>& used) {
  if (!used.count(name.text())) return name;
  for (int n = 0;; ++n) {
    String numbered = name;
    numbered.appendInt(n);
    if (!used.count(numbered.text())) return numbered;
  }
}

// An unnamed node gets its type's name and the first number from 1 that no row uses.
void nameIfUnnamed(Node& node, const std::unordered_set<std::string>& used) {
  if (node.name.length()) return;
  for (int n = 1;; ++n) {
    String name = nodeTypeNames[unsigned(node.typeId())];
    name.appendInt(n);
    if (!used.count(name.text())) {
      node.name = name;
      return;
    }
  }
}

bool drivesFields(const Node& track) {
  return dynamic_cast<const OrientationInterpolator*>(&track) ||
         dynamic_cast<const PositionInterpolator*>(&track) || dynamic_cast<const ScalarInterpolator*>(&track);
}

// The class's binding lines; false when the class binds nothing to this target.
bool writeBindingLines(Function& function, Node& target, int fieldIndex, Node& track) {
  if (drivesFields(track)) {
    appendFractionLine(function, track, fieldIndexOf(track, findFieldByName(&track, "set_fraction")));
    appendAssignmentLine(function, target, fieldIndex, track,
                         fieldIndexOf(track, findFieldByName(&track, "value_changed")));
  } else if (auto* selector = dynamic_cast<CameraSelector*>(&track)) {
    appendFractionLine(function, track, fieldIndexOf(*selector, &selector->set_fraction));
  } else if (dynamic_cast<CPMorpher*>(&track)) {
    if (!asPart(&target)) return false;
    appendMorphLine(function, track, target);
  } else if (dynamic_cast<PosCompensator*>(&track)) {
    if (!asPart(&target)) return false;
    appendCompLine(function, track, target);
  } else if (track.typeId() == int(NodeTypeId::NikInterpolator)) {
    appendCalcLine(function, track, target);
  } else {
    return false;
  }
  return true;
}

bool listsNode(const M_<Ptr<Node>>& list, const Node* node) {
  for (const Ptr<Node>& listed : list)
    if (listed.get() == node) return true;
  return false;
}

template <class Track>
Ptr<Node> addTrack(Anim& anim, Node& target, int field, int kind) {
  Ptr<Node> track = new Track();
  return bindTrack(anim, target, field, *track, kind) ? track : Ptr<Node>();
}

}  // namespace

const char* trackKindInfix(int kind) {
  return kind >= 0 && kind < kTrackKindCount ? kInfixes[kind] : "_";
}

void appendFractionLine(Function& function, Node& track, int fieldIndex) {
  appendLine(function, field(track, fieldIndex) + " = v");
}

void appendAssignmentLine(Function& function, Node& a, int fieldOfA, Node& b, int fieldOfB) {
  appendLine(function, field(a, fieldOfA) + " = " + field(b, fieldOfB));
}

void appendMorphLine(Function& function, Node& track, Node& target) {
  appendCallLine(function, track, "morph", target);
}

void appendCalcLine(Function& function, Node& track, Node& target) {
  appendCallLine(function, track, "calc", target);
}

void appendCompLine(Function& function, Node& track, Node& target) {
  appendCallLine(function, track, "comp", target);
}

Function& onFrameFunction(Anim& anim) {
  if (auto* function = dynamic_cast<MemberFunction*>(anim.onFrame.value.get())) return *function;
  Ptr<MemberFunction> function = new MemberFunction();
  function->definition = "void onFrame(float v){\n}";
  anim.onFrame.set(function);
  bindEventHandler(*function, "onFrame");  // also without the editor's hooks
  return *function;
}

bool bindTrack(Anim& anim, Node& target, int fieldIndex, Node& track, int kind) {
  std::unordered_set<std::string> used = rowNames();
  nameIfUnnamed(anim, used);
  used.insert(anim.name.text());
  nameIfUnnamed(target, used);
  used.insert(target.name.text());
  const String previousName = track.name;
  track.name = uniqueAmongRows(target.name + trackKindInfix(kind) + anim.name, used);
  if (!writeBindingLines(onFrameFunction(anim), target, fieldIndex, track)) {
    track.name = previousName;
    return false;
  }
  anim.children.value.append(&track);
  rebuildScripts();
  return true;
}

Ptr<Node> addOrientationTrack(Anim& anim, Node& target, int field, int kind) {
  return addTrack<OrientationInterpolator>(anim, target, field, kind);
}

Ptr<Node> addPositionTrack(Anim& anim, Node& target, int field, int kind) {
  return addTrack<PositionInterpolator>(anim, target, field, kind);
}

Ptr<Node> addScalarTrack(Anim& anim, Node& target, int field, int kind) {
  return addTrack<ScalarInterpolator>(anim, target, field, kind);
}

Ptr<Node> addCameraTrack(Anim& anim, Node& target, int field) {
  return addTrack<CameraSelector>(anim, target, field, kCameraTrack);
}

Ptr<Node> addCompensationTrack(Anim& anim, Node& part) {
  return addTrack<PosCompensator>(anim, part, 0, kCompensationTrack);
}

Ptr<Node> addMorphLine(Anim& anim, Node& part, Node& morpher) {
  return bindTrack(anim, part, 0, morpher, kMorphTrack) ? Ptr<Node>(&morpher) : Ptr<Node>();
}

void routesToLines(Node& node, Function& function) {
  for (int i = 0; i < node.fieldCount(); ++i) {
    Field& source = *node.field(i);
    const M_<S_Route> routes = *source.routes();
    while (source.routes()->count) source.removeRouteRecord(source.routes()->count - 1);
    for (const S_Route& route : routes) {
      Node& target = *route.targetNode;
      appendAssignmentLine(function, target, fieldIndexOf(target, route.targetField), node, i);
      routesToLines(target, function);
    }
  }
}

Ptr<Anim> convertTimeSensorToAnim(TimeSensor& sensor) {
  Ptr<Anim> anim = new Anim();
  anim->name = sensor.name;
  Function& function = onFrameFunction(*anim);
  anim->period.value = sensor.cycleInterval.value;
  anim->loop.value = sensor.loop.value;
  anim->play.value = sensor.enabled.value;
  anim->children.value = sensor.children.value;
  const M_<S_Route> routes = *sensor.fraction_changed.routes();
  while (sensor.fraction_changed.routes()->count)
    sensor.fraction_changed.removeRouteRecord(sensor.fraction_changed.routes()->count - 1);
  for (const S_Route& route : routes) {
    Node& target = *route.targetNode;
    appendFractionLine(function, target, fieldIndexOf(target, route.targetField));
    if (!listsNode(anim->children.value, &target)) anim->children.value.append(&target);
    routesToLines(target, function);
  }
  return anim;
}

Ptr<Node> addMorphTrack(Art& part, Anim& anim) {
  if (!part.show) return Ptr<Node>();
  Ptr<Node> morpher = new CPMorpher();
  return addMorphLine(anim, part, *morpher);
}

void bindOrientationTrackToPart(Function& function, Node& interpolator, Art& part) {
  appendFractionLine(function, interpolator,
                     fieldIndexOf(interpolator, findFieldByName(&interpolator, "set_fraction")));
  Field* target = part.ik.value ? static_cast<Field*>(&part.ikRot) : static_cast<Field*>(&part.rotation);
  appendAssignmentLine(function, part, fieldIndexOf(part, target), interpolator,
                       fieldIndexOf(interpolator, findFieldByName(&interpolator, "value_changed")));
}

void bindPositionTrackToPart(Function& function, Node& interpolator, Art& part) {
  appendFractionLine(function, interpolator,
                     fieldIndexOf(interpolator, findFieldByName(&interpolator, "set_fraction")));
  Field* target = part.ik.value ? static_cast<Field*>(&part.ikPos) : static_cast<Field*>(&part.translation);
  appendAssignmentLine(function, part, fieldIndexOf(part, target), interpolator,
                       fieldIndexOf(interpolator, findFieldByName(&interpolator, "value_changed")));
}

Art* findArtByName(const M_<Art*>& parts, const String& name) {
  for (int i = parts.count - 1; i >= 0; --i)
    if (parts.data[i] && parts.data[i]->name == name) return parts.data[i];
  return nullptr;
}

void retargetAvatarWords(std::vector<std::unique_ptr<Word>>& words, Quiltex& model, Node& proto) {
  for (auto word = words.rbegin(); word != words.rend(); ++word) {
    if ((*word)->kind() != int(WordKind::Field)) continue;
    auto& field = static_cast<W_Field&>(**word);
    if (field.node.get() != &proto) continue;
    if (field.fieldName == "P1") {
      if (model.flatParts.count < 2) {
        appendDebugLog(String("the avatar's P1 stays: its model has fewer than two parts"));
        continue;
      }
      field.node = model.flatParts[1u];
      field.fieldName = "translation";
      continue;
    }
    Field* declared = findFieldByName(&proto, field.fieldName.text());
    if (!declared || field.fieldName.length() <= 4) continue;
    Art* part = findArtByName(model.flatParts, field.fieldName.substring(4));
    if (!part) continue;
    const int type = declared->typeCode();
    if (type != SFRotation && type != SFVec3f) continue;
    field.node = part;
    field.fieldName = type == SFRotation ? "rotation" : "translation";
  }
}
