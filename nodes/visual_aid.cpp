#include "nodes/visual_aid.h"

#include "core/editor_hooks.h"
#include "core/node.h"
#include "core/selection.h"
#include "platform/message_box.h"

// The aid that the frame draws over the scene; none at start.
Node* g_shownAid = nullptr;

namespace {

Node* asNode(VisualAid* aid) {
  return dynamic_cast<Node*>(aid);
}

}  // namespace

void VisualAid::showAid() {
  showNodeAid(asNode(this));
}

void VisualAid::dragHandle(float x, float y, float z) {
  dragNodeHandle(asNode(this), Vec3<float>{x, y, z});
}

void VisualAid::centerViewOnHandle() {
  if (centerViewOnNodeHandle(asNode(this))) return;
  showMessage("A Part or B\xC3\xA9zier node type must be selected for this command", messageIconInformation);
}

// A selected row outside the tree (a tree not listed yet) shows no aid instead of abandoning the
// command that refreshed.
void refreshSelectedVisualAid() {
  if (auto* aid = dynamic_cast<VisualAid*>(selectedNodeIfAny())) return aid->showAid();
  g_shownAid = nullptr;
}
