#pragma once

// ModelMorpher: draws the model its sequences blend into, or, while a model of one of its
// sequences is selected in the scene tree, that model. The model blended into is a private working
// copy of the first model of the first sequence, made through its scene text and rebuilt on its
// own, so blending never touches the models of the sequences.

#include "anim/model_sequence.h"
#include "core/field.h"
#include "core/ptr.h"
#include "model/quiltex.h"
#include "nodes/node_class.h"

class ModelMorpher : public NodeClass<ModelMorpher, Node, NodeTypeId::ModelMorpher, 1, 1>,
                     public ModelSequenceOwner {
 public:
  ModelMorpher();
  ~ModelMorpher() override;

  // Makes this node the owner of every ModelSequence of its list, then replaces the working model
  // with a fresh copy of the first model of the first sequence (brought up to date first when its
  // mesh or this node is dirty) and rebuilds the copy: its update, its builds' updates, its build
  // cycle. Without a first sequence that holds a model the working model stays as it is.
  void update() override;
  Quiltex* blendTarget() override { return morphModel.get(); }
  void sequenceModelsChanged() override { update(); }
  // Draws selectedSequenceModel() when there is one, else the working model (render/).
  void render(Matrix world, Vec3<float> scale) override;
  // Every model of every sequence, each from the last to the first, picks.
  void pickTraverse(const PickData& pick) override;
  // Export copy: the models of the sequences become the first model's Shape and one
  // CoordinateInterpolator per sequence that morphs its points (anim/anim_export_conversion.cpp).
  void countNodes(M_<Ptr<Node>>& parentList, int& parentIndex, Node* context) override;
  // The model that owns the selected scene-tree row when that model's row sits under a
  // ModelSequence row that sits under this node's row; none otherwise.
  Quiltex* selectedSequenceModel();

  Node::TMF<Ptr<Node>, Multiple> sequence{this};
  // The working model the sequences blend into; an empty model until the first update.
  Ptr<Quiltex> morphModel;
  int modelDirty = 1;
};

// Runs the update of every build of the list in order; a group's own list follows the group's
// update at once (depth first).
void updateBuildsRecursive(M_<Ptr<Node>>& builds);
