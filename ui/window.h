#pragma once

// Window: the base of the program's own windows, drawn into pixel buffers over
// the 3D view. Windows carry their own reference count for Ptr<T>.

#include "core/ptr.h"

class Window {
 public:
  virtual ~Window();
  int refCount = 0;
};

// The panel that shows the selected node's fields.
class ControlPanel : public Window {};

// The scene tree panel.
class SceneTree : public Window {};

void addReference(Window* window);
// Deletes the window when its count reaches zero; a count below zero throws
// the window (Window*).
void dropReference(Window* window);

// The program-wide windows; each drops its reference when the program exits.
extern Ptr<ControlPanel> nodeControlPanel;
extern Ptr<SceneTree> sceneTreeWindow;
