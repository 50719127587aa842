#include "render/gizmo_scene.h"

#include "core/scene.h"
#include "nodes/geometry_data.h"
#include "nodes/grouping.h"
#include "nodes/indexed_geometry.h"
#include "nodes/shape.h"
#include "render/geometry_drawing.h"

Ptr<Node> g_gizmoScene;
bool g_gizmoSceneVisible = false;
bool g_tugActive = false;

// --- The pieces the visual aids fill. ---
float g_handleUnit = 0.01f;
Ptr<Node> g_redBall, g_greenBall, g_blueBall, g_yellowBall, g_cyanBall;
Ptr<Transform> g_cageHolder;
Ptr<Shape> g_cageShape;
Ptr<IndexedLineSet> g_cageLines;
Ptr<Coordinate> g_cageCoord;
Ptr<Color> g_cageColor;
Ptr<Shape> g_aidLineShape;
Ptr<Transform> g_aidLineHolder;
Ptr<Transform> g_ringHolder, g_ringCentre, g_ringHandle1, g_ringHandle2, g_ringHandle3, g_ringHandle4;
// --- end of the pieces the visual aids fill ---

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
