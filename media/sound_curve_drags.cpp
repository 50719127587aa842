/*
 * Moves a sound node's control point to where its handle is dragged. The dragHandle methods pass
 * their own lists to two shared routines, which store the point multiplied by its weight and then
 * have the node regenerate from it.
 */
#include "media/sound_curve_drags.h"

#include "aids/handle_drag.h"
#include "core/node.h"
#include "media/sound_nodes.h"

namespace {

// A missing or empty list means weight 1; a filled one must reach index.
float weightAt(const M_<float>* weights, int index) {
  return weights && weights->count ? (*weights)[unsigned(index)] : 1.0f;
}

}  // namespace

void dragSoundCurvePoint(Node& node, M_<Vec2<float>>& points, const M_<float>* weights, const Vec3<float>& view) {
  const int sel = selectedHandle(node);
  const Vec3<float> world = viewToWorldPoint(view);
  const float w = weightAt(weights, sel);
  // Weight 2 and world point (0.5, 0.3) store (1, 6); for point 0 the same drag stores (0, 6).
  points[unsigned(sel)] = Vec2<float>{sel == 0 ? 0 : w * world.x, w * 10 * world.y};
  node.update();
  finishHandleDrag(node);
  handleDragMoved = true;
}

void dragHarmonicPatchPoint(Node& node, M_<Vec3<float>>& points, M_<float>& weights, const Vec3<float>& view) {
  const int sel = selectedHandle(node);
  const Vec3<float> world = viewToWorldPoint(view);
  const float w = weights[unsigned(sel)];
  points[unsigned(sel)] = Vec3<float>{w * world.x, w * world.y, w * world.z};
  node.update();
  finishHandleDrag(node);
}

void Oscillator::dragHandle(float x, float y, float z) {
  dragSoundCurvePoint(*this, note.value, &fWeight.value, Vec3<float>{x, y, z});
}

void Envelope::dragHandle(float x, float y, float z) {
  dragSoundCurvePoint(*this, point.value, nullptr, Vec3<float>{x, y, z});
}

void Chords::dragHandle(float x, float y, float z) {
  dragSoundCurvePoint(*this, spectrum.value, &spectrumWeights, Vec3<float>{x, y, z});
}

void HarmonicPatch::dragHandle(float x, float y, float z) {
  dragHarmonicPatchPoint(*this, point.value, weight.value, Vec3<float>{x, y, z});
}
