/*
 * Attaches a branch part to a surface led by a lathe. join sets the shared mode and hands this
 * object to the lathe's join step, while solveSourcePoints does the fitting: it searches a source
 * point for each seam vertex, places the other vertices rigidly, then blends the seam with its
 * original heights. The placement, seam range and blend values must be filled in beforehand.
 */
#include "edits/branch_join_seam.h"

#include <cmath>
#include <numbers>

#include "core/debug_log.h"
#include "edits/part_vertex_transforms.h"
#include "model/art.h"
#include "nodes/deformers.h"

namespace {

constexpr int kSeamIterations = 65536;
constexpr float kSeamTolerance = 0.0001f;

Matrix rotationOf(const Rotation& r) {
  Matrix m;
  m.setRotation(r.x, r.y, r.z, r.angle);
  return m;
}

Matrix translationOf(float x, float y, float z) {
  Matrix m;
  m.setTranslation(x, y, z);
  return m;
}

Vec3<float> transformed(const Vec3<float>& p, const Matrix& m) {
  Vec3<float> result;
  Matrix::transformPoint(result, m, p.x, p.y, p.z);
  return result;
}

// Every generator of the surface, in list order, over the one point.
Vec3<float> generated(SurfaceGenerator& surface, const Vec3<float>& p) {
  // One list shared by all calls, so this must not run on two threads at once.
  static M_<Vec3<float>> one;
  one.resize(1);
  one.data[0] = p;
  for (int k = 0; k < surface.generator.value.count; ++k)
    if (auto* step = dynamic_cast<Generator*>(surface.generator.value.data[k].get())) step->apply(one, 0);
  return one[0];
}

}  // namespace

void BranchJoinSeam::join(int mode) {
  g_branchJoinMode = mode;
  auto* generators = dynamic_cast<SurfaceGenerator*>(surface.get());
  // The count is checked first because an empty generator list has no entry 0 to read.
  ALathe* lathe = generators && generators->generator.value.count > 0
                      ? dynamic_cast<ALathe*>(generators->generator.value.data[0].get())
                      : nullptr;
  if (!lathe) {
    appendDebugLog(String("Branch join ") + name + ": its surface is not a SurfaceGenerator led by a lathe");
    return;
  }
  lathe->joinStep(generators->generator.value, *this);
}

void BranchJoinSeam::solveSourcePoints() {
  const Matrix toWorld = [&] {
    Matrix m;
    Matrix::multiply(m, rotationOf(orientation), translationOf(location.x, location.y, location.z));
    return m;
  }();
  const Matrix toLocal = [&] {
    Matrix m;
    Matrix::multiply(m, translationOf(-location.x, -location.y, -location.z),
                     rotationOf(orientation.inverse()));
    return m;
  }();
  auto* target = dynamic_cast<Art*>(part.get());
  auto* generators = dynamic_cast<SurfaceGenerator*>(surface.get());
  if (!target || !generators) {
    appendDebugLog(String("Branch join ") + name + ": it needs a part and a SurfaceGenerator");
    return;
  }
  M_<Vec3<float>>& v = target->coord.value;
  // A full copy, because the search overwrites the seam in v while the aims and the later blend
  // still need the old coordinates.
  const M_<Vec3<float>> original = v;

  for (int i = first; i < last; ++i) {
    Vec3<float>& p = v[unsigned(i)];
    const Vec3<float> aim = original[unsigned(i)];
    bool converged = false;
    for (int left = kSeamIterations; left > 0 && !converged; --left) {
      const Vec3<float> q = transformed(generated(*generators, p), toLocal);
      const float ex = q.x - aim.x, ez = q.z - aim.z;
      p.x -= 0.5f * ex;
      p.z -= 0.5f * ez;
      converged = std::fabs(ex) < kSeamTolerance && std::fabs(ez) < kSeamTolerance;
    }
    if (converged)
      p = generated(*generators, p);
    else
      appendDebugLog(String("Branch join ") + name + ": seam vertex " + String(i) +
                     " did not reach the surface; it keeps its last estimate");
  }

  for (int j = v.count - 1; j >= 0; --j)
    if (j < first || j >= last) v.data[j] = transformed(v.data[j], toWorld);

  for (int i = first; i < last; ++i) {
    Vec3<float>& p = v.data[i];
    const Vec3<float>& o = original.data[i];
    if (sawn) {
      // A zero span has no blend position and would divide by zero, so the vertex keeps its fitted
      // place.
      if (sawnSpan == 0) continue;
      Vec3<float> w = transformed(p, toLocal);
      // With sawnBase 2, sawnSpan 4 and o.y 3, f is 0.25, so a fitted local y of 7 becomes 0.75 *
      // 7 + 0.25 * 3 = 6.
      const float f = std::fabs((o.y - sawnBase) / sawnSpan);
      w.y = (1 - f) * w.y + f * o.y;
      p = transformed(w, toWorld);
    } else if (decay > 0) {
      if (o.y < decay) {
        // g is 1 at height 0 and reaches 0 at decay, so the seam joins the rigidly placed vertices
        // above it smoothly. With decay 4 and o.y 2 it is about 0.29.
        const float g = 1 - std::sin(std::numbers::pi_v<float> / 2 * std::fabs(o.y) / decay);
        const float h = transformed(p, toLocal).y;
        p = transformed({o.x, o.y + g * h, o.z}, toWorld);
      } else {
        p = transformed(o, toWorld);
      }
    } else {
      // p already lies at its fitted position, so only the rotated height is added; the location
      // would otherwise count twice.
      const Vec3<float> up = orientation.rotateVector({0, o.y, 0});
      p = {p.x + up.x, p.y + up.y, p.z + up.z};
    }
  }

  if (descendants) transformPartListVertices(*target, toWorld);
}
