#pragma once

// Key bindings and their dispatch. Every keyboard command is a function without arguments bound to
// a virtual-key code in one of nineteen key maps: four global maps that every key press tries first
// (plain, Ctrl, Alt, Shift) and the maps of the window with the keyboard focus (the 3D view and the
// tool bars share one set; the scene tree, the control panels and the chat window have their own).
// A map is searched from its last entry, so a later binding of a code replaces an earlier one.

#include "core/array.h"
#include "core/global_lists.h"

class Window;

using KeyMap = M_<ShortCutKey>;

// The key maps, filled once at start-up (program wiring, not reset).
struct KeyMaps {
  KeyMap plainShortcuts, ctrlShortcuts, altShortcuts, shiftShortcuts;
  KeyMap viewShortcuts, viewAltShortcuts, viewCtrlShortcuts, viewShiftShortcuts;
  KeyMap sceneTreeShortcuts, sceneTreeAltShortcuts, sceneTreeCtrlShortcuts, sceneTreeShiftShortcuts;
  KeyMap panelShortcuts, panelAltShortcuts, panelCtrlShortcuts, panelShiftShortcuts;
  KeyMap chatShortcuts, chatCtrlShortcuts, chatShiftShortcuts;
};
extern KeyMaps g_keyMaps;

// The members' design names.
inline auto& plainShortcuts = g_keyMaps.plainShortcuts;
inline auto& ctrlShortcuts = g_keyMaps.ctrlShortcuts;
inline auto& altShortcuts = g_keyMaps.altShortcuts;
inline auto& shiftShortcuts = g_keyMaps.shiftShortcuts;
inline auto& viewShortcuts = g_keyMaps.viewShortcuts;
inline auto& viewAltShortcuts = g_keyMaps.viewAltShortcuts;
inline auto& viewCtrlShortcuts = g_keyMaps.viewCtrlShortcuts;
inline auto& viewShiftShortcuts = g_keyMaps.viewShiftShortcuts;
inline auto& sceneTreeShortcuts = g_keyMaps.sceneTreeShortcuts;
inline auto& sceneTreeAltShortcuts = g_keyMaps.sceneTreeAltShortcuts;
inline auto& sceneTreeCtrlShortcuts = g_keyMaps.sceneTreeCtrlShortcuts;
inline auto& sceneTreeShiftShortcuts = g_keyMaps.sceneTreeShiftShortcuts;
inline auto& panelShortcuts = g_keyMaps.panelShortcuts;
inline auto& panelAltShortcuts = g_keyMaps.panelAltShortcuts;
inline auto& panelCtrlShortcuts = g_keyMaps.panelCtrlShortcuts;
inline auto& panelShiftShortcuts = g_keyMaps.panelShiftShortcuts;
inline auto& chatShortcuts = g_keyMaps.chatShortcuts;
inline auto& chatCtrlShortcuts = g_keyMaps.chatCtrlShortcuts;
inline auto& chatShiftShortcuts = g_keyMaps.chatShiftShortcuts;

// Appends a binding; the map grows to twice its count plus two when full.
void bindKey(KeyMap& map, int virtualKey, void (*command)());

// Runs the command of the last entry bound to the code; false when none is. True says that a
// binding existed, not that the command succeeded.
bool findShortcut(const KeyMap& map, int virtualKey);

// Whether the chat window, which lives above the editor's commands, is open (the chatWindowOpen
// hook); unset, no chat window is ever open.
bool chatWindowOpen();

// The modifiers of a key press: only the left Ctrl key counts as Ctrl for the dispatch.
struct KeyModifiers {
  bool leftCtrl = false;
  bool shift = false;
  bool alt = false;
};

// A key-down from the main window: the global map of the modifier, then the focus window's key
// operation of that modifier. Alt keys (system keys) take the Alt road. True when consumed.
// A plain arrow key with the 3D view on top is left to the shell's held-arrow navigation (false).
// While a control panel's value cell edits text, every key but F1 to F12 goes to the panel alone.
bool dispatchKeyDown(int virtualKey, const KeyModifiers& modifiers);
// The same, reading the modifiers from the held keys.
bool dispatchKeyDown(int virtualKey, bool systemKey);
// The Shift road: with a chat window open only Page Up to Down arrow reach the maps.
bool dispatchShiftKey(int virtualKey);

// The key operations of the focus windows that have maps: the 3D view (no window on top), the tool
// bars, the scene tree, the control panels and the chat window.
enum class KeyModifier { plain, alt, ctrl, shift };
bool focusWindowKey(Window* window, int virtualKey, KeyModifier modifier);
// The 3D view takes plain keys only in animation, modelling and poly-edit mode; Esc always.
bool viewKey(int virtualKey, KeyModifier modifier);

// Empties all nineteen maps (tests, program exit).
void clearKeyMaps();
