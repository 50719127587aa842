/*
 * Logs the command as unavailable; both arguments are ignored.
 */
#include "view/color_from_patches.h"

#include "core/debug_log.h"

void colorFromColorPatches(Art&, Quiltex&) {
  logCommandNotAvailable("colorFromColorPatches");
}
