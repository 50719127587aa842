#include "nodes/curve_stretch.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "nodes/visual_aid.h"
#include "core/modified.h"
#include "core/program_state.h"
#include "nodes/stretch_curve.h"
#include "nodes/ec2.h"
#include "core/selection.h"

namespace {

// Below this length a stretched direction counts as flattened to nothing (cos and
// sin of an axis angle leave a rounding residue instead of an exact 0).
constexpr float kNoDirection = 1e-6f;

// The direction angle of (x, y) in [-pi, pi]; the old angle when there is no direction.
float directionAngle(float x, float y, float old) {
  const float length = std::sqrt(x * x + y * y);
  if (length < kNoDirection) return old;
  const float v = std::asin(std::clamp(y / length, -1.0f, 1.0f));
  if (x >= 0) return v;
  constexpr float pi = std::numbers::pi_v<float>;
  return y > 0 ? pi - v : -pi - v;
}

}  // namespace

bool stretchCurve(M_<Vec2<float>>& points, M_<float>& angles, Vec2<float> at, Vec2<float> add) {
  if (at.x == 0 || at.y == 0 || angles.count < points.count) return false;
  const float sx = (at.x + add.x) / at.x;
  const float sy = (at.y + add.y) / at.y;
  if (!std::isfinite(sx) || !std::isfinite(sy)) return false;
  for (int i = points.count - 1; i >= 0; --i) {
    Vec2<float>& p = points[unsigned(i)];
    p = Vec2<float>{p.x * sx, p.y * sy};
    float& angle = angles[unsigned(i)];
    angle = directionAngle(sx * std::cos(angle), sy * std::sin(angle), angle);
  }
  return true;
}

// The selected row must lie inside the scene-tree list (else the list is thrown).
void StretchCurve::doItPressed(const bool&) {
  Node* selected = selectedNode();
  auto* curve = dynamic_cast<EC2*>(selected);
  if (!curve) return;
  if (!stretchCurve(curve->controlCurvePoints(), curve->controlCurveAngles(), at.value, add.value)) return;
  selected->update();
  currentScene->rebuildModels();
  refreshSelectedVisualAid();
  markModified();
}
