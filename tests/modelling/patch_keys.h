#pragma once

// The patch scene with the program's key maps, for the patch commands reached by keys and menus: a key
// goes through the shell's key-down entry, a menu entry is found by its caption and run.

#include <gtest/gtest.h>

#include "app/key_binding_tables.h"
#include "commands/key_dispatch.h"
#include "core/held_keys.h"
#include "platform/keys.h"
#include "tests/modelling/patch_scene.h"
#include "ui/menu.h"

class PatchKeysTest : public PatchSceneTest {
 protected:
  PatchKeysTest() {
    clearKeyMaps();
    fillInitialKeyMaps();
    registerShortcutKeys();
  }
  ~PatchKeysTest() override {
    clearKeyMaps();
    heldKeys().clear();
  }

  // A key with the modifiers held.
  static bool press(int key, bool ctrl = false, bool alt = false) {
    KeyModifiers modifiers;
    modifiers.leftCtrl = ctrl;
    modifiers.alt = alt;
    if (ctrl) heldKeys().press(vkLeftControl);
    if (alt) heldKeys().press(vkLeftAlt);
    heldKeys().press(key);
    const bool consumed = dispatchKeyDown(key, modifiers);
    heldKeys().clear();
    return consumed;
  }

  // Runs the entry of the menu the builder fills.
  static void chooseFromMenu(void (*build)(Menu&), const char* caption) {
    Ptr<Menu> menu = new Menu;
    build(*menu);
    for (const Ptr<MenuItem>& item : menu->items)
      if (item->caption == caption) {
        ASSERT_TRUE(item->command()) << caption;
        return item->command()();
      }
    FAIL() << "no entry " << caption;
  }
};
