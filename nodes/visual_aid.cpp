#include "nodes/visual_aid.h"

#include <cstddef>
#include <typeinfo>

#include "core/editor_hooks.h"
#include "core/node.h"
#include "core/selection.h"
#include "platform/message_box.h"

// The aid that the frame draws over the scene; none at start.
Node* g_shownAid = nullptr;

namespace {

// The cross-cast searches the class tree, comparing type names on the way, and a handle drag makes
// it on every frame. The Node part of an object lies at a fixed distance from its VisualAid part in
// every object of one class, so the distance found for the last class is kept.
Node* asNode(VisualAid* aid) {
  struct Distance {
    const std::type_info* type = nullptr;
    std::ptrdiff_t bytes = 0;
  };
  static thread_local Distance last;
  if (!aid) return nullptr;
  const std::type_info* type = &typeid(*aid);
  if (type != last.type) {
    Node* node = dynamic_cast<Node*>(aid);
    if (!node) return nullptr;
    last = {type, reinterpret_cast<char*>(node) - reinterpret_cast<char*>(aid)};
  }
  return reinterpret_cast<Node*>(reinterpret_cast<char*>(aid) + last.bytes);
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
