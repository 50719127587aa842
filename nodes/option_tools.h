#pragma once

// The option nodes of the patch conversion and extrusion commands. Their "done" push button closes
// the window in which the node is being edited; the commands read the other fields.

#include "core/field.h"
#include "nodes/node_class.h"

// A push button that closes the window showing its node; it keeps no value.
class DoneButton : public FD<bool, Single> {
 public:
  explicit DoneButton(Node* owner) : owner(owner) {}
  void set(const bool&) override;
  Node* owner;
};

class ConvertToPatch : public NodeClass<ConvertToPatch, Node, NodeTypeId::ConvertToPatch, 7> {
 public:
  using Done = DoneButton;

  ConvertToPatch();

  FD<int, Single> control_staves{4};
  FD<int, Single> control_bands{4};
  FD<int, Single> control_z_staves{4};
  FD<bool, Single> stitched{true};
  FD<bool, Single> stem{false};
  FD<bool, Single> set_all_weights_to_1{true};
  Done done{this};
};

class Extrude : public NodeClass<Extrude, Node, NodeTypeId::Extrude, 6> {
 public:
  using Done = DoneButton;

  Extrude();

  FD<float, Single> distance{0};
  FD<int, Single> insertions{1};
  FD<bool, Single> cap{false};
  FD<bool, Single> hole{false};
  FD<bool, Single> spiderWebCenter{true};
  Done done{this};
};
