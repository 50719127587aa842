/*
 * Finds the morph calls in an Anim's onFrame script and edits the morphers they play.
 * forEachMorphLine hands the function to forEachFunctionMorphLine, which pairs each call with its
 * part through morphTarget; both editing functions work through that walk, so they skip the same
 * calls.
 */
#include "anim/morph_lines.h"

#include "anim/anim.h"
#include "core/control_point.h"
#include "core/global_lists.h"
#include "core/vertex_index.h"
#include "model/quiltex.h"
#include "nodes/cp_morpher.h"
#include "nodes/function.h"
#include "script/words.h"

namespace {

// The part a morph call names: the first node word after the call's own.
Art* morphTarget(const Function& function, std::size_t call) {
  // The first node word decides: if it is no part, the call has no target and later nodes are not
  // tried.
  for (std::size_t j = call + 1; j < function.words.size(); ++j)
    if (function.words[j]->kind() == int(WordKind::Node))
      return asPart(static_cast<W_Node&>(*function.words[j]).node.get());
  return nullptr;
}

}  // namespace

void forEachMorphLine(Anim& anim, const std::function<void(CPMorpher&, Art&)>& visit) {
  if (auto* function = dynamic_cast<Function*>(anim.onFrame.value.get()))
    forEachFunctionMorphLine(*function, visit);
}

void forEachFunctionMorphLine(Function& function, const std::function<void(CPMorpher&, Art&)>& visit) {
  for (std::size_t i = function.words.size(); i-- > 0;) {
    if (function.words[i]->kind() != int(WordKind::Field)) continue;
    auto& call = static_cast<W_Field&>(*function.words[i]);
    auto* morpher = dynamic_cast<CPMorpher*>(call.node.get());
    if (!morpher || !(call.fieldName == "morph")) continue;
    if (Art* part = morphTarget(function, i)) visit(*morpher, *part);
  }
}

void removeMorphPointIndex(Node& target, int pointIndex, Function& function) {
  forEachFunctionMorphLine(function, [&](CPMorpher& morpher, Art& part) {
    if (static_cast<Node*>(&part) != &target) return;
    // Runs backwards because removePoint closes the gap: the entries still to be checked keep
    // their place, and duplicates of the index go too.
    for (int j = morpher.cpIndex.value.count - 1; j >= 0; --j)
      if (morpher.cpIndex.value.data[j] == pointIndex) morpher.removePoint(j);
  });
}

void updateMorpherChannelsForSelection(Anim& anim) {
  Quiltex* lastModel = nullptr;
  forEachMorphLine(anim, [&](CPMorpher& morpher, Art& part) {
    if (part.model && part.model->animCP.value)
      morpher.removeSelectedControlPoints(part);
    else
      morpher.removeSelectedVertices(part);
    if (part.model) lastModel = part.model;
  });
  // Emptied only after the walk, because two morph lines may play on the same part and both need
  // the selection.
  selectedControlPoints.resize(0);
  selectedVertices.resize(0);
  if (lastModel) {
    lastModel->meshDirty = true;
    lastModel->morphPending = true;
  }
  if (!anim.play.value) anim.evaluateOnce = 1;
}
