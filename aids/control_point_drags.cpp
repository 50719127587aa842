// The drags of the nodes whose handles are control points moved with the transform tool (a patch,
// line or colour patch, a group build), of the Viewpoint's handles and of the selected objects'
// handles on a model.

#include "aids/aid_operations.h"
#include "core/control_point.h"
#include "core/global_lists.h"
#include "core/node_type_ids.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "nodes/option_tools.h"
#include "nodes/viewpoint.h"
#include "nurbs/nurbs_patch.h"
#include "view/control_point_drag.h"
#include "view/object_tool.h"
#include "view/viewpoint_drag.h"

namespace {

Quiltex* modelOfFirstSelectedPoint() {
  if (selectedControlPoints.count == 0) return nullptr;
  auto* patch = dynamic_cast<NurbsPatch*>(selectedControlPoints.data[0].node);
  return patch ? dynamic_cast<Quiltex*>(patch->model) : nullptr;
}

void dragSelectedObjects(Node&, const Vec3<float>& at) {
  if (g_transformObj) dragObjectHandle(*g_transformObj, at);
}

void dragViewpoint(Node& node, const Vec3<float>& at) {
  dragViewpointHandle(static_cast<Viewpoint&>(node), at);
}

void dragGroupBuildPoints(Node&, const Vec3<float>& at) {
  if (Quiltex* model = modelOfFirstSelectedPoint()) dragSelectedControlPoints(*model, at);
}

}  // namespace

void dragPatchControlPoints(Node& node, const Vec3<float>& at) {
  if (auto* part = dynamic_cast<Art*>(selectedNodeIfAny())) return part->dragHandle(at.x, at.y, at.z);
  auto& patch = static_cast<NurbsPatch&>(node);
  if (auto* model = dynamic_cast<Quiltex*>(patch.model)) dragSelectedControlPoints(*model, at);
}

void addControlPointDrags(void (*add)(int typeId, AidOperations operations)) {
  for (NodeTypeId type : {NodeTypeId::NurbsPatch, NodeTypeId::NurbsLine, NodeTypeId::ColorPatch})
    add(int(type), AidOperations{.drag = dragPatchControlPoints});
  for (NodeTypeId type : {NodeTypeId::GroupBuild, NodeTypeId::SCGroupBuild})
    add(int(type), AidOperations{.drag = dragGroupBuildPoints});
  add(int(NodeTypeId::Viewpoint), AidOperations{.drag = dragViewpoint});
  add(int(NodeTypeId::Quiltex), AidOperations{.drag = dragSelectedObjects});
}
