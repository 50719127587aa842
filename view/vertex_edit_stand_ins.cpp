/*
 * Finds the marker's point on a triangle, by the eye's ray in perspective view and otherwise by
 * the triangle's depth at the marker.
 */
#include "view/vertex_edit_stand_ins.h"

#include "core/debug_log.h"
#include "edits/triangle_2d.h"
#include "view/triangle_pick.h"

std::optional<Vec3<float>> pointOnTriangleUnderMarker(const Vec3<float> corners[3], const Vec3<float>& marker,
                                                      bool perspective) {
  if (perspective) {
    // pointOnEyeRay takes a reference to an array of three, which a pointer cannot bind to.
    const Vec3<float> view[3] = {corners[0], corners[1], corners[2]};
    Vec3<float> point;
    if (!pointOnEyeRay(point, view, marker, false)) return std::nullopt;
    return point;
  }
  float depth = 0;
  if (!triangleHeightAt(corners[0], corners[1], corners[2], {marker.x, marker.y}, depth)) return std::nullopt;
  return Vec3<float>{marker.x, marker.y, depth};
}
