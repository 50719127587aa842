/*
 * Blends two neighbouring models of a keyed list into the owner's model. Setting the frame finds
 * the pair around it, compares both part trees with the target's, and only then writes vertices.
 * The result comes from the pair alone, not from what the target held, so frames may be set in any
 * order; of several sequences with one target, the last to blend wins.
 */
#include "anim/model_sequence.h"

#include "core/debug_log.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "nodes/interpolate.h"

namespace {

// The entries of a part list that are parts, in order.
M_<Art*> partsOf(M_<Ptr<Node>>& list) {
  // Entries that are no parts are dropped, so parts pair up by their rank among parts, not by list
  // position.
  M_<Art*> parts;
  for (Node* node : list)
    if (Art* part = asPart(node)) parts.append(part);
  return parts;
}

// Compares counts and order only, not names. It has to pass for the whole tree before blendParts()
// runs, which indexes both sources by the target's counts without checking.
bool treesMatch(M_<Art*> targets, M_<Art*> as, M_<Art*> bs) {
  if (as.count != targets.count || bs.count != targets.count) return false;
  for (int p = 0; p < targets.count; ++p) {
    Art& t = *targets.data[p];
    Art& a = *as.data[p];
    Art& b = *bs.data[p];
    if (a.vertexCount() != t.vertexCount() || b.vertexCount() != t.vertexCount()) return false;
    if (!treesMatch(partsOf(t.part.value), partsOf(a.part.value), partsOf(b.part.value))) return false;
  }
  return true;
}

// The target's vertices from the last down, then its children from the first.
void blendParts(M_<Art*> targets, M_<Art*> as, M_<Art*> bs, float t) {
  for (int p = 0; p < targets.count; ++p) {
    M_<Vec3<float>>& out = targets.data[p]->coord.value;
    const M_<Vec3<float>>& a = as.data[p]->coord.value;
    const M_<Vec3<float>>& b = bs.data[p]->coord.value;
    for (int v = out.count - 1; v >= 0; --v) out.data[v] = blendKeyValues(a.data[v], b.data[v], t);
    blendParts(partsOf(targets.data[p]->part.value), partsOf(as.data[p]->part.value),
               partsOf(bs.data[p]->part.value), t);
  }
}

}  // namespace

void ModelSequence::blendAtFrame() {
  // Until the owner's first update there is no owner, so setting a frame just stores it.
  Quiltex* target = owner ? owner->blendTarget() : nullptr;
  if (target) blendModelSequence(*this, *target, frame.value);
}

void ModelSequence::modelsChanged() {
  if (owner) owner->sequenceModelsChanged();
}

void blendModelSequence(ModelSequence& sequence, Quiltex& target, float fraction) {
  M_<Ptr<Node>>& models = sequence.model.value;
  // Equal counts let a key's index serve as its model's index. Three keys with two models end
  // here, without a log entry.
  if (sequence.key.value.count != models.count || models.count < 2) return;
  const KeySpan span = findKeySpan(sequence.key.value, fraction);
  if (span.first) return;
  Quiltex* a = asModel(models.data[span.index]);
  Quiltex* b = asModel(models.data[span.index + 1]);
  const M_<Art*> targets = partsOf(target.skeleton.value);
  if (!a || !b || !treesMatch(targets, partsOf(a->skeleton.value), partsOf(b->skeleton.value))) {
    if (!sequence.mismatchLogged)
      appendDebugLog(String("model sequence ") + sequence.name +
                     " skipped: its models do not have the parts and vertices of the model it blends into");
    // Nothing here clears the flag, not even a later blend that succeeds.
    sequence.mismatchLogged = true;
    return;
  }
  blendParts(targets, partsOf(a->skeleton.value), partsOf(b->skeleton.value), span.t);
  // Only coordinates were written, so what is built from them is now out of date.
  target.meshDirty = true;
}
