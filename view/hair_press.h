#pragma once

// The hair in the 3D view: the picks of a Hair's attachment spots and of a Lock's region border
// points, and the presses that use them. A press with a Hair selected grabs the spot under the mouse
// and starts its drag along its lock (a double click selects the row of the spot's strand instead);
// in the region mode the hover finds the border point under the mouse and a press on it starts its
// drag; a grabbed Strand point makes its attachment the current one.

#include "core/values.h"

class Hair;
class Lock;
class Quiltex;
class NurbsPatch;
class Strand;

// Attachment j of the lock has a spot: its strand is known and its point index is in range. The
// spots of a hair are those of its cage-shown locks, in flat lock order, each lock's in order; their
// number in that order is the spot's handle index.
bool isHairSpotShown(const Lock& lock, int j);
// The attached strand point of a shown spot.
Vec3<float> hairSpotPoint(const Lock& lock, int j);

// The first spot under the mouse becomes the current attachment and its handle index the hair's
// first per-field int; the panels repaint and the selected model lets its in flag go. A miss clears
// the current lock. Answers whether a spot was hit.
bool pickHairAttachmentSpot(Hair& hair);
// The attachment of the strand's current point becomes the current one, as a pick would make it.
bool selectAttachmentOfStrandPoint(Hair& hair, Strand& strand);
// The strand of the attachment the hair's first per-field int names (in the older attachment list
// while that holds any, else among the spots): the first scene-tree row showing it becomes the
// selected row (none, -1, when no row shows it or no attachment has that index), the selected aid is
// refreshed and the scene tree repaints.
void selectAttachmentStrandRow(Hair& hair);

// The first border point of the region aid's locks under the mouse: its lock and index. False when
// none is.
bool findRegionBorderPointUnderMouse(Lock*& lock, int& index);
// The selected border point of the region-edited lock, written through the Region tool's field
// (the press on a border point and the end of its drag); nothing without a region-edited lock.
void showSelectedBorderPointInRegionTool();

// The hover of the selected Lock in the region mode: the border point under the mouse becomes the
// hover target (its lock, its index). False, leaving the hover to the patches, for any other
// selection or mode.
bool hoverLockRegion();
// The press with a Hair selected: its spot under the mouse, see above. The press ends here.
void pressOnHair(Hair& hair);
// The press on a Lock's border point in the region mode (the hover's target): Shift starts a
// rubber band, which selects region polygons on release; otherwise the point's lock becomes the
// region-edited lock with the point selected and its drag starts. False for any other press.
bool pressOnLockRegion(Quiltex& model, NurbsPatch* patch);
// After a press grabbed a point of the selected Strand: the point is its current one, and in a
// Hair its attachment becomes the current one and the Hair updates.
void afterStrandPointGrab(Strand& strand, int index);
