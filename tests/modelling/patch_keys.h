#pragma once

// The patch scene with the program's key maps, for the patch commands reached by keys and menus: a key
// goes through the shell's key-down entry, a menu entry is found by its caption and run.

#include <gtest/gtest.h>

#include "app/key_binding_tables.h"
#include "tests/modelling/key_and_menu_presses.h"
#include "tests/modelling/patch_scene.h"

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

  static bool press(int key, bool ctrl = false, bool alt = false) { return pressKeyWithModifiers(key, ctrl, alt); }
  static void chooseFromMenu(void (*build)(Menu&), const char* caption) { chooseMenuEntry(build, caption); }
};
