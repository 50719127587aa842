#pragma once

// The hair commands of the scene tree's context menu. Each acts on the selected row and does
// nothing when the row does not fit (a Lock row inside a Hair, its parent row a Lock, or a Hair
// row, as each says). A lock whose region list does not hold whole, matching pairs is refused with
// a message naming it, before anything changes.

#include "core/values.h"

class Hair;
class Lock;

// The selected Lock row, the Lock of its parent row (none when the parent is no lock) and the
// enclosing Hair.
struct LockRow {
  Lock* lock = nullptr;
  Lock* parent = nullptr;
  Hair* hair = nullptr;
};
LockRow selectedLockRow();
// The hair regenerated inside its model's build cycle, the selected aid refreshed, the scene marked.
void rebuildHairInModel(Hair& hair);

// Lock rows.
void addRegionsCommand();
void pasteBorderAndRegionCommand();
void connectLockToSelectedRegionsCommand();
void repeatLockMapCommand();
void cutLockCommand();
void selectLocksFromRegionsCommand();
void deleteStrandsInSelectedRegionsCommand();
// The seeding of the Seed tool's ok button: `count` strands in each selected feeding polygon of the
// selected lock; the lock's row stays selected above the new strand rows. Answers how many.
int seedSelectedRegionsCommand(int count);

// Lock or Hair rows.
void autoLengthStrandsCommand();

// Hair rows (or any row inside a hair, for the unbound strands).
void seedHairCommand();
void seedCornerStrandsCommand();
void deleteUnboundStrandsCommand();
// "create locks from sel strands": a chain of locks along every strand of the hair.
void createLocksFromStrandsCommand();
// The tube of every strand into the build list of the hair's model.
void convertHairToPatchesCommand();

// S on a Lock row in the region mode: the next two clicks in the 3D view make a stroke.
void startLockRegionStroke();
// A click's view point (x and y as the pick projection gives them) while a stroke is armed on a
// selected Lock: at the second point the first region pair of the lock whose own polygon both
// points lie on is cut in two. Answers whether the click went to the stroke.
bool addLockStrokePoint(Vec2<float> viewPoint);
// A left press in the 3D view in modelling mode: while a stroke is armed, the pointer's view point
// `at` goes to it (addLockStrokePoint). False, leaving the press to the others, otherwise.
bool lockStrokeClick(const Vec3<float>& at);

// InsertLock's ok: `insertions` locks between the selected lock and its first child. False when the
// row does not fit or nothing was inserted.
bool insertLockOkCommand(int insertions);
// The lock branch of the patch extrusion (Ctrl E): with a Lock row selected, a new lock over its
// first selected own quad and its chain; in the region mode the transform and Extrude tools are
// made ready to move it. Answers whether the row was a Lock (the patch extrusion then stops).
// The Extrude tool's insertions run it again on the lock it made.
bool extrudeSelectedLock();
// Ctrl E's lock route: on a Lock row in the region mode the lock becomes the Extrude tool's lock
// and is extruded; outside the region mode nothing happens. Answers whether the row was a Lock.
bool extrudeLockInRegionMode();
// R on a Lock row: the region mode flips; the node panel shows the Region tool while it is on and
// the selected node after, and the lock's aid is drawn again.
void toggleRegionMode();
// "split lock" (in the region mode): the lock's first selected own quad split off as a sibling.
void splitLockCommand();
