#pragma once

// ModelPart: the mix-in that marks a node as a part of a model (the model
// layer's part classes), so code under that layer can tell a part when it
// meets one. It has no members.

class ModelPart {
 public:
  virtual ~ModelPart() = default;
};
