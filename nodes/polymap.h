#pragma once

// Polymap: the build that lists the poly-map surfaces of a part; its build lays
// the mapped triangles onto the part. Its scene-tree row shows its type icon.

#include "core/field.h"
#include "nodes/build.h"
#include "nodes/node_class.h"

class Polymap : public NodeClass<Polymap, Build, NodeTypeId::Polymap, 10, 2> {
 public:
  Polymap() {
    setFields(&add, &coord, &color, &texCoord, &coordIndex, &rc, &patchOwner, &surface, &part, &setup);
  }

  void doBuild() override;
  // Every patch of the surface list, each given its index in the model's patch list first.
  void registerWithModel(Quiltex& model) override;
  FD<Ptr<Node>, Single>* setupField() override { return &setup; }

  FD<bool, Single> add{true};
  FD<Vec2<float>, Multiple> coord;
  FD<Color3f, Multiple> color;
  FD<Vec2<float>, Multiple> texCoord;
  FD<int, Multiple> coordIndex;
  FD<int, Multiple> rc;
  FD<int, Multiple> patchOwner;
  FD<Ptr<Node>, Multiple> surface;
  // The part the surfaces are mapped onto.
  FD<Ptr<Node>, Single> part;
  FD<Ptr<Node>, Single> setup;
};
