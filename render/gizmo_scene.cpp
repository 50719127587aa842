#include "render/gizmo_scene.h"

#include "core/scene.h"
#include "render/geometry_drawing.h"

Ptr<Node> g_gizmoScene;
bool g_gizmoSceneVisible = false;
bool g_tugActive = false;

namespace {

// The buffers of the old device are dropped, so each node builds its own again on its next draw.
void dropTreeResources(Node* node) {
  if (!node) return;
  dropDeviceResources(node);
  auto* group = dynamic_cast<AGroup*>(node);
  if (!group || !group->childrenField) return;
  for (const Ptr<Node>& child : group->childrenField->value) dropTreeResources(child.get());
}

}  // namespace

void recreateGizmoBuffers() {
  dropTreeResources(g_gizmoScene.get());
}
