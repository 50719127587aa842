/*
 * Drops the ring vertices of a joint's part straight down or up onto the downward-facing triangles
 * of another part. The build works from a copy of the vertices, chooses the ring, and feeds the
 * present error back to a source part before projecting. Vertices that hit a triangle are flagged
 * as settled, and the flags go to the final placement around the ring.
 */
#include "edits/project_onto_tri.h"

#include "core/debug_log.h"
#include "core/editor_state.h"
#include "edits/triangle_2d.h"
#include "effects/bezier_patch.h"
#include "model/art.h"

namespace {

Vec3<float> transformed(const Vec3<float>& p, const Matrix& m) {
  Vec3<float> result;
  Matrix::transformPoint(result, m, p.x, p.y, p.z);
  return result;
}

// The corners of a triangle moved by the matrix, as (x, -z) with the height y in z.
void projectedCorners(const S_Triangle& triangle, const Matrix& matrix, Vec3<float> (&out)[3]) {
  for (int k = 0; k < 3; ++k) {
    const S_Corner& corner = triangle.corners[k];
    const Vec3<float> p = transformed(corner.owner->coord.value[unsigned(corner.vertex)], matrix);
    out[k] = {p.x, -p.z, p.y};
  }
}

bool facesDown(const Vec3<float> (&c)[3]) {
  // Negative means clockwise in the (x, -z) plane: (0, 0), (0, 1), (1, 0) gives -1. A triangle
  // seen edge-on gives 0 and does not count.
  const float cross = (c[1].x - c[0].x) * (c[2].y - c[0].y) - (c[1].y - c[0].y) * (c[2].x - c[0].x);
  return cross < 0;
}

// The fitted ring vertices of the last build; made once, reused.
struct RingFitScratch {
  M_<int> settled;
  M_<Vec3<float>> working;
};
RingFitScratch g_ringFitScratch;
EDITOR_STATE(g_ringFitScratch)

M_<int>& settledVertices() {
  return g_ringFitScratch.settled;
}

M_<Vec3<float>>& workingVertices() {
  return g_ringFitScratch.working;
}

}  // namespace

bool isPointOnFacingTriangle(int corner, Art& part, const Vec3<float>& point, const Matrix& matrix) {
  Vec3<float> c[3];
  // Any of a triangle's three corner indices will do: 6, 7 and 8 all select triangle 2.
  projectedCorners(part.triangles[unsigned(corner / 3)], matrix, c);
  return facesDown(c) &&
         isPointInTriangle2D({c[0].x, c[0].y}, {c[1].x, c[1].y}, {c[2].x, c[2].y}, {point.x, -point.z});
}

void ProjectOntoTri::doBuild() {
  Art* branch = jointPart();
  Art* onto = asPart(surface.value.get());
  if (!branch || !onto) return;
  M_<Vec3<float>>& start = workingVertices();
  // A copy, because the branch's vertices are overwritten below while the original positions are
  // still being read.
  start = branch->coord.value;
  chooseRing(start, 1);
  const Matrix toWorld = placement();
  const Matrix toLocal = inversePlacement();
  // Must run before the loop below, as it reads the ring vertices before they are projected.
  feedBack(*branch, *onto, toLocal);

  M_<int>& settled = settledVertices();
  settled.resize(start.count);
  M_<Vec3<float>>& v = branch->coord.value;
  for (int i = ringBegin; i < ringEnd; ++i) {
    settled.data[i] = 0;
    const Vec3<float> p = start.data[i];
    for (int t = 0; t < onto->triangles.count; ++t) {
      if (!isPointOnFacingTriangle(3 * t, *onto, p, toLocal)) continue;
      Vec3<float> c[3];
      projectedCorners(onto->triangles.data[t], toLocal, c);
      float height = p.y;
      if (!triangleHeightAt(c[0], c[1], c[2], {p.x, -p.z}, height)) continue;
      v.data[i] = transformed({p.x, height, p.z}, toWorld);
      settled.data[i] = 1;
      // The first hit in list order wins, whatever its height.
      break;
    }
  }
  placeAroundRing(*branch, start, 1, false, &settled);
}

void ProjectOntoTri::feedBack(Art& branch, Art& onto, const Matrix& toLocal) {
  auto* node = dynamic_cast<Feedback*>(feedback.value.get());
  Art* target = node ? node->sourcePart() : nullptr;
  if (!target) return;
  const int ring = ringEnd - ringBegin;
  // Both parts are indexed from 0 up to the ring's size, so both must hold that many vertices.
  if (onto.vertexCount() < ring || target->vertexCount() < ring) {
    appendDebugLog(String("ProjectOntoTri ") + name +
                   ": feedback skipped, its parts hold fewer vertices than the ring");
    return;
  }
  const Vec2<float> k = node->multiply.value;
  for (int j = 0; ringBegin + j < ringEnd; ++j) {
    const Vec3<float> w = transformed(onto.coord.value.data[j], toLocal);
    const Vec3<float>& own = branch.coord.value.data[ringBegin + j];
    Vec3<float>& fed = target->coord.value.data[j];
    // With k.x = 0.5, own.x = 5 and w.x = 3, fed.x grows by 1. The z error is subtracted from y,
    // matching the (x, -z) plane used above.
    fed.x += k.x * (own.x - w.x);
    fed.y -= k.y * (own.z - w.z);
  }
}
