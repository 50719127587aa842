#pragma once

// The picks and selections of the hair handles, for the 3D view's presses and rubber band.

class Hair;
class Lock;
class Strand;

// The first spot of an attachment (cage-shown locks in flat order) under the mouse becomes the
// current attachment, the panels repaint and the selected model lets its in flag go; a miss clears
// the current lock. Answers whether a spot was hit.
bool pickHairAttachmentSpot(Hair& hair);
// The attachment of the strand's current point becomes the current one, as a pick would make it.
bool selectAttachmentOfStrandPoint(Hair& hair, Strand& strand);
// The strand that the hair's attachment strand list holds at the hair's first per-field int: the
// first scene-tree row showing it becomes the selected row (none, -1, when no row shows it, or the
// index is outside the list), the selected aid is refreshed and the scene tree repaints.
void selectAttachmentStrandRow(Hair& hair);
// The first border-point spot of the region aid under the mouse: its lock becomes the region-edited
// lock and the point the selected border point.
bool pickRegionBorderPoint();
// Flags every region polygon of the last region aid with a fan triangle that meets the 3D view's
// selection rectangle, then shows the lock's aid again.
void selectRegionsInRectangle(Lock& lock);
// The selected border point of the region-edited lock, written through the Region tool's field
// (the end of a drag in the region mode); nothing without a region-edited lock.
void showSelectedBorderPointInRegionTool();
