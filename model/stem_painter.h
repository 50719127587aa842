#pragma once

// StemPainter: what paints the colour entries a Stem has just given a part. A Stem finds one in its
// textureMapper list (the ColorSweep, defined with the builds) and calls it while it builds: the
// grid builds hand it the new points, the moulding onto a patch the new triangles.

#include "core/array.h"
#include "core/values.h"
#include "model/triangle.h"

class Art;
class Node;

class StemPainter {
 public:
  // The points from firstPoint to the end, paired in order with the colours of the part's ColorEffect
  // from firstColour on.
  virtual void paintGridPoints(Art& part, const M_<Vec3<float>>& points, int firstPoint, int firstColour) = 0;
  // The corners of the triangles from firstTriangle on: each corner's colour entry is blended by the
  // vertex it names in coord.
  virtual void paintMouldedTriangles(const M_<Vec3<float>>& coord, M_<S_Triangle>& triangles,
                                     M_<Color3f>& colours, int firstTriangle) = 0;

 protected:
  ~StemPainter() = default;
};

// The node as a painter, or null.
StemPainter* asStemPainter(Node* node);
