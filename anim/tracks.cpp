#include "anim/tracks.h"

PositionInterpolator::PositionInterpolator() {
  setFields(&set_fraction, &key, &keyValue, &value_changed);
}

void PositionInterpolator::update() {
  cutKeysAndValuesToShorter(key, keyValue);
}

OrientationInterpolator::OrientationInterpolator() {
  setFields(&set_fraction, &key, &keyValue, &value_changed);
}

void OrientationInterpolator::update() {
  cutKeysAndValuesToShorter(key, keyValue);
}

CameraSelector::CameraSelector() {
  setFields(&set_fraction, &key, &keyValue);
}

void CameraSelector::update() {
  cutKeysAndValuesToShorter(key, keyValue);
}
