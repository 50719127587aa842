#include "view/view_cursor.h"

#include "core/editor_hooks.h"
#include "platform/window.h"

int g_chosenViewCursor = kPlainViewCursor;
bool g_viewCursorHidden = false;

void chooseViewCursor(int id) {
  g_chosenViewCursor = id;
  if (g_editorHooks.setViewCursor) g_editorHooks.setViewCursor(id);
}

void setViewCursorVisible(bool visible) {
  g_viewCursorHidden = !visible;
  setCursorVisible(visible);
}
