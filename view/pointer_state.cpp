#include "view/pointer_state.h"

#include "core/editor_state.h"

int g_mouseX = 0, g_mouseY = 0;
int g_moveX = 0, g_moveY = 0;
int g_pressX = 0, g_pressY = 0;
int g_anchorX = 0, g_anchorY = 0;
int g_lastClickX = 0, g_lastClickY = 0;
double g_lastClickTime = 0, g_prevClickTime = 0;

bool g_viewCaptured = false;
bool g_middleDrag = false, g_rightDrag = false, g_ctrlRightDrag = false;
Vec3<float> g_pressViewCentre;
Vec3<float> g_pressViewPosition;
Rotation g_pressViewRotation;

bool g_touchPan = false;

ViewWindowState g_viewWindow;
EDITOR_STATE(g_viewWindow)

float viewUnitsPerPixel = 0.01f;
