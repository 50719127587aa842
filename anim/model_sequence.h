#pragma once

// ModelSequence: a keyed list of whole models. Setting its frame blends the two models around the
// frame, part by part and vertex by vertex, into the model of the node that owns the sequence.

#include "core/field.h"
#include "core/on_set_field.h"
#include "nodes/node_class.h"

class Quiltex;

// The node that owns a sequence and holds the model the blend is written into.
class ModelSequenceOwner {
 public:
  virtual ~ModelSequenceOwner() = default;
  // The model the sequence blends into; null when there is none.
  virtual Quiltex* blendTarget() = 0;
  // The sequence's model list changed: the owner takes its models again.
  virtual void sequenceModelsChanged() {}
};

class ModelSequence : public NodeClass<ModelSequence, Node, NodeTypeId::ModelSequence, 3, 1> {
 public:
  ModelSequence() { setFields(&frame, &key, &model); }

  // frame: blends into the owner's model (nothing without an owner).
  void blendAtFrame();
  // model: a set or a length change reruns the owner's update.
  void modelsChanged();

  AfterSet<ModelSequence, float, Single, &ModelSequence::blendAtFrame> frame{this};
  FD<float, Multiple> key;
  AfterSetOrResize<ModelSequence, Ptr<Node>, &ModelSequence::modelsChanged> model{this};

  // Set by the owner's update; not counted. Also known as morpherRef.
  ModelSequenceOwner* owner = nullptr;
  // A sequence whose models do not fit the target says so once in the debug log.
  bool mismatchLogged = false;
};

// Blends the sequence's models at the fraction into target. Only a sequence with as many keys as
// models, at least 2, blends, and only from the first key on. The two models around the fraction
// must have the target's part tree (the same numbers of parts and child parts, each with the same
// number of vertices); otherwise nothing is written and the sequence is logged once. A blend flags
// the target's mesh for rebuilding.
void blendModelSequence(ModelSequence& sequence, Quiltex& target, float fraction);
