// An Anim in a VRML/X3D export's copy of the scene. A browser has no Anim: either the Anim travels as
// an instance of the PAnim PROTO whose slider drives its onFrame function in the export's Script, or
// (scriptAsRoutes) it becomes a TimeSensor whose fraction and the onFrame binding lines become
// ROUTEs.

#include <memory>
#include <vector>

#include "anim/anim.h"
#include "anim/track_bindings.h"
#include "core/debug_log.h"
#include "core/field_by_name.h"
#include "core/field_type_code.h"
#include "core/node_list_walk.h"
#include "nodes/cp_morpher.h"
#include "nodes/export_conversion.h"
#include "nodes/function.h"
#include "nodes/sensors.h"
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

void collectLines(const std::vector<std::unique_ptr<CodeLine>>& lines, std::vector<const CodeLine*>& out) {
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

void convertToClock(Anim& anim, M_<Ptr<Node>>& parentList, int& parentIndex) {
  M_<Ptr<Node>> replacement;
  if (Function* handler = onFrameHandler(anim)) {
    Ptr<TimeSensor> clock = new TimeSensor();
    clock->name = anim.name.length() ? anim.name : exportName(*clock, "t");
    clock->loop.value = anim.loop.value;
    clock->cycleInterval.value = anim.period.value;
    replacement.append(clock.get());
    for (const Ptr<Node>& child : anim.children.value)
      if (child && !dynamic_cast<CPMorpher*>(child.get())) replacement.append(child);
    std::vector<const CodeLine*> lines;
    collectLines(handler->lines, lines);
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) lineToRoute(*handler, **line, *clock);
  }
  if (g_exportConversion) g_exportConversion->keepAlive.append(&anim);
  parentList.replaceRange(1, parentIndex, replacement);
  parentIndex += replacement.count;
}

}  // namespace

void Anim::countNodes(M_<Ptr<Node>>& parentList, int& parentIndex, Node* context) {
  if (g_exportConversion && g_exportConversion->scriptAsRoutes)
    return convertToClock(*this, parentList, parentIndex);
  // As a PAnim: its slider, an output of the instance, runs onFrame in the export's Script.
  if (Function* handler = onFrameHandler(*this)) {
    slider.value = slider.value * speed.value;
    addExportHandlerField(*handler, SFFloat, &slider);
  }
  countNodesOfList(children.value, context);
  ++parentIndex;
}
