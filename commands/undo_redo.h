#pragma once

// Undo and redo walk the recovery snapshots: the shell writes snapshot n of the scene once it has
// stayed unchanged for the backup delay after change n (core/modified.h counts the changes), and
// undo and redo load the neighbouring snapshot as the open scene, keeping the edit mode and the view.
// Cut and copy share their keys.

#include "commands/command_state.h"
#include "core/array.h"
#include "core/ptr.h"
#include "core/string.h"

class Node;

// Whether a change is waiting for its snapshot: the backup delay has passed since the last change
// and the main loop has not written it yet.
bool snapshotDue();

// Loads the snapshot before the current one. The first undo while a creation tool is armed only
// cancels the tool.
void unDo();
// Loads the snapshot after the current one, up to the newest written.
void reDo();
// Loads snapshot number n keeping the mode and view; true when it loaded. A missing or unreadable
// snapshot leaves the scene and the count as they were and says so.
bool loadSnapshotKeepingView(int number);

// "cut" and "copy" in the focus window.
void cutCommand();
// Copies in the focus window and remembers the selected row as the source of paste; a selected
// part becomes the copied part, a selected patch's first selected point the copied point.
void remember();

// What remember keeps for the paste, USE, move and join commands besides the scene tree's copied
// rows (copySelectedRows): the copied node's field-group elements, the copied part and the copied
// control point (g_commandMemory's members by their design names).
inline auto& copiedFieldGroups = g_commandMemory.copiedFieldGroups;
inline auto& copiedPart = g_commandMemory.copiedPart;
inline auto& copiedControlPointIndex = g_commandMemory.copiedControlPointIndex;
