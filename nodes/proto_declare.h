#pragma once

// ProtoDeclare: a PROTO declaration of the open scene.

#include "core/node.h"

class ProtoDeclare : public Node, public MField<0> {
 public:
  static constexpr int typeIdOfProtoDeclare = 23;

  Field* field(int i) override;
  int fieldCount() const override;
  int typeId() const override { return typeIdOfProtoDeclare; }
};
