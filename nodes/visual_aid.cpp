#include "nodes/visual_aid.h"

#include "core/node.h"
#include "platform/message_box.h"
#include "core/selection.h"

void VisualAid::showHandles() {}

void VisualAid::dragHandle() {}

void VisualAid::centerOnHandle() {
  showMessage("A Part or B\xC3\xA9zier node type must be selected for this command", 0);
}

void refreshSelectedVisualAid() {
  if (auto* aid = dynamic_cast<VisualAid*>(selectedNodeIfAny())) aid->showHandles();
}
