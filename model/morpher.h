#pragma once

// Morpher: a list of displacements, one per vertex of the part it belongs to. Setting its weight
// moves the part's vertices in the model's vertex buffer to coordinate + weight x displacement,
// without a mesh rebuild; the part's own coordinates stay as they are.

#include "core/field.h"
#include "core/on_set_field.h"
#include "nodes/node_class.h"

class Art;
class Quiltex;

class Morpher final : public NodeClass<Morpher, Node, NodeTypeId::Morpher, 2, 1> {
 public:
  Morpher() { setFields(&weight, &displacement); }

  // Writes the weighted displacements into the buffer of the part's model (render/).
  void applyWeight();

  AfterSet<Morpher, float, Single, &Morpher::applyWeight> weight{this};
  FD<Vec3<float>, Multiple> displacement;

  // The part whose morpher list holds this node and its model; set when the model numbers its
  // parts, cleared when the part goes. Not counted.
  Art* part = nullptr;
  Quiltex* model = nullptr;
};

Morpher* asMorpher(Node* node);
