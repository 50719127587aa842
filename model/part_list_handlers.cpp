// The set and append handlers of the node lists that hold parts and morphers: a model's skeleton,
// a part's child parts and a part's morphers. When the list changes, the model rebuilds its part
// list and matrices; parts that arrive from another model bring their colours along, so the
// triangles under them have their effect indices moved past the colours the receiving model has.

#include "core/debug_log.h"
#include "model/art.h"
#include "model/effect.h"
#include "model/quiltex.h"

namespace {

// Every corner of the part's triangles, then of its descendants (children from the last to the
// first), points base entries further on. Unset corners (-1) stay unset.
void shiftEffectIndices(Art& part, int base) {
  for (S_Triangle& triangle : part.triangles)
    for (auto& corner : triangle.corners)
      if (corner.effectIndex >= 0) corner.effectIndex += base;
  M_<Ptr<Node>>& children = part.part.value;
  for (int i = children.count - 1; i >= 0; --i)
    if (Art* child = asPart(children.data[i])) shiftEffectIndices(*child, base);
}

// The effect a part coloured with where it was: its own, or the one it inherited there.
Effect* effectBroughtBy(Art& part) {
  if (Effect* own = asEffect(part.effect.value.get())) return own;
  return part.effectiveEffect;
}

// The entries an arriving part brings; an effect of another kind brings none, and the log says so.
void appendBroughtEntries(Effect& receiving, Effect& brought) {
  try {
    receiving.appendEntries(brought);
  } catch (const ModelError& error) {
    appendDebugLog(error.message);
  }
}

// The first arriving part (the last in the list) appends its colours to the receiving model's
// effect; the children of every arriving part move by the colour count the model had before.
void moveEffectIndicesOfArrivingParts(Quiltex* receiver, M_<Ptr<Node>>& parts) {
  if (!receiver) return;
  Effect* receiving = asEffect(receiver->effect.value.get());
  bool firstArrival = true;
  int base = 0;
  for (int i = parts.count - 1; i >= 0; --i) {
    Art* arriving = asPart(parts.data[i]);
    if (!arriving || !arriving->model || arriving->model == receiver) continue;
    if (firstArrival) {
      firstArrival = false;
      base = receiving ? receiving->entryCount() : 0;
      Effect* brought = effectBroughtBy(*arriving);
      if (receiving && brought && brought != receiving) appendBroughtEntries(*receiving, *brought);
    }
    M_<Ptr<Node>>& children = arriving->part.value;
    for (int c = children.count - 1; c >= 0; --c)
      if (Art* child = asPart(children.data[c])) shiftEffectIndices(*child, base);
  }
}

bool isMorpher(const Node* node) {
  return node && node->typeId() == int(NodeTypeId::Morpher);
}

}  // namespace

void Quiltex::setSkeleton(const M_<Ptr<Node>>& parts) {
  skeleton.value = parts;
  moveEffectIndicesOfArrivingParts(this, skeleton.value);
  rebuildParts();
}

void Quiltex::appendToSkeleton(const Ptr<Node>& node) {
  if (!asPart(node.get())) return;
  skeleton.value.append(node);
  rebuildParts();
}

void Art::setChildParts(const M_<Ptr<Node>>& parts) {
  part.value = parts;
  moveEffectIndicesOfArrivingParts(model, part.value);
  rebuildModelParts();
}

void Art::appendChildNode(const Ptr<Node>& node) {
  if (!asPart(node.get())) return;
  part.value.append(node);
  rebuildModelParts();
}

void Art::appendChildPart(Art& child) {
  part.value.append(&child);
  rebuildModelParts();
}

void Art::setMorphers(const M_<Ptr<Node>>& morphers) {
  morpher.value = morphers;
  rebuildModelParts();
}

void Art::appendMorpher(const Ptr<Node>& node) {
  if (!isMorpher(node.get())) return;
  morpher.value.append(node);
  rebuildModelParts();
}
