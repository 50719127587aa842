#pragma once

// The editor's key maps as the main window's key routing uses them: one map for each modifier held
// (left Ctrl, Shift, Alt or none), each binding a virtual key to a command; and the view zoom that
// the wheel and the touch gestures set.

enum class KeyMap { plain, ctrl, shift, alt };

using KeyCommand = void (*)();

// Builds the key-binding tables.
void registerShortcutKeys();
// Binds the key in the map; a later binding of the same key replaces the earlier.
void bindShortcut(KeyMap map, int virtualKey, KeyCommand command);
// Runs the command bound to the key in the map; false when the map has no binding for it.
bool findShortcut(KeyMap map, int virtualKey);
// The Shift map, then the focus window's Shift key operation; false when neither took the key.
bool dispatchShiftKey(int virtualKey);

// Makes the view scale of the open scene the zoom.
void setViewZoom(float zoom);
