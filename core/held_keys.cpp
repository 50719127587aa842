/*
 * Keeps one shared key table; heldKeys() hands out a reference to it.
 */
#include "core/held_keys.h"

#include "core/editor_state.h"

HeldKeysState g_heldKeys;
EDITOR_STATE(g_heldKeys)

KeyStateTable& heldKeys() {
  return g_heldKeys.keys;
}
