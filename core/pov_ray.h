#pragma once

// PovRay: the mix-in of nodes that write themselves as a POV-Ray scene, as
// Wavefront OBJ and as JSON-like mesh arrays, in that order.
//
// The POV-Ray writer appends to one growing text. declared lists the surface
// effects already written as #declare in this output; world carries the
// transforms of the enclosing grouping nodes and normal only their rotations
// (row vectors, translation in the fourth row). The root gets identity for
// both and an empty declared list.

#include "core/array.h"
#include "core/values.h"

class Effect;
class String;

class PovRay {
 public:
  virtual ~PovRay();
  virtual void writePovRay(String& text, M_<Effect*>& declared, Matrix world, Matrix normal);
  virtual void writeObj(String& out);
  virtual void writeMeshArrays(String& out);
};
