#pragma once

// A key through the shell's key-down entry with its modifiers held, and a menu entry found by its
// caption and run, for the tests of the commands that keys and menus reach.

#include <gtest/gtest.h>

#include "commands/key_dispatch.h"
#include "core/held_keys.h"
#include "platform/keys.h"
#include "ui/menu.h"

inline bool pressKeyWithModifiers(int key, bool ctrl = false, bool alt = false, bool shift = false) {
  KeyModifiers modifiers;
  modifiers.leftCtrl = ctrl;
  modifiers.alt = alt;
  modifiers.shift = shift;
  if (ctrl) heldKeys().press(vkLeftControl);
  if (alt) heldKeys().press(vkLeftAlt);
  heldKeys().press(key);
  const bool consumed = dispatchKeyDown(key, modifiers);
  heldKeys().clear();
  return consumed;
}

// Runs the entry of the menu the builder fills.
inline void chooseMenuEntry(void (*build)(Menu&), const char* caption) {
  Ptr<Menu> menu = new Menu;
  build(*menu);
  for (const Ptr<MenuItem>& item : menu->items)
    if (item->caption == caption) {
      ASSERT_TRUE(item->command()) << caption;
      return item->command()();
    }
  FAIL() << "no entry " << caption;
}
