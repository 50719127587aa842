#pragma once

// The key bindings in force after start-up: every map's initial bindings, then those that
// registerShortcutKeys appends (a later binding of a code replaces an earlier one).

#include "commands/key_dispatch.h"

// One binding as the tables list it, with the command's name.
struct KeyBinding {
  KeyMap* map;
  int virtualKey;
  void (*command)();
  const char* name;
};

// Fills the maps with their initial bindings (before start-up proper begins).
void fillInitialKeyMaps();
// Appends the start-up bindings to the plain, Ctrl, Alt and 3D-view maps.
void registerShortcutKeys();

// The name of a command bound in the tables; null for any other function.
const char* keyCommandName(void (*command)());
// The command that the map runs for the key now, null when none is bound.
void (*boundCommand(const KeyMap& map, int virtualKey))();
