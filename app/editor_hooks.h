#pragma once

// Fills the editor's hook table (core/editor_hooks.h) with the behaviour of the
// layers above the nodes; the program calls it once at start-up.
void installEditorHooks();
