/*
 * Works in place on point lists, node fields, routes and part user lists. bendPoints turns the
 * points about y, bends them in the x-y plane and turns them back, so its steps must keep that
 * order. The other functions don't depend on one another.
 */
#include "edits/geometry_helpers.h"

#include <cmath>

#include "core/field.h"
#include "core/node.h"
#include "core/node_type_registry.h"
#include "effects/tugs.h"
#include "model/art.h"
#include "nodes/deformers.h"

void rotatePointsAboutY(M_<Vec3<float>>& points, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  for (int i = points.count - 1; i >= 0; --i) {
    Vec3<float>& p = points.data[i];
    // Held in a local because the next line still needs the old p.x.
    const float x = p.x * c + p.z * s;
    p.z = p.z * c - p.x * s;
    p.x = x;
  }
}

void rotatePointsAboutZ(M_<Vec3<float>>& points, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  for (int i = points.count - 1; i >= 0; --i) {
    Vec3<float>& p = points.data[i];
    const float x = p.x * c - p.y * s;
    p.y = p.y * c + p.x * s;
    p.x = x;
  }
}

namespace {

void translateY(M_<Vec3<float>>& points, float dy) {
  for (Vec3<float>& p : points) p.y += dy;
}

// Needs a nonzero length and angle, which bendPoints ensures. The recorded height picks the case,
// while the current p.y sets the position. From 0 to 2 with a quarter turn, r is about 1.273: (0,
// 2) lands on (-1.273, 1.273), and (0, 3) on (-2.273, 1.273).
void bendBetween(M_<Vec3<float>>& points, const M_<float>& heights, float from, float to, float angle) {
  const float length = to - from;
  const float r = length / angle;
  for (int i = 0; i < points.count; ++i) {
    Vec3<float>& p = points.data[i];
    const float h = heights[unsigned(i)];
    if (h < from) continue;
    if (h <= to) {
      const float t = ((p.y - from) / length) * angle;
      const float x = (r + p.x) * std::cos(t) - r;
      p.y = from + (r + p.x) * std::sin(t);
      p.x = x;
      continue;
    }
    // Above the bend the point turns rigidly by the full angle; at p.y = to this equals the arc
    // formula, so the two join without a gap.
    const float x = std::cos(angle) * (r + p.x) - r - (p.y - to) * std::sin(angle);
    p.y = std::cos(angle) * (p.y - to) + from + std::sin(angle) * (r + p.x);
    p.x = x;
  }
}

}  // namespace

void bendPoints(M_<Vec3<float>>& points, const M_<float>& heights, float from, float to, float angle,
                float turn) {
  rotatePointsAboutY(points, turn);
  // A zero length would be a divisor in bendBetween, and so would a zero angle, which leaves the
  // shape unbent.
  if (to - from == 0) {
    translateY(points, -from);
    rotatePointsAboutZ(points, angle);
    translateY(points, from);
  } else if (angle != 0) {
    bendBetween(points, heights, from, to, angle);
  }
  rotatePointsAboutY(points, -turn);
}

void fillColorList(Node& node, const Color3f& colour) {
  for (int f = 0; f < node.fieldCount(); ++f) {
    Field* field = node.field(f);
    if (field->typeCode() != MFColor) continue;
    M_<Color3f>& list = static_cast<FD<Color3f, Multiple>*>(field)->value;
    for (int i = list.count - 1; i >= 0; --i) list.data[i] = colour;
    return;
  }
}

void resetSineTugBuffers(Node& surfaceGenerator) {
  auto* generators = dynamic_cast<SurfaceGenerator*>(&surfaceGenerator);
  if (!generators) return;
  M_<Ptr<Node>>& list = generators->generator.value;
  for (int i = list.count - 1; i >= 0; --i)
    if (auto* tug = dynamic_cast<SineTug*>(list.data[i].get())) tug->clearPulls();
}

void clearVertexUserLists(M_<Art*>& parts) {
  for (Art* part : parts) part->userParts.resize(0);
}

void Node::removeRouteAt(int n) {
  // n counts routes across the fields in order: with 2, 0 and 3 routes, n = 3 removes record 1 of
  // the third field. A negative n or one past the last route throws the node.
  for (int f = 0; f < fieldCount() && n >= 0; ++f) {
    Field* own = field(f);
    const int routes = own->routes()->count;
    if (n < routes) {
      own->removeRouteRecord(n);
      return;
    }
    n -= routes;
  }
  throw this;
}

ProtoInterface* protoInterfaceOfField(FD<Ptr<Node>, Single>& field) {
  return dynamic_cast<ProtoInterface*>(field.value.get());
}
