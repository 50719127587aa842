#include "core/held_keys.h"

KeyStateTable& heldKeys() {
  static KeyStateTable keys;
  return keys;
}
