/*
 * Holds back actions started during a press: runAfterPress queues them while a PressScope is alive
 * and otherwise calls them at once, and runActionsAfterPress drains the shared queue once the
 * nesting depth is back at zero.
 */
#include "ui/input_state.h"

#include <deque>
#include <utility>

#include "core/editor_hooks.h"
#include "core/editor_state.h"
#include "platform/window.h"
#include "render/renderer.h"

namespace {

struct PressActions {
  int depth = 0;
  std::deque<std::function<void()>> waiting;
};
PressActions g_pressActions;
EDITOR_STATE(g_pressActions)

PressActions& pressActions() {
  return g_pressActions;
}

}  // namespace

void runAfterPress(std::function<void()> action) {
  if (!action) return;
  if (pressActions().depth > 0) {
    pressActions().waiting.push_back(std::move(action));
    return;
  }
  action();
}

PressScope::PressScope() {
  ++pressActions().depth;
}

PressScope::~PressScope() {
  --pressActions().depth;
}

void runActionsAfterPress() {
  if (pressActions().depth > 0) return;
  auto& waiting = pressActions().waiting;
  while (!waiting.empty()) {
    // The action leaves the queue before it is called, since it may add more entries to that same
    // queue while it runs.
    std::function<void()> action = std::move(waiting.front());
    waiting.pop_front();
    action();
  }
}

bool isDoubleClick() {
  return g_editorHooks.isDoubleClick && g_editorHooks.isDoubleClick();
}

void captureMouse(bool capture) {
  if (g_mainWindow) g_mainWindow->captureMouse(capture);
}
