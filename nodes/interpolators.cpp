#include "nodes/interpolators.h"

ScalarInterpolator::ScalarInterpolator() {
  setFields(&set_fraction, &key, &keyValue, &value_changed);
}

void ScalarInterpolator::update() {
  cutKeysAndValuesToShorter(key, keyValue);
}

ColorInterpolator::ColorInterpolator() {
  setFields(&set_fraction, &key, &keyValue, &value_changed);
}

void ColorInterpolator::update() {
  cutKeysAndValuesToShorter(key, keyValue);
}

NormalInterpolator::NormalInterpolator() {
  setFields(&set_fraction, &key, &keyValue, &value_changed);
}
