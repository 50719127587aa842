#include "nodes/visual_aid.h"

#include <cstddef>
#include <typeinfo>

#include "core/editor_hooks.h"
#include "core/editor_state.h"
#include "core/node.h"
#include "core/selection.h"
#include "platform/message_box.h"

// The aid that the frame draws over the scene; none at start.
AidAndBuildState g_aidAndBuild;
EDITOR_STATE(g_aidAndBuild)

namespace {

// A cross-cast between a node and its aid part searches the class tree, comparing type names on the
// way, and a handle drag makes several on every frame. The two parts lie at a fixed distance in every
// object of one class, so the answer found for the last class is kept (one memo per direction).
struct CrossCastMemo {
  const std::type_info* type = nullptr;
  bool found = false;
  std::ptrdiff_t bytes = 0;
};

template <class To, class From>
To* rememberedCrossCast(From* from, CrossCastMemo& memo) {
  if (!from) return nullptr;
  const std::type_info* type = &typeid(*from);
  if (type != memo.type) {
    To* to = dynamic_cast<To*>(from);
    memo = {type, to != nullptr, to ? reinterpret_cast<char*>(to) - reinterpret_cast<char*>(from) : 0};
  }
  return memo.found ? reinterpret_cast<To*>(reinterpret_cast<char*>(from) + memo.bytes) : nullptr;
}

Node* asNode(VisualAid* aid) {
  static thread_local CrossCastMemo memo;
  return rememberedCrossCast<Node>(aid, memo);
}

}  // namespace

VisualAid* visualAidOf(Node* node) {
  static thread_local CrossCastMemo memo;
  return rememberedCrossCast<VisualAid>(node, memo);
}

void VisualAid::showAid() {
  showNodeAid(asNode(this));
}

void VisualAid::dragHandle(float x, float y, float z) {
  dragNodeHandle(asNode(this), Vec3<float>{x, y, z});
}

void VisualAid::centerViewOnHandle() {
  if (centerViewOnNodeHandle(asNode(this))) return;
  showMessage("A Part or B\xE9zier node type must be selected for this command", messageIconInformation);
}

// A selected row outside the tree (a tree not listed yet) shows no aid instead of abandoning the
// command that refreshed.
void refreshSelectedVisualAid() {
  if (auto* aid = dynamic_cast<VisualAid*>(selectedNodeIfAny())) return aid->showAid();
  g_shownAid = nullptr;
}
