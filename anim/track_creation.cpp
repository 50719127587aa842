/*
 * Binds animation tracks to the nodes they drive by writing statements into the text of an Anim's
 * onFrame function. The add functions go through bindTrack, which names the track, has the lines
 * for its class appended, makes it a child and then rebuilds the scripts and the scene tree.
 * Routed clocks take another path: their routes are removed and rewritten as assignment and
 * fraction lines, and for an avatar's gestures the text is then trimmed and its field names
 * redirected to the model's parts. Those conversions do not rebuild anything themselves.
 */
#include "anim/track_creation.h"

#include <cctype>
#include <string>

#include "anim/anim.h"
#include "anim/pos_compensator.h"
#include "anim/tracks.h"
#include "core/debug_log.h"
#include "core/editor_hooks.h"
#include "core/field_by_name.h"
#include "core/global_lists.h"
#include "core/node_type_declaration.h"
#include "core/node_type_ids.h"
#include "core/node_type_registry.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "nodes/cp_morpher.h"
#include "nodes/export_conversion.h"
#include "nodes/function.h"
#include "nodes/interpolators.h"
#include "nodes/sensors.h"
#include "sceneio/node_naming.h"
#include "script/event_handlers.h"
#include "script/scene_scripts.h"
#include "script/words.h"

namespace {

// Indexed by TrackKind, so the order must follow the enum; a kind added there without an infix
// here would leave a null entry.
constexpr const char* kInfixes[kTrackKindCount] = {"_M_", "_PC_", "_NIK_", "_O_", "_R_", "_P_",  "_T_",
                                                   "_A_", "_U_",  "_F_",   "_L_", "_Z_", "_FA_", "_FB_"};

// Throws for an index outside the declarations. This is also where the -1 of fieldIndexOf ends up,
// so a field the node lacks stops the line from being written.
String fieldNameOf(Node& node, int field) {
  M_<Properties>& declarations = node.properties();
  if (field < 0 || field >= declarations.count) throw &declarations;
  return declarations[unsigned(field)].name;
}

// Compares addresses, so the field must be the node's own member and not an equal one of another
// node.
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
  // The text needs a closing brace to insert before; without one the function itself is thrown.
  if (close < 0) throw &function;
  String body = text.substring(0, unsigned(close));
  // Keeps each statement on a line of its own, which dropLastLine relies on. From "{\n}" the
  // statement "T.f = v" gives "{\nT.f = v;\n}".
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

bool drivesFields(const Node& track) {
  return dynamic_cast<const OrientationInterpolator*>(&track) ||
         dynamic_cast<const PositionInterpolator*>(&track) || dynamic_cast<const ScalarInterpolator*>(&track);
}

// The class's binding lines; false when the class binds nothing to this target.
bool writeBindingLines(Function& function, Node& target, int fieldIndex, Node& track) {
  // The fraction line goes first, so that when onFrame runs the track has the new fraction before
  // its value_changed is read.
  if (drivesFields(track)) {
    appendFractionLine(function, track, fieldIndexOf(track, findFieldByName(&track, "set_fraction")));
    appendAssignmentLine(function, target, fieldIndex, track,
                         fieldIndexOf(track, findFieldByName(&track, "value_changed")));
  } else if (auto* selector = dynamic_cast<CameraSelector*>(&track)) {
    // A selector gets the fraction line alone; the target and its field index play no part in it.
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

// The local Ptr holds the new track while bindTrack works; when the binding is refused the caller
// gets null and the track joins no Anim.
template <class Track>
Ptr<Node> addTrack(Anim& anim, Node& target, int field, int kind) {
  Ptr<Node> track = new Track();
  return bindTrack(anim, target, field, *track, kind) ? track : Ptr<Node>();
}

}  // namespace

// A kind out of range gives a plain "_", so a name can still be joined from it.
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
  // A value that is not a MemberFunction counts as none and is replaced below.
  if (auto* function = dynamic_cast<MemberFunction*>(anim.onFrame.value.get())) return *function;
  Ptr<MemberFunction> function = new MemberFunction();
  // The empty body already has the closing brace that appendLine looks for.
  function->definition = "void onFrame(float v){\n}";
  anim.onFrame.set(function);
  bindEventHandler(*function, "onFrame");  // also without the editor's hooks
  return *function;
}

bool bindTrack(Anim& anim, Node& target, int fieldIndex, Node& track, int kind) {
  // The lines refer to nodes by name, so the Anim, the target and the track must all have their
  // final names before any line is written.
  if (!anim.name.length()) nameNewNodeUniquely(anim);
  if (!target.name.length()) nameNewNodeUniquely(target);
  const String previousName = track.name;
  // Target "arm", kRotationTrack and Anim "walk" give "arm_R_walk", before it is made unique.
  track.name = target.name + trackKindInfix(kind) + anim.name;
  makeNodeNameUnique(track);
  if (!writeBindingLines(onFrameFunction(anim), target, fieldIndex, track)) {
    track.name = previousName;
    return false;
  }
  // The new lines name the track, so it joins the children before the scripts compile.
  anim.children.value.append(&track);
  rebuildScripts();
  // The scene tree lists the new track and the binding lines the compile made.
  rebuildSceneTree();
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
  // The field index 0 is only a filler: a comp line names the target node and no field. The same
  // holds for the morph line below.
  return addTrack<PosCompensator>(anim, part, 0, kCompensationTrack);
}

Ptr<Node> addMorphLine(Anim& anim, Node& part, Node& morpher) {
  return bindTrack(anim, part, 0, morpher, kMorphTrack) ? Ptr<Node>(&morpher) : Ptr<Node>();
}

// Works depth first: the line into a target is written before the lines that lead on from it, so
// values pass down the chain within one run. Routes A.f to B.g and B.h to C.k become "B.g = A.f;"
// and then "C.k = B.h;".
void routesToLines(Node& node, Function& function) {
  for (int i = 0; i < node.fieldCount(); ++i) {
    Field& source = *node.field(i);
    // The loop below works from this copy, because the records are removed from the field before
    // any target is followed.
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
    // Two routes to one target write two fraction lines but list it once. The second routesToLines
    // call then adds nothing, as the first took the target's routes out.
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

// Only writes the two lines: the interpolator must already have its name, and making it a child
// and compiling are left to the caller. The field is chosen from ik at the time of the call; the
// line does not follow a later change of ik.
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

namespace {

// The part and field of the model that the avatar proto's field stands for; null when the field keeps
// naming the proto.
Art* avatarFieldTarget(Quiltex& model, Node& proto, const String& fieldName, String& partField) {
  // Settled before the declaration is looked up, so "P1" works whether or not the proto declares
  // such a field.
  if (fieldName == "P1") {
    if (model.flatParts.count < 2) {
      appendDebugLog(String("the avatar's P1 stays: its model has fewer than two parts"));
      return nullptr;
    }
    partField = "translation";
    return model.flatParts[1u];
  }
  Field* declared = findFieldByName(&proto, fieldName.text());
  // A name of four characters or fewer has nothing left for a part's name. With "abc_elbow" the
  // part looked for is "elbow".
  if (!declared || fieldName.length() <= 4) return nullptr;
  Art* part = findArtByName(model.flatParts, fieldName.substring(4));
  const int type = declared->typeCode();
  if (!part || (type != SFRotation && type != SFVec3f)) return nullptr;
  partField = type == SFRotation ? "rotation" : "translation";
  return part;
}

bool isIdentifierChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The function's text with every "proto.field" that stands for a part of the model written as that
// part's field; the function compiles from it with the scene's next compile.
void retargetAvatarText(Function& function, Quiltex& model, Node& proto) {
  // With an empty name the prefix would be just "." and would match every field access in the
  // text.
  if (proto.name.length() == 0) return;
  const std::string text = functionTextAsItStands(function).text();
  const std::string prefix = std::string(proto.name.text()) + ".";
  std::string out;
  std::size_t at = 0;
  // With proto "Bob" and a second part "hip", "Bob.P1 = T.value_changed;" becomes "hip.translation
  // = T.value_changed;". Text between hits is copied as it is.
  for (std::size_t hit; (hit = text.find(prefix, at)) != std::string::npos;) {
    std::size_t end = hit + prefix.size();
    while (end < text.size() && isIdentifierChar(text[end])) ++end;
    out.append(text, at, hit - at);
    String partField;
    const String fieldName(text.substr(hit + prefix.size(), end - hit - prefix.size()).c_str());
    // A hit preceded by an identifier character is the tail of a longer name, such as "myBob.P1",
    // and is copied unchanged.
    Art* part = hit > 0 && isIdentifierChar(text[hit - 1]) ? nullptr
                                                           : avatarFieldTarget(model, proto, fieldName, partField);
    // An unnamed part cannot be written into the text, so the proto's field stays.
    if (part && part->name.length())
      out += std::string(part->name.text()) + "." + partField.text();
    else
      out.append(text, hit, end - hit);
    // Goes on after the whole field word, so replaced text is not searched again.
    at = end;
  }
  out.append(text, at, std::string::npos);
  function.definition = String(out.c_str());
  function.clearCompiled();
}

// Takes the last statement out of the function's text; a body without one stays as it is.
void dropLastLine(Function& function) {
  const String text = functionTextAsItStands(function);
  int close = text.length() - 1;
  while (close >= 0 && text.text()[close] != '}') --close;
  // Only newlines are skipped between the brace and the statement; unless a ';' comes next the
  // text is left alone. "{\nA.f = v;\nB.g = A.h;\n}" becomes "{\nA.f = v;\n}".
  int end = close - 1;
  while (end >= 0 && text.text()[end] == '\n') --end;
  if (end < 0 || text.text()[end] != ';') return;
  int start = end;
  while (start > 0 && text.text()[start - 1] != '\n' && text.text()[start - 1] != '{') --start;
  function.definition = text.substring(0, unsigned(start)) + text.substring(close);
  function.clearCompiled();
}

}  // namespace

// Matches the proto by node identity where retargetAvatarText goes by name, so an unnamed proto is
// handled here too.
void retargetAvatarWords(std::vector<std::unique_ptr<Word>>& words, Quiltex& model, Node& proto) {
  for (auto word = words.rbegin(); word != words.rend(); ++word) {
    if ((*word)->kind() != int(WordKind::Field)) continue;
    auto& field = static_cast<W_Field&>(**word);
    if (field.node.get() != &proto) continue;
    String partField;
    if (Art* part = avatarFieldTarget(model, proto, field.fieldName, partField)) {
      field.node = part;
      field.fieldName = partField;
    }
  }
}

void convertGestureTimeSensors(Quiltex& model, const M_<Ptr<Node>>& sensors, M_<Ptr<Node>>& gestures, Node& proto,
                               const M_<String>& names) {
  for (int i = 0; i < sensors.count; ++i) {
    auto* sensor = dynamic_cast<TimeSensor*>(sensors.data[i].get());
    if (!sensor) continue;
    Ptr<Anim> anim = convertTimeSensorToAnim(*sensor);
    // The index counts all entries of the list, including those passed over, so names must line up
    // with sensors. Without a name i the Anim keeps the clock's.
    if (i < names.count) anim->name = renameBlanksToUnderscores(names.data[i]);
    anim->collapsed = 1;
    Function& function = onFrameFunction(*anim);
    // Relies on the conversion writing lines and appending children in route order, so the clock's
    // last route must be the one to drop.
    dropLastLine(function);
    if (anim->children.value.count > 0) anim->children.value.resize(anim->children.value.count - 1);
    retargetAvatarText(function, model, proto);
    gestures.append(anim.get());
  }
}
