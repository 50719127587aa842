/*
 * Constructs the two block interpolators, listing their four fields in the base's order.
 */
#include "nodes/interpolators.h"

NormalInterpolator::NormalInterpolator() {
  setFields(&set_fraction, &key, &keyValue, &value_changed);
}

CoordinateInterpolator::CoordinateInterpolator() {
  setFields(&set_fraction, &key, &keyValue, &value_changed);
}
