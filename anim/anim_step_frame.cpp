// Stand-in until compiled onFrame functions can be called: the frame's step of an animation does
// not play it, and says so once in the debug log.

#include "anim/anim.h"
#include "core/debug_log.h"

void Anim::stepFrame() {
  static bool refusalLogged = false;
  if (refusalLogged) return;
  refusalLogged = true;
  appendDebugLog("Anim::stepFrame refused: animations cannot play in this version");
}
