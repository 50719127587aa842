/*
 * Stores the pointer, view window and wiring state and builds Pointer values from it. Modifier
 * keys are read from the key table at the call, while buttons and view point are the ones last
 * stored in g_pointer.
 */
#include "view/pointer_state.h"

#include "core/editor_state.h"
#include "core/held_keys.h"
#include "core/node.h"
#include "platform/keys.h"

PointerState g_pointer;
EDITOR_STATE(g_pointer)

ViewWindowState g_viewWindow;
EDITOR_STATE(g_viewWindow)

ViewWiring g_viewWiring;

Pointer pointerAt(int x, int y) {
  const KeyStateTable& keys = heldKeys();
  int modifiers = 0;
  if (keys.isDown(vkShift)) modifiers |= Pointer::shift;
  if (keys.isDown(vkControl)) modifiers |= Pointer::control;
  if (keys.isDown(vkAlt)) modifiers |= Pointer::alt;
  return Pointer{x, y, g_pointer.viewPoint, g_pointer.buttons, modifiers};
}

Pointer pointerNow() {
  return pointerAt(g_pointer.move.x, g_pointer.move.y);
}
