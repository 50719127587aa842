/*
 * Remembers the cursor the view last chose and whether it is hidden, and passes each change on at
 * once.
 */
#include "view/view_cursor.h"

#include "core/editor_hooks.h"
#include "core/editor_state.h"
#include "platform/window.h"

ViewCursorState g_viewCursor;
EDITOR_STATE(g_viewCursor)

void chooseViewCursor(int id) {
  g_viewCursor.chosen = id;
  if (g_editorHooks.setViewCursor) g_editorHooks.setViewCursor(id);
}

void setViewCursorVisible(bool visible) {
  g_viewCursor.hidden = !visible;
  setCursorVisible(visible);
}
