#pragma once

// The entries of model and part bodies that no field declares: the mesh
// entries of a model and the per-vertex lists and show flag of a part. The
// model and part classes give the members that hold them; a node that keeps
// none answers null (or refuses the link list), and the read then fails with
// the node.

#include "core/array.h"
#include "core/node.h"
#include "core/ptr.h"
#include "core/values.h"

class String;

class ModelFileEntries {
 public:
  virtual ~ModelFileEntries() = default;

  // Model: the saved triangle corners and patch owners.
  virtual M_<int>* savedCoordIndex() { return nullptr; }
  virtual M_<int>* savedPatchOwner() { return nullptr; }
  // Model: reads a link list after the word "link"; false when the model keeps
  // no links.
  virtual bool readLinks(const String&, int&) { return false; }
  // Model: the mesh it draws; false when it keeps none.
  virtual bool setRenderMesh(const Ptr<Node>&) { return false; }

  // Part: the vertices each vertex was split from, the per-vertex colours and
  // texture coordinates, and whether the part is shown.
  virtual M_<int>* splitSources() { return nullptr; }
  virtual M_<Color3f>* vertexColors() { return nullptr; }
  virtual M_<Vec2<float>>* vertexTexCoords() { return nullptr; }
  virtual bool* showFlag() { return nullptr; }
};
