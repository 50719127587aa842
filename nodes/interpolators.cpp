#include "nodes/interpolators.h"

NormalInterpolator::NormalInterpolator() {
  setFields(&set_fraction, &key, &keyValue, &value_changed);
}
