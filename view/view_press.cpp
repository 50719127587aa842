#include "view/view_press.h"

#include "core/debug_log.h"

// No tool, handle or pick of the 3D view exists yet: a press there starts nothing (logged once) and
// a hover finds nothing, so the shell shows the plain 3D-view cursor.

namespace {

void logOnce(bool& logged, const char* line) {
  if (logged) return;
  logged = true;
  appendDebugLog(line);
}

}  // namespace

void leftButtonDown3D() {
  static bool logged = false;
  logOnce(logged, "3D view: left press not handled (no tools or picking)");
}

void middleButtonDown3D() {
  static bool logged = false;
  logOnce(logged, "3D view: middle press not handled (no view panning)");
}

bool hover3DViewTools() { return false; }

void updateMouseViewPosition() {}
