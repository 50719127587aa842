#include "ui/input_state.h"

#include "core/editor_hooks.h"
#include "platform/window.h"
#include "render/renderer.h"

MousePosition g_mousePosition;
bool g_demoPlaying = false;
int g_buttonActs = 0;
int g_demoActLimit = 1;

bool isDoubleClick() {
  return g_editorHooks.isDoubleClick && g_editorHooks.isDoubleClick();
}

void captureMouse(bool capture) {
  if (g_mainWindow) g_mainWindow->captureMouse(capture);
}
