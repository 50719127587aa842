#include "model/change_path.h"
#include "modelling/hair_region_commands.h"

#include <algorithm>
#include <ctime>

#include "builds/hair.h"
#include "builds/hair_lock_insert.h"
#include "builds/hair_lock_map.h"
#include "builds/hair_regions.h"
#include "builds/hair_seeding.h"
#include "builds/hair_strand_locks.h"
#include "builds/hair_strokes.h"
#include "commands/panel_openers.h"
#include "commands/selection_state.h"
#include "core/edit_mode.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "core/modified.h"
#include "core/program_state.h"
#include "core/random15.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/load_fixups.h"
#include "model/quiltex.h"
#include "modelling/poly_edit.h"
#include "nodes/option_tools.h"
#include "nodes/visual_aid.h"
#include "nurbs/cage_display.h"
#include "nurbs/nurbs_patch.h"
#include "nodes/viewpoint.h"
#include "render/renderer.h"
#include "ui/panel_refresh.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_refresh.h"
#include "view/hover_state.h"
#include "view/view_camera.h"
#include "view/view_mapping.h"

namespace {

int selectedRow() {
  return currentScene ? currentScene->selLine.value : 0;
}

bool refused(const String& why) {
  if (!why.length()) return false;
  refuseCommand(why.text());
  return true;
}

// The rows are rebuilt with the node's row selected again: strand rows come and go above it.
void reselectAfterRowChange(Node* node) {
  rebuildSceneTreeList();
  if (node) selectSceneTreeRowOf(node);
}

// Every child lock of `lock` is checked, then remapped from it.
bool remapChildren(Lock& lock) {
  for (const Ptr<Node>& entry : lock.lock.value)
    if (auto* child = dynamic_cast<Lock*>(entry.get()); child && refused(checkRegionTree(*child, &lock)))
      return false;
  for (const Ptr<Node>& entry : lock.lock.value)
    if (auto* child = dynamic_cast<Lock*>(entry.get())) repeatLockMap(*child, lock);
  return true;
}

// The flags of the strands in the selected regions of a checked lock row; false when the row does
// not fit or its list is refused.
bool flagSelectedRegions(const LockRow& row, M_<bool>& flags) {
  if (!row.lock || !row.hair || !row.parent) return false;
  if (refused(checkRegionPairs(*row.lock, row.parent))) return false;
  flags = flagStrandsInSelectedRegions(*row.hair, *row.lock, row.parent);
  return true;
}

void refreshAfterStrandEdit(Hair& hair) {
  rebuildHairInModel(hair);
  refreshAfterSceneEdit(false);
  refreshAfterFieldChange(false);
}

}  // namespace

LockRow selectedLockRow() {
  LockRow row;
  row.lock = dynamic_cast<Lock*>(selectedNodeIfAny());
  if (!row.lock) return row;
  row.parent = dynamic_cast<Lock*>(sceneTreeParentNode(selectedRow()));
  row.hair = dynamic_cast<Hair*>(selectedHair());
  return row;
}

void rebuildHairInModel(Hair& hair) {
  hair.update();
  if (Quiltex* model = hair.targetModel()) {
    model->linkMirrorPartners();
    markModelChanged(*model);
    model->meshDirty = true;
  }
  refreshSelectedVisualAid();
  markModified();
}

// ---------------------------------------------------------------------------
// Regions

void addRegionsCommand() {
  const LockRow row = selectedLockRow();
  if (!row.lock || !row.parent || !addRegionGrid(*row.lock, *row.parent)) return;
  refreshSelectedVisualAid();
  markModified();
}

void pasteBorderAndRegionCommand() {
  auto* target = dynamic_cast<Lock*>(selectedNodeIfAny());
  auto* source = dynamic_cast<Lock*>(sceneTreeClipboardNode());
  if (!target || !source || copiedRow <= 0) return;
  target->region.value = M_<int>(source->region.value);
  target->border.value = M_<Vec2<float>>(source->border.value);
  refreshSelectedVisualAid();
  markModified();
}

void connectLockToSelectedRegionsCommand() {
  const LockRow row = selectedLockRow();
  auto* connected = copiedRow > 0 ? dynamic_cast<Lock*>(sceneTreeClipboardNode()) : nullptr;
  if (!row.lock || !row.parent || !connected) return;
  if (refused(checkRegionPairs(*row.lock, row.parent))) return;
  connectLockToSelectedRegions(*row.lock, *connected);
  refreshSelectedVisualAid();
  markModified();
}

// ---------------------------------------------------------------------------
// Lock map

void repeatLockMapCommand() {
  const LockRow row = selectedLockRow();
  if (!row.lock || !row.hair || !remapChildren(*row.lock)) return;
  rebuildHairInModel(*row.hair);
}

void autoLengthStrandsCommand() {
  Node* node = selectedNodeIfAny();
  auto* hair = dynamic_cast<Hair*>(selectedHair());
  if (!hair) return;
  M_<Lock*> roots;
  if (auto* lock = dynamic_cast<Lock*>(node)) {
    roots.append(lock);
  } else if (node == hair) {
    for (const Ptr<Node>& entry : hair->lock.value)
      if (auto* top = dynamic_cast<Lock*>(entry.get())) roots.append(top);
  } else {
    return;
  }
  for (Lock* root : roots)
    for (const Ptr<Node>& entry : root->lock.value)
      if (auto* child = dynamic_cast<Lock*>(entry.get()); child && refused(checkRegionTree(*child, root)))
        return;
  for (Lock* root : roots)
    for (const Ptr<Node>& entry : root->lock.value)
      if (auto* child = dynamic_cast<Lock*>(entry.get())) autoLengthFromParent(*child, *root);
  rebuildHairInModel(*hair);
}

void cutLockCommand() {
  const LockRow row = selectedLockRow();
  if (!row.lock || !row.hair) return;
  Node* owner = sceneTreeParentNode(selectedRow());
  M_<Ptr<Node>>* siblings = nullptr;
  if (auto* parentLock = dynamic_cast<Lock*>(owner)) siblings = &parentLock->lock.value;
  if (owner == row.hair) siblings = &row.hair->lock.value;
  if (!siblings) return;
  for (const Ptr<Node>& entry : row.lock->lock.value)
    if (auto* child = dynamic_cast<Lock*>(entry.get()); child && refused(checkRegionTree(*child, row.lock)))
      return;
  Ptr<Lock> cut = row.lock;
  cutStrandsAtLock(*cut);
  remapChildren(*cut);
  for (int i = siblings->count - 1; i >= 0; --i)
    if (siblings->data[i].get() == cut.get()) siblings->erase(i);
  HairEditing& editing = hairEditing();
  if (editing.currentLock.get() == cut.get()) editing.currentLock.release();
  if (editing.regionLock.get() == cut.get()) editing.regionLock.release();
  rebuildHairInModel(*row.hair);
  refreshAfterSceneEdit(false);
}

// ---------------------------------------------------------------------------
// Strands by region

void selectLocksFromRegionsCommand() {
  const LockRow row = selectedLockRow();
  M_<bool> flags;
  if (!flagSelectedRegions(row, flags)) return;
  applyStrandFlags(*row.hair, flags);
  rebuildHairInModel(*row.hair);
  refreshAfterFieldChange(false);
}

void deleteStrandsInSelectedRegionsCommand() {
  const LockRow row = selectedLockRow();
  M_<bool> flags;
  if (!flagSelectedRegions(row, flags)) return;
  deleteFlaggedStrands(*row.hair, flags);
  reselectAfterRowChange(row.lock);
  refreshAfterStrandEdit(*row.hair);
}

int seedSelectedRegionsCommand(int count) {
  const LockRow row = selectedLockRow();
  if (!row.lock || !row.hair || !row.parent) return 0;
  if (refused(checkRegionPairs(*row.lock, row.parent))) return 0;
  if (hairEditing().selectedRegionFlags.count == 0) {
    refuseCommand("Select the region polygons to seed in the region mode first");
    return 0;
  }
  const int seeded = seedStrandsInSelectedRegions(*row.lock, *row.parent, *row.hair, count);
  reselectAfterRowChange(row.lock);
  rebuildHairInModel(*row.hair);
  return seeded;
}

// ---------------------------------------------------------------------------
// Hair rows

void seedHairCommand() {
  seedRandom15(unsigned(std::time(nullptr)));
  auto* hair = dynamic_cast<Hair*>(selectedNodeIfAny());
  if (!hair) return;
  if (!seedHairStrands(*hair)) return refuseCommand("The hair needs a lock to seed its strands on");
  refreshAfterStrandEdit(*hair);
}

void seedCornerStrandsCommand() {
  auto* hair = dynamic_cast<Hair*>(selectedNodeIfAny());
  if (!hair) return;
  for (const Ptr<Node>& entry : hair->lock.value)
    if (auto* top = dynamic_cast<Lock*>(entry.get())) seedCornerStrands(*hair, *top);
  refreshAfterStrandEdit(*hair);
}

void deleteUnboundStrandsCommand() {
  auto* hair = dynamic_cast<Hair*>(selectedHair());
  if (!hair) return;
  Ptr<Node> selected = selectedNodeIfAny();
  deleteUnboundStrands(*hair);
  reselectAfterRowChange(selected.get());
  refreshAfterStrandEdit(*hair);
}

void createLocksFromStrandsCommand() {
  auto* hair = dynamic_cast<Hair*>(selectedHair());
  if (!hair) return;
  for (int i = 0; i < hair->strandCount(); ++i) createLocksAlongStrand(*hair->strandAt(i), *hair);
  refreshAfterSceneEdit(true);
  hair->update();
  relinkMirrorPartsOfAllModels();
  markModified();
}

void convertHairToPatchesCommand() {
  auto* hair = dynamic_cast<Hair*>(selectedNodeIfAny());
  if (!hair) return;
  if (!convertHairToPatches(*hair))
    return refuseCommand("The hair needs a part in a model to hand its strands to");
  refreshAfterSceneEdit(false);
  markModified();
}

// ---------------------------------------------------------------------------
// Strokes

void startLockRegionStroke() {
  if (!dynamic_cast<Lock*>(selectedNodeIfAny()) || !editModeBitSet(kRegionModeBit)) return;
  HairEditing& editing = hairEditing();
  editing.strokeArmed = true;
  editing.stroke.resize(0);
}

namespace {

// A border point as the region aid draws it (on the lock's surface), in the view's 2-D coordinates.
Vec2<float> projectedBorderPoint(Lock& lock, int b) {
  const Vec2<float> uv = lock.border.value[unsigned(b)];
  const Vec3<float> world = lock.pointAtUV(uv.x, uv.y);
  Vec3<float> view = world;
  if (currentScene) Matrix::transformPoint(view, worldToViewMatrix(*currentScene), world.x, world.y, world.z);
  return pickProjection(view, perspectiveView);
}

void cutSelectedLockByStroke(Vec2<float> first, Vec2<float> second) {
  const LockRow row = selectedLockRow();
  if (!row.lock || !row.parent || hairEditing().regionAidOffsets.count == 0) return;
  if (refused(checkRegionPairs(*row.lock, row.parent))) return;
  if (!cutRegionPairsByStroke(*row.lock, *row.parent, first, second, projectedBorderPoint)) return;
  refreshSelectedVisualAid();
  markModified();
}

}  // namespace

bool addLockStrokePoint(Vec2<float> viewPoint) {
  HairEditing& editing = hairEditing();
  if (!editing.strokeArmed || !dynamic_cast<Lock*>(selectedNodeIfAny())) return false;
  editing.stroke.append(viewPoint);
  if (editing.stroke.count < 2) return true;
  editing.strokeArmed = false;
  cutSelectedLockByStroke(editing.stroke.data[0], editing.stroke.data[1]);
  return true;
}

bool lockStrokeClick(const Vec3<float>& at) {
  if (!editModeBitSet(kModellingModeBit)) return false;
  return addLockStrokePoint(pickProjection(at, perspectiveView));
}

// ---------------------------------------------------------------------------
// New locks

namespace {

// The new lock's points into its model's shared points.
void enterLockPoints(Lock& lock, Quiltex* model) {
  if (!model) return;
  lock.model = model;
  lock.appendControlPoints();
}

// Every control point of the lock and of count - 1 locks below it (first children) selected.
void selectLockChainControlPoints(Lock& lock, int count) {
  selectedControlPoints.resize(0);
  selectedControlPointStarts.resize(0);
  Lock* each = &lock;
  for (int k = 0; k < count && each; ++k) {
    selectControlPointRows(int(each->dim.value.x), *each, 0, int(each->dim.value.y), selectedControlPoints,
                           selectedControlPointStarts);
    Lock* next = nullptr;
    for (const Ptr<Node>& entry : each->lock.value)
      if ((next = dynamic_cast<Lock*>(entry.get()))) break;
    each = next;
  }
}

// The transform tool reset about the new lock's centre, the region mode left, and the Extrude tool
// shown with the way against the lock's normal.
void prepareToolsForNewLock(Lock& made, Node* target) {
  Vec3<float> centre{0, 0, 0};
  for (const Vec3<float>& p : made.designPoint.value)
    centre = {centre.x + p.x, centre.y + p.y, centre.z + p.z};
  const float n = float(std::max(made.designPoint.value.count, 1));
  if (g_transformCP) {
    TransformCP& tool = *g_transformCP;
    tool.pivotPoint.value = {centre.x / n, centre.y / n, centre.z / n};
    tool.scaleOrientation.value = Rotation{};
    tool.scale.value = {1, 1, 1};
    tool.rotation.value = Rotation{};
    tool.translation.value = {0, 0, 0};
    placeTransformCPLevers();
  }
  if (currentScene) currentScene->mode.value &= ~int(kRegionModeBit);
  refreshToolBarToggles();
  if (!g_extrude) return;
  Vec3<float> normal;
  computeTriangleNormal(made.pointAtUV(0.49f, 0.5f), made.pointAtUV(0.5f, 0.5f), made.pointAtUV(0.5f, 0.51f),
                        normal);
  g_extrude->normal = {-normal.x, -normal.y, -normal.z};
  if (target) g_extrude->rightCap = target;
  showNodeInNodePanel(g_extrude.get());
}

bool checkedLockRow(LockRow& row) {
  row = selectedLockRow();
  if (!row.lock || !row.parent || !row.hair) return false;
  return !refused(checkRegionTree(*row.lock, row.parent));
}

}  // namespace

bool insertLockOkCommand(int insertions) {
  const LockRow row = selectedLockRow();
  if (!row.lock || !row.hair) return false;
  for (const Ptr<Node>& entry : row.lock->lock.value)
    if (auto* child = dynamic_cast<Lock*>(entry.get()); child && refused(checkRegionTree(*child, row.lock)))
      return false;
  if (!insertLocksBelow(*row.lock, *row.hair, insertions)) return false;
  rebuildHairInModel(*row.hair);
  refreshAfterSceneEdit(true);
  return true;
}

bool extrudeSelectedLock() {
  if (!dynamic_cast<Lock*>(selectedNodeIfAny())) return false;
  LockRow row;
  if (!checkedLockRow(row)) return true;
  const int insertions = g_extrude ? g_extrude->insertions.value : 1;
  Lock* made = extrudeLockRegion(*row.lock, *row.parent, *row.hair, insertions);
  if (!made) return true;
  Quiltex* model = row.hair->targetModel();
  enterLockPoints(*made, model);
  rebuildHairInModel(*row.hair);
  refreshAfterSceneEdit(true);
  selectLockChainControlPoints(*made, std::clamp(insertions, 1, 128));
  if (editModeBitSet(kRegionModeBit)) prepareToolsForNewLock(*made, nullptr);
  if (g_extrude) g_extrude->model = model;
  return true;
}

bool extrudeLockInRegionMode() {
  auto* lock = dynamic_cast<Lock*>(selectedNodeIfAny());
  if (!lock) return false;
  if (!editModeBitSet(kRegionModeBit)) return true;
  if (g_extrude) g_extrude->rightCap = lock;
  return extrudeSelectedLock();
}

void toggleRegionMode() {
  if (!currentScene) return;
  currentScene->mode.value ^= int(kRegionModeBit);
  refreshToolBarToggles();
  showNodeInNodePanel(editModeBitSet(kRegionModeBit) ? hairEditing().regionTool.get() : selectedNodeIfAny());
  refreshSelectedVisualAid();
}

void splitLockCommand() {
  if (!editModeBitSet(kRegionModeBit)) return;
  LockRow row;
  if (!checkedLockRow(row)) return;
  Lock* made = splitOffSelectedRegion(*row.lock, *row.parent, *row.hair);
  if (!made) return;
  enterLockPoints(*made, row.hair->targetModel());
  rebuildHairInModel(*row.hair);
  refreshAfterSceneEdit(true);
  selectLockChainControlPoints(*made, 1);
  if (g_extrude) g_extrude->distance.value = 0;
  prepareToolsForNewLock(*made, row.lock);
}
