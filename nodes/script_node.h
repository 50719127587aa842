#pragma once

// Script: the scene's script node. Besides its own url, directOutput and
// mustEvaluate it holds any number of fields that its body declares, so it
// keeps its own field table and its own field declarations instead of the
// fixed ones of its type. When the scene's script functions belong to it, it
// also carries those functions, whose code the writers put into its url.

#include "core/array.h"
#include "core/field.h"
#include "core/node.h"
#include "core/node_type_declaration.h"
#include "core/node_type_ids.h"
#include "core/node_type_registry.h"
#include "nodes/dynamic_field_node.h"
#include "nodes/function.h"
#include "nodes/node_state.h"

class Script : public DynamicFieldNode {
 public:
  static constexpr int classTypeId = int(NodeTypeId::Script);
  static constexpr int elementGroupCount = 50;
  // url, directOutput and mustEvaluate; declared fields follow them.
  static constexpr int ownFieldCount = 3;

  Script();

  // The node's own declarations, one per field in table order.
  M_<Properties>& properties() override { return declarations; }
  int typeId() const override { return classTypeId; }

  // Reads the body's items: the three own fields and field declarations.
  void readBody(const String& text, int& pos) override;
  // Its own fields that differ from their defaults, then every declared field
  // with its access word, type and value or IS link, then the url; the code of
  // carried functions makes the url.
  void writeVrml(String& out, int passThrough) override;
  void writeX3dXml(String& out, int passThrough, const char* containerField) override;

  FD<String, Multiple>& url;
  FD<bool, Single>& directOutput;
  FD<bool, Single>& mustEvaluate;
  M_<Properties> declarations;
  // The script functions whose code the node carries, in writing order.
  M_<Ptr<Function>> functions;

 private:
  template <class F>
  F& own(F* field) {
    addField(field);
    return *field;
  }
};

