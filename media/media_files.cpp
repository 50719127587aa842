#include "media/media_files.h"

#include "core/debug_log.h"

void (*g_openPngSequenceDialog)() = nullptr;
void (*g_openWaveFileDialog)() = nullptr;

namespace {

void runDialog(void (*dialog)(), const char* what) {
  if (dialog)
    dialog();
  else
    appendDebugLog(String(what) + " is not available in this version");
}

}  // namespace

void Video::openPressed(const bool& pressed) {
  open.value = false;
  if (pressed) runDialog(g_openPngSequenceDialog, "Opening a png sequence");
}

void Audio::openPressed(const bool& pressed) {
  open.value = false;
  if (pressed) runDialog(g_openWaveFileDialog, "Opening a wave file");
}
