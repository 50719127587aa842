#include "ui/mouse_routing.h"

#include "core/global_lists.h"
#include "platform/sound.h"
#include "ui/button.h"
#include "ui/input_state.h"
#include "ui/message_window.h"
#include "ui/window_stack.h"

namespace {

// The windows from the top down, until one accepts; the stack may change under the call.
template <class Offer>
bool offerTopDown(Offer offer) {
  for (int i = g_windowStack.count - 1; i >= 0; --i) {
    if (i >= g_windowStack.count) continue;
    Ptr<Window> window = g_windowStack.data[i];
    if (offer(*window)) return true;
  }
  return false;
}

}  // namespace

bool routeMouseMove(int x, int y) {
  g_mousePosition = {x, y};
  if (passMoveToCurrentDrag(x, y)) return true;
  if (Button* button = hoveredButton()) {
    Window* owner = button->owner;
    int ownerX = owner ? owner->x : 0, ownerY = owner ? owner->y : 0;
    if (button->trackHover(x - ownerX, y - ownerY)) return true;
  }
  return offerTopDown([&](Window& window) { return window.mouseMove(x, y); });
}

bool routeLeftDown(int x, int y) {
  g_mousePosition = {x, y};
  g_buttonActs = 0;
  Window* focus = topWindow();
  bool modal = focus && focus->modal;
  Button* hovered = hoveredButton();
  if (modal && (!hovered || hovered->owner != focus) && !focus->contains(x, y)) {
    playSystemSound("SystemDefault");
    return true;
  }
  if (Button* button = hovered) {
    // The button and its window outlive the act, even when the act closes the window. A button that
    // is a member of its window (counted by nobody) lives as long as the window.
    Ptr<Button> keepButton = button->refCount > 0 ? Ptr<Button>(button) : Ptr<Button>();
    Window* owner = button->owner;
    Ptr<Window> keepOwner = owner && owner->refCount > 0 ? Ptr<Window>(owner) : Ptr<Window>();
    {
      PressScope press;
      startAutoRepeat(button);
      if (owner) {
        owner->beforeButtonAct();
        bringWindowToFront(owner);
      }
      button->act();
    }
    runActionsAfterPress();
    return true;
  }
  if (modal) return focus->leftDown(x, y);
  return offerTopDown([&](Window& window) { return window.leftDown(x, y); });
}

bool routeLeftUp(int x, int y) {
  g_mousePosition = {x, y};
  if (releaseCurrentDrag(x, y)) return true;
  if (Button* held = heldButton()) {
    g_toolTipShown = true;
    removeDownButtonsFromLiveCallBacks();
    addLiveCallBack(held);
    if (held->owner) held->owner->paint();
    return true;
  }
  return offerTopDown([&](Window& window) {
    if (!window.contains(x, y)) return false;
    window.leftUp(x, y);
    return true;
  });
}
