#include "commands/key_maps.h"

#include <map>
#include <utility>

#include "core/program_state.h"
#include "core/scene.h"
#include "ui/window.h"
#include "ui/window_paint.h"

// The maps hold only what is bound through bindShortcut: the editor's binding tables are not part
// of this version, so registerShortcutKeys binds nothing and every key goes on to the focus window.

namespace {

std::map<std::pair<KeyMap, int>, KeyCommand>& keyBindings() {
  static std::map<std::pair<KeyMap, int>, KeyCommand> bindings;
  return bindings;
}

}  // namespace

void registerShortcutKeys() { keyBindings().clear(); }

void bindShortcut(KeyMap map, int virtualKey, KeyCommand command) { keyBindings()[{map, virtualKey}] = command; }

bool findShortcut(KeyMap map, int virtualKey) {
  auto found = keyBindings().find({map, virtualKey});
  if (found == keyBindings().end() || !found->second) return false;
  found->second();
  return true;
}

bool dispatchShiftKey(int virtualKey) {
  if (findShortcut(KeyMap::shift, virtualKey)) return true;
  Window* focus = topWindow();
  return focus && focus->keyShift(virtualKey);
}

void setViewZoom(float zoom) {
  if (currentScene) currentScene->viewScale = Vec3<float>{zoom, zoom, zoom};
}
