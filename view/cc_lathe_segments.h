#pragma once

// A CCLathe's profile edited from the 3D view: the press that grabs a vertex or the selected vertex's
// direction handle, the Ctrl click that inserts a vertex and the deletion of the selected one. The
// insert and delete keep `curve`, `distance` and a linked Stem's `bands` in step: a lathe under a
// surface generator whose Stem follows its segments (`sync`) rewrites that Stem's segments.

#include "core/values.h"

class CCLathe;

// The press on the selected lathe: its vertices (last first), then the direction handle of the
// selected vertex; a hit selects the vertex, sets or clears handleSelected and starts the drag.
bool grabCCLatheHandle(CCLathe& lathe, bool perspective);
// The left press over the 3D view with the lathe selected: a grab of its handles; otherwise, with
// Ctrl held, a vertex inserted at the pressed point. True when a handle was grabbed.
bool pressOnCCLathe(CCLathe& lathe, bool perspective);
// A Ctrl click at (x, y) of the profile plane (the world): a vertex is appended, or with left Shift
// inserted after the selected one, and placed at the click. Nothing within 0.0001 of a vertex.
void insertCCLatheSegment(CCLathe& lathe, float x, float y, float z);
// Removes the selected middle vertex, or the last one when an end is selected; fewer than three
// vertices empty the profile.
void deleteCCLatheSegment(CCLathe& lathe);
