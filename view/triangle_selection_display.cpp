#include "view/triangle_selection_display.h"

#include "model/quiltex.h"
#include "render/gizmo_scene.h"

// The part clue's half-transparent highlight model, which the clue draws while triangles are
// selected.
Art* triangleSelectionDisplayPart() {
  Quiltex* model = g_partClueHighlightModel.get();
  return model && model->flatParts.count ? model->flatParts.data[0] : nullptr;
}
