#pragma once

// Viewpoint: a camera position and orientation of the scene.

#include "core/node.h"

class Viewpoint : public Node, public MField<0> {
 public:
  static constexpr int typeIdOfViewpoint = 61;

  Field* field(int i) override;
  int fieldCount() const override;
  int typeId() const override { return typeIdOfViewpoint; }
};
