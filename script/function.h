#pragma once

// Function: one script function of the open scene, compiled for the script runtime.

#include "core/node.h"

class Function : public Node, public MField<0> {
 public:
  static constexpr int typeIdOfFunction = 79;

  Field* field(int i) override;
  int fieldCount() const override;
  int typeId() const override { return typeIdOfFunction; }
};
