#pragma once

// Mirror editing of parts about the plane x = 0 and the radial tug's falloff. Twins are found by
// exact equality of the mirrored position, so stored models keep their pairs; a part vertex with
// |x| < 0.000001 lies on the plane.

#include <cmath>

#include "core/array.h"
#include "core/values.h"

class Art;

// The twin of vertex i of the part: the partner part (or the part itself) and the twin's index.
struct MirrorVertex {
  Art* holder = nullptr;
  int index = -1;
};
// None (holder null) when the part is not mirrored or no vertex lies exactly at the mirror image.
MirrorVertex findMirrorVertex(Art& part, int i);

// The raised-cosine weight of a point at distance d from the grab, for radius r and shape s: 1 at
// the grab, 0 at the radius.
float tugFalloff(float d, float r, float s);
// tugFalloff for one radius and shape, its parts that do not depend on the distance taken once for
// a loop over many points; weight(d) equals tugFalloff(d, r, s) in every bit.
class TugFalloff {
 public:
  TugFalloff(float r, float s);
  float weight(float d) const {
    const float raised = std::cos(k_ * d / r_ + c0_) + 1;
    // Dividing by a power of two and multiplying by its reciprocal round alike.
    return exactScale_ ? raised * scale_ : raised / denominator_;
  }

 private:
  float r_, k_, c0_, denominator_, scale_;
  bool exactScale_;
};
// Every point closer than r to c moves by d times its weight.
void softMove(const Vec3<float>& c, const Vec3<float>& d, float r, float s, M_<Vec3<float>>& points);
// Points with x > 0 move about c1 by d1, with x < 0 about c2 by d2, on the plane about c1 by d1 in y
// and z only.
void softMoveMirrored(const Vec3<float>& c1, const Vec3<float>& c2, const Vec3<float>& d1,
                      const Vec3<float>& d2, float r, float s, M_<Vec3<float>>& points);
