/*
 * Turns a key press into a bound command in two stages: the global map of the strongest modifier
 * is searched first, and when it has no entry the key goes to the window on top through
 * focusWindowKey. That function picks a map by the kind of window, or calls the window's own key
 * method for the remaining kinds. A panel cell that is being edited skips the global stage. The
 * boolean result passes back through the stages and means that the key was consumed. The maps are
 * shared global state, filled through bindKey and emptied by clearKeyMaps.
 */
#include "commands/key_dispatch.h"

#include "commands/view_commands.h"
#include "core/edit_mode.h"
#include "core/editor_hooks.h"
#include "core/held_keys.h"
#include "core/program_state.h"
#include "platform/keys.h"
#include "ui/control_panel.h"
#include "ui/scene_tree_panel.h"
#include "ui/tool_bar.h"
#include "ui/window.h"
#include "ui/window_stack.h"

KeyMaps g_keyMaps;

namespace {

// Animation, modelling and poly-edit mode: the modes in which the 3D view takes plain keys.
constexpr int kViewKeyModes = kAnimationModeBit | kModellingModeBit | kPolyEditModeBit;

// The maps of one window kind, by modifier; a window kind without a map for a modifier has none.
struct WindowMaps {
  const KeyMap* plain;
  const KeyMap* alt;
  const KeyMap* ctrl;
  const KeyMap* shift;

  const KeyMap* of(KeyModifier modifier) const {
    switch (modifier) {
      case KeyModifier::plain:
        return plain;
      case KeyModifier::alt:
        return alt;
      case KeyModifier::ctrl:
        return ctrl;
      case KeyModifier::shift:
        return shift;
    }
    return nullptr;
  }
};

// These tables hold the addresses of the maps, so bindings made or cleared later are seen without
// rebuilding them.
const WindowMaps kSceneTreeMaps{&sceneTreeShortcuts, &sceneTreeAltShortcuts, &sceneTreeCtrlShortcuts,
                                &sceneTreeShiftShortcuts};
const WindowMaps kPanelMaps{&panelShortcuts, &panelAltShortcuts, &panelCtrlShortcuts, &panelShiftShortcuts};
const WindowMaps kChatMaps{&chatShortcuts, nullptr, &chatCtrlShortcuts, &chatShiftShortcuts};

bool isToolBar(const Window* window) {
  // The null test comes first because a tool bar pointer may itself be null and would then match a
  // null window, which stands for the 3D view.
  return window && (window == mainToolBar.get() || window == g_modeToolBar.get());
}

bool isChatWindow(const Window* window) {
  return g_editorHooks.isChatWindow && g_editorHooks.isChatWindow(window);
}

bool isArrowKey(int key) {
  // Relies on the virtual-key codes of Left, Up, Right and Down being consecutive (0x25 to 0x28).
  return key >= vkLeft && key <= vkDown;
}

// Page Up, Page Down, End, Home and the arrows.
bool isNavigationKey(int key) {
  return key >= vkPageUp && key <= vkDown;
}

bool inViewKeyMode() {
  // One of the three bits is enough; without an open scene the answer is false.
  return currentScene && (currentScene->mode.value & kViewKeyModes);
}

bool mapKey(const KeyMap* map, int key) {
  return map && findShortcut(*map, key);
}

// The tool bars share the 3D view's maps, but take no plain or Shift key while a chat window is open.
bool toolBarKey(int key, KeyModifier modifier) {
  if (chatWindowOpen() && (modifier == KeyModifier::plain || modifier == KeyModifier::shift)) return false;
  // Searches the map directly instead of through viewKey, so neither the mode test nor the Escape
  // command applies: with a tool bar on top the plain view bindings run in every mode.
  if (modifier == KeyModifier::plain) return findShortcut(viewShortcuts, key);
  return viewKey(key, modifier);
}

bool topWindowKey(int key, KeyModifier modifier) {
  return focusWindowKey(topWindow(), key, modifier);
}

bool isFunctionKey(int key) {
  return key >= vkF1 && key <= vkF12;
}

// While a panel's value cell edits text, a key is the cell's (its caret, selection and paste keys)
// and reaches no program-wide shortcut, which would act on the half-typed value (Ctrl A saving under
// it). The function keys type nothing and keep their commands.
bool panelCellTakesKey(int key) {
  auto* panel = dynamic_cast<ControlPanel*>(topWindow());
  return panel && panel->editsText() && !isFunctionKey(key);
}

// Must keep the same order as the tests in dispatchKeyDown. Left Ctrl and Shift held together, for
// example, give ctrl.
KeyModifier strongestModifier(const KeyModifiers& modifiers) {
  if (modifiers.alt) return KeyModifier::alt;
  if (modifiers.leftCtrl) return KeyModifier::ctrl;
  if (modifiers.shift) return KeyModifier::shift;
  return KeyModifier::plain;
}

}  // namespace

void bindKey(KeyMap& map, int virtualKey, void (*command)()) {
  // An earlier entry for the same key stays in the map, hidden by the backward search of
  // findShortcut.
  map.append(ShortCutKey{virtualKey, command});
}

bool findShortcut(const KeyMap& map, int virtualKey) {
  for (int i = map.count - 1; i >= 0; --i) {
    const ShortCutKey& entry = map.data[i];
    if (entry.virtualKey != virtualKey) continue;
    // An entry with a null handler still consumes the key, so binding null to a code switches off
    // its earlier binding and stops the key from travelling on.
    if (entry.handler) entry.handler();
    return true;
  }
  return false;
}

bool chatWindowOpen() {
  return g_editorHooks.chatWindowOpen && g_editorHooks.chatWindowOpen();
}

bool viewKey(int virtualKey, KeyModifier modifier) {
  switch (modifier) {
    case KeyModifier::plain:
      // Handled before the mode test, so it works without a scene too, and a binding of Escape in
      // viewShortcuts is not reached from here.
      if (virtualKey == vkEscape) {
        escapeKey();
        return true;
      }
      return inViewKeyMode() && findShortcut(viewShortcuts, virtualKey);
    case KeyModifier::alt:
      return findShortcut(viewAltShortcuts, virtualKey);
    case KeyModifier::ctrl:
      return findShortcut(viewCtrlShortcuts, virtualKey);
    case KeyModifier::shift:
      // An open chat window blocks this map even for the navigation keys that dispatchShiftKey
      // lets through.
      return !chatWindowOpen() && findShortcut(viewShiftShortcuts, virtualKey);
  }
  return false;
}

bool focusWindowKey(Window* window, int virtualKey, KeyModifier modifier) {
  if (!window) return viewKey(virtualKey, modifier);
  if (isToolBar(window)) return toolBarKey(virtualKey, modifier);
  if (dynamic_cast<SceneTree*>(window)) return mapKey(kSceneTreeMaps.of(modifier), virtualKey);
  if (dynamic_cast<ControlPanel*>(window)) return mapKey(kPanelMaps.of(modifier), virtualKey);
  if (isChatWindow(window)) return mapKey(kChatMaps.of(modifier), virtualKey);
  // Only windows of no kind tested above get here; for the others a miss in their map is final and
  // their own key methods are not called.
  switch (modifier) {
    case KeyModifier::plain:
      return window->keyPlain(virtualKey);
    case KeyModifier::alt:
      return window->keyAlt(virtualKey);
    case KeyModifier::ctrl:
      return window->keyCtrl(virtualKey);
    case KeyModifier::shift:
      return window->keyShift(virtualKey);
  }
  return false;
}

bool dispatchShiftKey(int virtualKey) {
  if (!isNavigationKey(virtualKey) && chatWindowOpen()) return false;
  return findShortcut(shiftShortcuts, virtualKey) || topWindowKey(virtualKey, KeyModifier::shift);
}

bool dispatchKeyDown(int virtualKey, const KeyModifiers& modifiers) {
  // Ctrl A during an edit therefore looks in panelCtrlShortcuts and not in ctrlShortcuts.
  if (panelCellTakesKey(virtualKey)) return topWindowKey(virtualKey, strongestModifier(modifiers));
  // Each modifier branch returns, so a key that is unbound with Ctrl is not tried again as a Shift
  // or plain key.
  if (modifiers.alt)
    return findShortcut(altShortcuts, virtualKey) || topWindowKey(virtualKey, KeyModifier::alt);
  if (modifiers.leftCtrl)
    return findShortcut(ctrlShortcuts, virtualKey) || topWindowKey(virtualKey, KeyModifier::ctrl);
  if (modifiers.shift) return dispatchShiftKey(virtualKey);
  // Stands before the map search, so an arrow bound in plainShortcuts runs only while a window is
  // on top.
  if (!topWindow() && isArrowKey(virtualKey)) return false;
  return findShortcut(plainShortcuts, virtualKey) || topWindowKey(virtualKey, KeyModifier::plain);
}

bool dispatchKeyDown(int virtualKey, bool systemKey) {
  const KeyStateTable& keys = heldKeys();
  KeyModifiers modifiers;
  // The system-key flag alone decides Alt. Right Ctrl is not looked up, so right Ctrl with S and
  // no Shift is dispatched as a plain S.
  modifiers.alt = systemKey;
  modifiers.leftCtrl = keys.isDown(vkLeftControl);
  modifiers.shift = keys.isDown(vkShift);
  return dispatchKeyDown(virtualKey, modifiers);
}

void clearKeyMaps() {
  // The list is written out by hand: a map added to KeyMaps must be added here too, or it keeps
  // its bindings.
  for (KeyMap* map :
       {&plainShortcuts, &ctrlShortcuts, &altShortcuts, &shiftShortcuts, &viewShortcuts, &viewAltShortcuts,
        &viewCtrlShortcuts, &viewShiftShortcuts, &sceneTreeShortcuts, &sceneTreeAltShortcuts,
        &sceneTreeCtrlShortcuts, &sceneTreeShiftShortcuts, &panelShortcuts, &panelAltShortcuts,
        &panelCtrlShortcuts, &panelShiftShortcuts, &chatShortcuts, &chatCtrlShortcuts, &chatShiftShortcuts})
    map->resize(0);
}
