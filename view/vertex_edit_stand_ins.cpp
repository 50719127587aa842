#include "view/vertex_edit_stand_ins.h"

#include "core/debug_log.h"
#include "edits/triangle_2d.h"

std::optional<Vec3<float>> pointOnTriangleUnderMarker(const Vec3<float> corners[3], const Vec3<float>& marker,
                                                      bool) {
  float depth = 0;
  if (!triangleHeightAt(corners[0], corners[1], corners[2], {marker.x, marker.y}, depth)) return std::nullopt;
  return Vec3<float>{marker.x, marker.y, depth};
}
