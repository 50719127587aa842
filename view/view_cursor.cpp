#include "view/view_cursor.h"

#include "platform/window.h"

void (*g_setViewCursor)(int id) = nullptr;
int g_chosenViewCursor = kPlainViewCursor;
bool g_viewCursorHidden = false;

void chooseViewCursor(int id) {
  g_chosenViewCursor = id;
  if (g_setViewCursor) g_setViewCursor(id);
}

void setViewCursorVisible(bool visible) {
  g_viewCursorHidden = !visible;
  setCursorVisible(visible);
}
