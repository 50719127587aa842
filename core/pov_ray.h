#pragma once

// PovRay: the mix-in of nodes that write themselves as a POV-Ray scene, as
// Wavefront OBJ and as JSON-like mesh arrays, in that order.
//
// Each writer appends to one growing text. world carries the transforms of the
// enclosing grouping nodes and normal only their rotations (row vectors,
// translation in the fourth row); the root gets identity for both.
//
// The POV-Ray writer's declared lists the surface effects already written as
// #declare in this output. The OBJ writer appends the meshes to obj and their
// materials to mtl; vertexBase and texCoordBase are the numbers of the next
// "v" and "vt" lines, advanced by every model written. The mesh-array writer
// numbers from 0 in the same way.

#include "core/array.h"
#include "core/values.h"

class Effect;
class String;

class PovRay {
 public:
  virtual ~PovRay();
  virtual void writePovRay(String& text, M_<Effect*>& declared, Matrix world, Matrix normal);
  virtual void writeObj(String& obj, String& mtl, int& vertexBase, int& texCoordBase, Matrix world,
                        Matrix normal);
  virtual void writeMeshArrays(String& text, int& vertexBase, int& texCoordBase, Matrix world, Matrix normal);
};
