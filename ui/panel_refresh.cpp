#include "ui/panel_refresh.h"

#include "core/editor_hooks.h"
#include "ui/button.h"
#include "ui/field_button.h"

// The scene tree and the other views that show field values are not part of the program yet; the
// panels repaint.
void refreshAfterFieldChange(bool held) {
  if (held)
    if (auto* button = dynamic_cast<FieldButton*>(heldButton()); button && button->owner)
      button->owner->paint();
  repaintControlPanels();
}
