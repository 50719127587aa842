#include "ui/window.h"

Ptr<ControlPanel> nodeControlPanel;
Ptr<SceneTree> sceneTreeWindow;

Window::~Window() = default;

void addReference(Window* window) {
  ++window->refCount;
}

void dropReference(Window* window) {
  --window->refCount;
  if (window->refCount == 0)
    delete window;
  else if (window->refCount < 0)
    throw window;
}
