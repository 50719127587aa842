#include "build/tape_measure.h"

#include "app/main_window.h"
#include "ui/control_panels.h"
#include "ui/selected_node.h"

TapeMeasure::TapeMeasure() {
  setFields(&measurement, &baseVertex, &staves, &part, &setup);
}

void TapeMeasure::Measurement::set(const float& length) {
  value = length;
  if (!mainWindowCreated()) return;
  if (selectedNode() == owner) repaintControlPanels();
}
