#include "core/modified.h"

#include "core/editor_hooks.h"
#include "core/program_state.h"
#include "core/selection.h"

void markModified() {
  if (!g_changedSinceSnapshot) ++g_changeCount;
  g_changedSinceSnapshot = true;
  refreshWindowTitle();
  g_lastChangeTime = g_clock;
  // An edit ends a multi-selection of scene-tree rows: the rows it covered may have moved.
  multiSelectCount = multiSelectRows = 1;
}

bool sceneHasUnsavedChanges() {
  return g_changeCount != g_savedChangeCount;
}
