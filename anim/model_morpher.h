#pragma once

// ModelMorpher: draws the model its sequences blend into, or, while a model of one of its
// sequences is selected in the scene tree, that model.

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

  // Makes this node the owner of every ModelSequence of its list.
  void update() override;
  Quiltex* blendTarget() override { return morphModel.get(); }
  // Draws selectedSequenceModel() when there is one, else the working model (render/).
  void render(Matrix world, Vec3<float> scale) override;
  // The model that owns the selected scene-tree row when that model's row sits under a
  // ModelSequence row that sits under this node's row; none otherwise.
  Quiltex* selectedSequenceModel();

  Node::TMF<Ptr<Node>, Multiple> sequence{this};
  // The working model the sequences blend into; an empty model until something fills it.
  Ptr<Quiltex> morphModel;
  int modelDirty = 1;
};
