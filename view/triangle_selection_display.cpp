#include "view/triangle_selection_display.h"

// No display model is made yet: the selected triangles are not drawn over the model.
Art* triangleSelectionDisplayPart() {
  return nullptr;
}
