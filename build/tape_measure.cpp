#include "build/tape_measure.h"

#include "core/editor_hooks.h"
#include "core/selection.h"

TapeMeasure::TapeMeasure() {
  setFields(&measurement, &baseVertex, &staves, &part, &setup);
}

void TapeMeasure::Measurement::set(const float& length) {
  value = length;
  if (!mainWindowCreated()) return;
  if (selectedNode() == owner) repaintControlPanels();
}
