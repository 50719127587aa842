#include "anim/auto_capture.h"

bool g_autoCapture = true;
