#pragma once

#include "core/program_state.h"

// The changed state of the open scene.
//
// One counter serves the window title's change mark, the recovery snapshots and
// their numbering: g_changeCount grows by one for the first change after each
// snapshot, not for every change, so it counts the snapshots the edits call
// for. The scene has unsaved changes while it differs from g_savedChangeCount.

// The changed state lives in g_sceneFile; these are its members' design names.
inline auto& g_changeCount = g_sceneFile.changeCount;
// g_changeCount when the scene was last saved or loaded; -1 for a scene
// recovered from a snapshot, which is always unsaved.
inline auto& g_savedChangeCount = g_sceneFile.savedChangeCount;
// Set by a change, cleared when the recovery snapshot for it has been taken.
inline auto& g_changedSinceSnapshot = g_sceneFile.changedSinceSnapshot;
// g_clock at the last change.
inline auto& g_lastChangeTime = g_sceneFile.lastChangeTime;

// Flags the scene as changed: counts a new snapshot period when none is open,
// keeps the time, has the window title rebuilt and ends a multi-selection of
// scene-tree rows.
void markModified();

// Whether the open scene has changes that are not saved.
bool sceneHasUnsavedChanges();
