#include "ui/input_state.h"

#include "platform/window.h"
#include "render/renderer.h"

MousePosition g_mousePosition;
bool g_demoPlaying = false;
int g_buttonActs = 0;
int g_demoActLimit = 1;
std::function<bool()> g_doubleClickTest;

bool isDoubleClick() {
  return g_doubleClickTest && g_doubleClickTest();
}

void captureMouse(bool capture) {
  if (g_mainWindow) g_mainWindow->captureMouse(capture);
}
