#include "media/sound_node_grabs.h"

#include "media/sound_nodes.h"
#include "nurbs/point_math.h"
#include "view/handle_grabs.h"
#include "view/view_camera.h"
#include "view/view_mapping.h"

namespace {

// The sound curves show y at a tenth of its value (media/sound_node_aids.cpp).
constexpr float kSoundYScale = 0.1f;

// Key point i of a sound curve stands at (x / s, 0.1 y / s), s the point's weight when the curve
// keeps one per point, else 1 (the weights its drag stores the point with); the last point first.
bool grabSoundCurvePoint(Node& node, const M_<Vec2<float>>& points, const M_<float>* weights, bool perspective) {
  const bool weighted = weights && weights->count == points.count;
  for (int i = points.count - 1; i >= 0; --i) {
    const float s = weighted ? weights->data[i] : 1.0f;
    if (s == 0) continue;  // a point at infinity shows nowhere
    const Vec2<float> p = points.data[i];
    if (grabPlanarPointHandle(cachedCameraMatrix, perspective, p.x / s, kSoundYScale * p.y / s,
                              selectedIndexSlot(node), i))
      return true;
  }
  return false;
}

// The net's points divided by their weights, as the aid draws them; the last point first.
bool grabHarmonicPatchPoint(HarmonicPatch& patch, bool perspective) {
  const M_<Vec3<float>>& points = patch.point.value;
  const M_<float>& weights = patch.weight.value;
  const int count = points.count < weights.count ? points.count : weights.count;
  for (int i = count - 1; i >= 0; --i) {
    if (weights.data[i] == 0) continue;
    const Vec3<float> view = carried(cachedCameraMatrix, divided(points.data[i], weights.data[i]));
    if (grabPointHandle(perspective, view.x, view.y, view.z, selectedIndexSlot(patch), i)) return true;
  }
  return false;
}

}  // namespace

bool grabSoundNodeHandle(Node* node, bool perspective, bool& grabbed) {
  grabbed = false;
  if (auto* oscillator = dynamic_cast<Oscillator*>(node))
    grabbed = grabSoundCurvePoint(*oscillator, oscillator->note.value, &oscillator->fWeight.value, perspective);
  else if (auto* envelope = dynamic_cast<Envelope*>(node))
    grabbed = grabSoundCurvePoint(*envelope, envelope->point.value, nullptr, perspective);
  else if (auto* amplitude = dynamic_cast<AmplitudeModulator*>(node))
    grabbed = grabSoundCurvePoint(*amplitude, amplitude->wet.value, nullptr, perspective);
  else if (auto* frequency = dynamic_cast<FrequencyModulator*>(node))
    grabbed = grabSoundCurvePoint(*frequency, frequency->wet.value, nullptr, perspective);
  else if (auto* chords = dynamic_cast<Chords*>(node))
    grabbed = grabSoundCurvePoint(*chords, chords->spectrum.value, &chords->spectrumWeights, perspective);
  else if (auto* patch = dynamic_cast<HarmonicPatch*>(node))
    grabbed = grabHarmonicPatchPoint(*patch, perspective);
  else
    return false;
  return true;
}
