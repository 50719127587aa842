#pragma once

// Function: one script function of the open scene. Until the script compiler
// takes functions apart into lines and words, a function keeps its definition
// text as read (return type word, name, parameters and braced body) and
// writes it back unchanged.

#include <vector>

#include "core/node.h"
#include "core/string.h"
#include "nodes/node_class.h"

// A function's head as its definition gives it: the script type words, the
// names, and for each parameter whether its type is a list (an M_ type, passed
// by reference).
struct FunctionHead {
  struct Parameter {
    String type;
    String name;
    bool isList = false;
  };
  String returnType;
  String name;
  std::vector<Parameter> parameters;
};

// The codeLine field of its type comes with the compiler; until then the class holds no field.
class Function : public NodeClass<Function, Node, NodeTypeId::Function, 0> {
 public:
  // Appends the definition text and a line feed.
  void writeVrml(String& out, int passThrough) override;

  // The head read from the definition; what it cannot read stays empty.
  FunctionHead head() const;
  // Composes the head as the scene tree's coloured row text, whose characters
  // start at x.
  void drawSignatureRow(int x);

  // The function's name, as its definition gives it.
  String functionName;
  // The whole definition, from the return type word to the body's closing brace.
  String definition;
};

// A member function of a node (a build's "setup", a node's event handlers): a Function that belongs
// to its node instead of the scene's list of script functions.
class MemberFunction : public Function {
 public:
  static constexpr int classTypeId = int(NodeTypeId::MemberFunction);
  int typeId() const override { return classTypeId; }
};
