#include "media/media_files.h"

#include "core/debug_log.h"
#include "ui/field_button.h"

void (*g_openPngSequenceDialog)() = nullptr;
void (*g_openWaveFileDialog)() = nullptr;

void runMediaOpenDialog(void (*dialog)(), const char* what) {
  g_skipFieldRefresh = true;
  if (dialog)
    dialog();
  else
    appendDebugLog(String(what) + " is not available in this version");
}

void Video::openPressed(const bool& pressed) {
  open.value = false;
  if (pressed) runMediaOpenDialog(g_openPngSequenceDialog, "Opening a png sequence");
}

void Audio::openPressed(const bool& pressed) {
  open.value = false;
  if (pressed) runMediaOpenDialog(g_openWaveFileDialog, "Opening a wave file");
}
