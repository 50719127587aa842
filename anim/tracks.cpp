/*
 * Evaluates the tracks: position and orientation go through the shared single-value path, while
 * the camera selector picks one key and switches its viewpoint live.
 */
#include "anim/tracks.h"

#include "model/art.h"
#include "nodes/viewpoint.h"

void PositionInterpolator::emptyTrackEndValue(Node* target, Vec3<float>& value) {
  if (Art* part = asPart(target); part && part->ik.value) value = part->ikPos.value;
}

bool CameraSelector::valueFromTarget(Node* target, Field*, Ptr<Node>& value) {
  value = dynamic_cast<Viewpoint*>(target) ? target : nullptr;
  return true;
}

CameraSelector::CameraSelector() {
  setFields(&set_fraction, &key, &keyValue);
}

void CameraSelector::update() {
  cutKeysAndValuesToShorter(key, keyValue);
}

void CameraSelector::evaluate() {
  evaluateInterpolator(*this);
}

void evaluateInterpolator(PositionInterpolator& interpolator) {
  evaluateSingleValue(interpolator);
}

void evaluateInterpolator(OrientationInterpolator& interpolator) {
  evaluateSingleValue(interpolator);
}

void evaluateInterpolator(CameraSelector& selector) {
  const M_<float>& key = selector.key.value;
  const int n = key.count;
  if (n == 0) return;
  int j = 0;
  while (j < n && !(selector.set_fraction.value < key.data[j])) ++j;
  // The scan stops at the first key above the fraction, so the one before it applies: keys 0, 0.5,
  // 1 at 0.7 stop at 2 and choose 1. Below the first key, the first is used.
  const int chosen = j == 0 ? 0 : j - 1;
  auto* camera = dynamic_cast<Viewpoint*>(selector.keyValue.at(chosen).get());
  if (camera) camera->live.set(true);
}
