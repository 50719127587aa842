/*
 * Picks and presses a Hair's attachment spots and a Lock's border points, tied together by the
 * shared hairEditing() state. Points are carried from world to view space and tested under the
 * mouse there; a hit records the lock and index, and a press then sets mouseViewPosition and
 * pickedNode and starts the drag. The region press relies on the hover having run before it, since
 * it takes its point from pointUnderMouse and hoveredPointIndex.
 */
#include "view/hair_press.h"

#include "builds/hair.h"
#include "builds/hair_border_points.h"
#include "builds/hair_tools.h"
#include "core/edit_mode.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "core/held_keys.h"
#include "core/modified.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/quiltex.h"
#include "nodes/grouping.h"
#include "nodes/viewpoint.h"
#include "nodes/visual_aid.h"
#include "nurbs/nurbs_patch.h"
#include "render/renderer.h"
#include "ui/input_state.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_panel.h"
#include "ui/window.h"
#include "ui/window_paint.h"
#include "view/view_drag_state.h"
#include "view/hover_state.h"
#include "view/pick_state.h"
#include "view/rubber_band_press.h"
#include "view/pointer_state.h"
#include "view/view_cursor.h"
#include "view/view_mapping.h"

namespace {

bool perspective() {
  return perspectiveView != 0;
}

Vec3<float> worldToView(const Vec3<float>& world) {
  return currentScene ? carried(worldToViewMatrix(*currentScene), world) : world;
}

// visit(lock, j, handle index) for every spot of the hair, in handle order; a true answer stops.
template <class Visit>
bool forEachHairSpot(Hair& hair, Visit visit) {
  // Only shown spots of cage-shown locks use up a number: a lock with three attachments whose
  // second is not shown gives 0 and 1 to j = 0 and 2, and the next lock starts at 2. An index kept
  // elsewhere can therefore go stale when a cage is switched.
  int index = 0;
  for (Lock* lock : hair.flatLocks) {
    if (!lock->cage.value) continue;
    for (int j = 0; j < lock->scpi.value.count; ++j)
      if (isHairSpotShown(*lock, j) && visit(*lock, j, index++)) return true;
  }
  return false;
}

void releaseSelectedModelInFlag() {
  Quiltex* model = selectedModel();
  if (!model || !model->autoIn.value || !model->in.value) return;
  model->in.value = false;
  setInFlagInBuildList(model->build.value, false);
}

void makeCurrentAttachment(Lock& lock, int j) {
  HairEditing& editing = hairEditing();
  editing.currentLock = &lock;
  editing.currentAttachment = j;
  repaintControlPanels();
  releaseSelectedModelInFlag();
}

Strand* spotStrand(Hair& hair, int index) {
  // While the older list holds entries it alone decides: an index outside it gives null and is not
  // looked up among the spots.
  if (hair.attachmentStrands.count > 0)
    return index >= 0 && index < hair.attachmentStrands.count ? hair.attachmentStrands.data[index].get()
                                                              : nullptr;
  Strand* found = nullptr;
  forEachHairSpot(hair, [&](Lock& lock, int j, int k) {
    if (k == index) found = lock.strands.data[j].get();
    return k == index;
  });
  return found;
}

Vec3<float> borderPointOnSurface(Lock& lock, int b) {
  const Vec2<float> uv = lock.border.value[unsigned(b)];
  return lock.pointAtUV(uv.x, uv.y);
}

// B's request: the pressed point gets a copy that takes over its references from the selected row's
// parent lock down, and the copy becomes the selected border point.
void breakOffPressedBorderPoint(Lock& lock) {
  HairEditing& editing = hairEditing();
  // Cleared before the copy is tried, so a failed attempt uses the request up too.
  editing.breakRequested = false;
  auto* parent = currentScene ? dynamic_cast<Lock*>(sceneTreeParentNode(currentScene->selLine.value)) : nullptr;
  BorderPointRef current{&lock, editing.selectedBorderPoint};
  if (!duplicateCurrentBorderPoint(lock, parent, current)) return;
  editing.selectedBorderPoint = current.index;
  markModified();
}

void startHiddenDrag() {
  editDragActive = true;
  if (!g_viewCursor.hidden) setViewCursorVisible(false);
}

}  // namespace

bool isHairSpotShown(const Lock& lock, int j) {
  if (j < 0 || j >= lock.strands.count || j >= lock.scpi.value.count || !lock.strands.data[j]) return false;
  // The unsigned comparison refuses a negative index too, since -1 turns into the largest unsigned
  // value.
  return unsigned(lock.scpi.value.data[j]) < unsigned(lock.strands.data[j]->point.value.count);
}

// Makes no test of its own; isHairSpotShown must have answered true for this j.
Vec3<float> hairSpotPoint(const Lock& lock, int j) {
  return lock.strands.data[j]->point.value.data[lock.scpi.value.data[j]];
}

bool pickHairAttachmentSpot(Hair& hair) {
  const bool hit = forEachHairSpot(hair, [&](Lock& lock, int j, int index) {
    const Vec3<float> at = worldToView(hairSpotPoint(lock, j));
    if (!hitTestHandle(perspective(), at.x, at.y, at.z)) return false;
    if (M_<int>* ints = hair.fieldInts(); ints && ints->count > 0) ints->data[0] = index;
    makeCurrentAttachment(lock, j);
    return true;
  });
  // Only the lock is let go; the attachment number and the hair's int keep their last values, so
  // currentLock has to be tested before they are used.
  if (!hit) hairEditing().currentLock.release();
  return hit;
}

bool selectAttachmentOfStrandPoint(Hair& hair, Strand& strand) {
  // Released first, so that a point without an attachment leaves no lock current.
  hairEditing().currentLock.release();
  Lock* lock = nullptr;
  int j = 0;
  if (!hair.findAttachment(&strand, strand.editPositions[0u], lock, j)) return false;
  makeCurrentAttachment(*lock, j);
  return true;
}

void selectAttachmentStrandRow(Hair& hair) {
  if (!currentScene) return;
  const Strand* strand = spotStrand(hair, (*hair.fieldInts())[0u]);
  int row = -1;
  for (int i = 0; strand && i < sceneTreeRows.count && row < 0; ++i)
    if (sceneTreeRows.data[i].node.get() == strand) row = i;
  currentScene->selLine.value = row;
  refreshSelectedVisualAid();
  paintWindow(sceneTreeWindow.get());
}

bool findRegionBorderPointUnderMouse(Lock*& found, int& index) {
  const HairEditing& editing = hairEditing();
  for (const Ptr<Lock>& entry : editing.regionAidLocks) {
    if (!entry) continue;
    for (int b = 0; b < entry->border.value.count; ++b) {
      // The first match in list order wins, not the nearest; found and index are untouched on a
      // miss.
      if (!isInMouseSquare(worldToView(borderPointOnSurface(*entry, b)), perspective(), pickTolerance))
        continue;
      found = entry.get();
      index = b;
      return true;
    }
  }
  return false;
}

void showSelectedBorderPointInRegionTool() {
  HairEditing& editing = hairEditing();
  Lock* lock = editing.regionLock.get();
  auto* tool = dynamic_cast<Region*>(editing.regionTool.get());
  if (!lock || !tool || editing.selectedBorderPoint < 0 ||
      editing.selectedBorderPoint >= lock->border.value.count)
    return;
  tool->borderPoint.set(lock->border.value.data[editing.selectedBorderPoint]);
}

bool hoverLockRegion() {
  if (!dynamic_cast<Lock*>(selectedNodeIfAny()) || !(editModeBits() & kRegionModeBit)) return false;
  Lock* lock = nullptr;
  int b = 0;
  // The search covers the region aid's locks, so the target may be another lock than the selected
  // one. On a miss nothing is cleared here: the cursor below follows pointUnderMouse as the caller
  // left it.
  if (findRegionBorderPointUnderMouse(lock, b)) {
    handleMarker().translation.value = worldToView(borderPointOnSurface(*lock, b));
    pointUnderMouse = true;
    dragTarget = lock;
    hoveredPointIndex = b;
  }
  chooseViewCursor(pointUnderMouse ? kHandleHoverCursor : kPlainViewCursor);
  return true;
}

void pressOnHair(Hair& hair) {
  if (!pickHairAttachmentSpot(hair)) {
    refreshSelectedVisualAid();
    return;
  }
  // The pick above has to come first: it writes the hair's first int, which the row selection
  // reads to find the strand.
  if (isDoubleClick()) return selectAttachmentStrandRow(hair);
  const HairEditing& editing = hairEditing();
  // The mouse position is put on the spot itself, so the drag starts from the point and not from
  // the click's offset to it.
  mouseViewPosition = worldToView(hairSpotPoint(*editing.currentLock, editing.currentAttachment));
  pickedNode = &hair;
  if (!heldKeys().isDown(vkControl)) startHiddenDrag();
  refreshSelectedVisualAid();
}

bool pressOnLockRegion(Quiltex& model, NurbsPatch* patch) {
  auto* lock = dynamic_cast<Lock*>(patch);
  if (!lock || !(editModeBits() & kRegionModeBit)) return false;
  // Asked before the hover test, so a band can start where no border point is under the mouse.
  if (startCageRubberBand(model)) return true;
  if (!pointUnderMouse || hoveredPointIndex < 0 || hoveredPointIndex >= lock->border.value.count)
    return false;
  HairEditing& editing = hairEditing();
  editing.regionLock = lock;
  editing.selectedBorderPoint = hoveredPointIndex;
  repaintNodePanel();
  showSelectedBorderPointInRegionTool();
  if (editing.breakRequested) breakOffPressedBorderPoint(*lock);
  // Taken after the break, so it names the copy when one was made.
  editing.pendingRegionEntry = editing.selectedBorderPoint;
  mouseViewPosition = worldToView(borderPointOnSurface(*lock, hoveredPointIndex));
  pickedNode = lock;
  startHiddenDrag();
  refreshSelectedVisualAid();
  return true;
}

void afterStrandPointGrab(Strand& strand, int index) {
  // Set before the lookup below, which finds the attachment by editPositions[0].
  if (strand.editPositions.count > 0) strand.editPositions.data[0] = index;
  auto* hair = currentScene ? dynamic_cast<Hair*>(sceneTreeParentNode(currentScene->selLine.value)) : nullptr;
  if (!hair) return;
  selectAttachmentOfStrandPoint(*hair, strand);
  // Runs even when the lookup found no attachment.
  hair->update();
}
