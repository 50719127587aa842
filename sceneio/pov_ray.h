#pragma once

// PovRay: the mix-in of nodes that write themselves as a POV-Ray scene, as
// Wavefront OBJ and as JSON-like mesh arrays, in that order.

class String;

class PovRay {
 public:
  virtual ~PovRay();
  virtual void writePovRay(String& out);
  virtual void writeObj(String& out);
  virtual void writeMeshArrays(String& out);
};
