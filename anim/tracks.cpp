#include "anim/tracks.h"

CameraSelector::CameraSelector() {
  setFields(&set_fraction, &key, &keyValue);
}

void CameraSelector::update() {
  cutKeysAndValuesToShorter(key, keyValue);
}
