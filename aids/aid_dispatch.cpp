/*
 * Routes the editor's aid hooks to per-type functions held in one table keyed by node type id.
 * installVisualAids fills the table first and then sets the hooks, whose lambdas look the node up
 * again on every call. A null node, an unregistered type or an unset operation makes a hook do
 * nothing, and the centering hook then answers false. The control point hook bypasses the table
 * and tests the class by dynamic_cast.
 */
#include <unordered_map>

#include "aids/aid_operations.h"
#include "aids/visual_aids.h"
#include "core/editor_hooks.h"
#include "core/node.h"
#include "model/quiltex.h"

namespace {

using AidTable = std::unordered_map<int, AidOperations>;

AidTable& aidTable() {
  static AidTable table;
  return table;
}

// A later entry for a type fills only the operations it names.
void addAid(int typeId, AidOperations operations) {
  AidOperations& entry = aidTable()[typeId];
  if (operations.show) entry.show = operations.show;
  if (operations.drag) entry.drag = operations.drag;
  if (operations.center) entry.center = operations.center;
}

const AidOperations* aidOf(Node* node) {
  if (!node) return nullptr;
  const auto found = aidTable().find(node->typeId());
  return found == aidTable().end() ? nullptr : &found->second;
}

void fillAidTable() {
  // A filled table marks the work as done, so a second install only sets the hooks again. The
  // order below matters where two calls name the same operation of one type: the later one wins.
  if (!aidTable().empty()) return;
  addCageAids(addAid);
  addPartAids(addAid);
  addBrushAndViewpointAids(addAid);
  addBuildAids(addAid);
  addPointListDrags(addAid);
  addTransformCPAid(addAid);
  addHairAids(addAid);
  addControlPointDrags(addAid);
  addDerivedValueDrags(addAid);
  addLatheAids(addAid);
  addTugAids(addAid);
  addCurveAids(addAid);
  addCreationToolAids(addAid);
  addBezierAids(addAid);
  addCoordinateEffectAids(addAid);
  addPatchGeneratorAids(addAid);
  addFuseAids(addAid);
  addTrackAids(addAid);
  addBezierPatchDrag(addAid);
}

}  // namespace

void installVisualAids() {
  fillAidTable();
  EditorHooks& hooks = g_editorHooks;
  hooks.showNodeAid = [](Node* node) {
    if (const AidOperations* aid = aidOf(node); aid && aid->show) aid->show(*node);
  };
  hooks.dragNodeHandle = [](Node* node, const Vec3<float>& viewPoint) {
    if (const AidOperations* aid = aidOf(node); aid && aid->drag) aid->drag(*node, viewPoint);
  };
  hooks.centerViewOnNodeHandle = [](Node* node) {
    const AidOperations* aid = aidOf(node);
    return aid && aid->center && aid->center(*node);
  };
  hooks.showModelControlPoints = [](Node* model) {
    if (auto* shown = dynamic_cast<Quiltex*>(model)) showModelControlPoints(*shown);
  };
}
