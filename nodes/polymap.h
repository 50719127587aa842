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

  // patchOwner takes the length of coord, new entries 0.
  void update() override;
  // Lays the map onto the part (builds/polymap_build.cpp, through the layer operations): without add the part's mesh is emptied
  // first; the points are appended as (x, y, 0), the colours to the part's ColorEffect and a triangle
  // for every three coordIndex entries (corner entry = first new colour + raw entry); then every new
  // point is moulded onto the patch of surface that its patchOwner entry names. No part: nothing. A
  // part that is not one or has no ColorEffect, an entry naming no point, colour or NurbsPatch, or a
  // coordIndex of broken triangles is a ModelError naming the node, raised before the part changes.
  void doBuild() override;
  // Entry i of coordIndex; an entry e at or beyond the coord count stands for rc[e - coord count].
  // An i outside coordIndex, or a negative entry, throws the coordIndex field; an entry past rc
  // throws the rc field.
  int resolveCoordIndex(int i);
  // Writes a triangle for every three coordIndex entries at firstTriangle, firstTriangle + 1, ... of
  // the part's triangle list (grown by the caller): each corner's vertex is its resolved entry plus
  // coordOffset, its effect entry the entry plus colourOffset, its owner the part. A coordIndex whose
  // length is not a multiple of three is refused (ModelError naming the node) before anything is
  // written. Defined with the build (build/polymap_build.cpp).
  void appendTrianglesToPart(Art& part, int coordOffset, int firstTriangle, int colourOffset);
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
  SetupField setup{this};

  // The part's vertex and triangle counts before the last build.
  int firstVertex = 0;
  int firstTriangle = 0;
};
