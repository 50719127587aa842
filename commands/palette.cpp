#include "commands/palette.h"

#include "core/debug_log.h"
#include "core/global_lists.h"
#include "core/paint_modes.h"
#include "core/selection.h"
#include "edits/mesh_edits.h"
#include "edits/transfer_bcyl.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "ui/message_window.h"
#include "view/control_point_selection.h"

namespace {

constexpr int kInformation = 0x40;

}  // namespace

Art* ownershipPartOf(Node* node) {
  if (auto* part = dynamic_cast<Art*>(node)) return part;
  if (auto* transfer = dynamic_cast<TransferOwnership*>(node))
    return transfer->dest.value.count ? dynamic_cast<Art*>(transfer->dest.value.data[0].get()) : nullptr;
  if (auto* cylinder = dynamic_cast<TransferBCyl*>(node))
    return dynamic_cast<Art*>(cylinder->source.value.get());
  return nullptr;
}

Art* selectedOwnershipPart() {
  return ownershipPartOf(selectedNodeIfAny());
}

Window* findPaletteWindow() {
  return nullptr;
}

void openOwnershipPalette() {
  keepTriangleSelection = false;
  g_colourOwnershipFlags[0] = false;
  g_colourOwnershipFlags[1] = true;
  for (int row = sceneTreeRows.count - 1; row >= 0; --row)
    if (Quiltex* model = asModel(sceneTreeRows.data[row].node.get())) model->meshDirty = true;
  appendDebugLog("the palette window is not part of this version");
}

void showOwnershipPartMissing() {
  showMessage(kInformation,
              "you need a Part (or a TransferOwnership or TransferBCyl referencing a Part) selected to open "
              "color ownership mode");
}
