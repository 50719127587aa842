/*
 * Repaints the control panels for a selected tape measure, and does nothing before the main window
 * exists.
 */
#include "build/tape_measure.h"

#include "core/editor_hooks.h"
#include "core/selection.h"

TapeMeasure::TapeMeasure() {
  setFields(&measurement, &baseVertex, &staves, &part, &setup);
}

void TapeMeasure::showMeasurement() {
  if (!mainWindowCreated()) return;
  if (selectedNode() == this) repaintControlPanels();
}
