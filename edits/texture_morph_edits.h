#pragma once

// Edits of a part's data besides its triangles: PlaceTexture moves, turns and scales the texture
// coordinates of parts; CopyToMorph stores a part's current shape in a morpher; RelateMorpher turns
// the shapes stored in a part's morphers into displacements from its current shape.

#include "core/field.h"
#include "core/ptr.h"
#include "nodes/build.h"
#include "nodes/node_class.h"

class PlaceTexture : public NodeClass<PlaceTexture, Build, NodeTypeId::PlaceTexture, 5, 1> {
 public:
  PlaceTexture() { setFields(&scale, &rotation, &translation, &part, &setup); }

  // Every texture coordinate (u, v) of each listed part whose effect is a TextureEffect, in the
  // part's own range of that effect's list, is scaled, turned by rotation (radians) and moved.
  // Parts with another effect are skipped.
  void doBuild() override;
  FD<Ptr<Node>, Single>* setupField() override { return &setup; }

  FD<Vec2<float>, Single> scale{Vec2<float>{1, 1}};
  FD<float, Single> rotation{0};
  FD<Vec2<float>, Single> translation;
  FD<Ptr<Node>, Multiple> part;
  SetupField setup{this};
};

class CopyToMorph : public NodeClass<CopyToMorph, Build, NodeTypeId::CopyToMorph, 3> {
 public:
  CopyToMorph() { setFields(&part, &morpher, &setup); }

  // The morpher's displacement list becomes a copy of the part's vertices; nothing without a part
  // and a Morpher.
  void doBuild() override;
  FD<Ptr<Node>, Single>* setupField() override { return &setup; }

  FD<Ptr<Node>, Single> part;
  FD<Ptr<Node>, Single> morpher;
  SetupField setup{this};
};

class RelateMorpher : public NodeClass<RelateMorpher, Build, NodeTypeId::RelateMorpher, 2> {
 public:
  RelateMorpher() { setFields(&part, &setup); }

  // Every morpher of the part whose displacements match its vertices in number has the part's
  // vertices subtracted from them; a morpher of another length is left alone.
  void doBuild() override;
  FD<Ptr<Node>, Single>* setupField() override { return &setup; }

  FD<Ptr<Node>, Single> part;
  SetupField setup{this};
};
