#pragma once

// Function: one script function of the open scene. Until the script compiler
// takes functions apart into lines and words, a function keeps its definition
// text as read (return type word, name, parameters and braced body) and
// writes it back unchanged.

#include "core/node.h"
#include "core/string.h"

class Function : public Node, public MField<0> {
 public:
  static constexpr int typeIdOfFunction = 79;

  Field* field(int i) override;
  int fieldCount() const override;
  int typeId() const override { return typeIdOfFunction; }

  // Appends the definition text and a line feed.
  void writeVrml(String& out, int passThrough) override;

  // The function's name, as its definition gives it.
  String functionName;
  // The whole definition, from the return type word to the body's closing brace.
  String definition;
};
