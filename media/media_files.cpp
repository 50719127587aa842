/*
 * Handles the open buttons of the media nodes: each press or release first sets the field back to
 * false, and a press then runs the installed dialog or logs its absence. setAudioFile stores a
 * path separately.
 */
#include "media/media_files.h"

#include "core/debug_log.h"
#include "core/editor_hooks.h"
#include "ui/field_button.h"

void runMediaOpenDialog(void (*dialog)(), const char* what) {
  g_skipFieldRefresh = true;
  if (dialog)
    dialog();
  else
    appendDebugLog(String(what) + " is not available in this version");
}

void Video::openPressed(const bool& pressed) {
  open.value = false;
  if (pressed) runMediaOpenDialog(g_editorHooks.openPngSequenceDialog, "Opening a png sequence");
}

void Audio::openPressed(const bool& pressed) {
  open.value = false;
  if (pressed) runMediaOpenDialog(g_editorHooks.openWaveFileDialog, "Opening a wave file");
}

void setAudioFile(Audio& audio, const String& path) {
  audio.file.set(path);
  repaintNodePanel();
}
