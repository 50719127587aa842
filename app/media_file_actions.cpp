/*
 * Lets the user pick a PNG sequence, a wave file or a texture to export, and passes the choice on.
 * Each command opens a file dialog and gives it an action that receives the chosen name. The open
 * actions look up their receiver only then, so what is selected or shown at that moment decides
 * where the path goes.
 */
#include "app/media_file_actions.h"

#include "app/chosen_files.h"
#include "app/data_folders.h"
#include "app/file_commands.h"
#include "core/debug_log.h"
#include "core/multi_user_joined.h"
#include "core/selection.h"
#include "media/media_files.h"
#include "media/sound_nodes.h"
#include "media/video_panel.h"
#include "media/wave_panel.h"
#include "modelling/color_texture_bake.h"
#include "ui/control_panel.h"
#include "ui/file_dialog.h"
#include "ui/scene_tree_refresh.h"
#include "ui/shown_in_panel.h"
#include "ui/window_stack.h"

namespace {

void openMediaDialog(const char* caption, FileChosenAction action, FileKindFilter kind) {
  // One file dialog at a time: while one is open, the command does nothing.
  if (findOpenFileDialog()) return;
  openFileDialog(caption, "open", action, kind, sortDialogsByDate(), "*.*", String(), g_currentFolder);
}

}  // namespace

void openPngSequenceCommand() {
  openMediaDialog("Open png file sequence", openChosenPngSequence, pngFileKind);
}

void openWaveFileCommand() {
  openMediaDialog("Open wave file", openChosenWaveFile, waveFileKind);
}

void exportColorToTextureCommand() {
  if (g_multiUserJoined || findOpenFileDialog()) return;
  openFileDialog("Export Color To Texture", "save", exportChosenColorTexture, pngFileKind,
                 sortDialogsByDate(), "*.*", String(), g_currentFolder);
}

void openChosenPngSequence(const String& chosen) {
  const String path = takeChosenPath(chosen, ensurePngExtension);
  if (path.length() == 0) return;
  // An open video panel comes first; the Video node in the top panel is only the fallback.
  if (VideoControlPanel* videoPanel = openVideoPanel()) {
    videoPanel->setVideoFile(path);
    return;
  }
  ControlPanel* panel = nullptr;
  Video* video = shownInTopPanel<Video>(&panel);
  if (!video) {
    appendDebugLog(String("no Video panel is open to take ") + path);
    return;
  }
  video->file.set(path);
  video->update();
  panel->paint();
}

void openChosenWaveFile(const String& chosen) {
  const String path = takeChosenPath(chosen, ensureWavExtension);
  if (path.length() == 0) return;
  // A selected Audio node wins even while a wave panel is open.
  if (auto* audio = dynamic_cast<Audio*>(selectedNodeIfAny())) {
    setAudioFile(*audio, path);
    return;
  }
  // A panel without a wave, or whose window is closed, is passed over for the top panel's node.
  if (waveToPolyControlPanel && waveToPolyControlPanel->wave() &&
      isWindowOpen(waveToPolyControlPanel.get())) {
    waveToPolyControlPanel->setWaveFile(path);
    return;
  }
  ControlPanel* panel = nullptr;
  WaveToPoly* analyser = shownInTopPanel<WaveToPoly>(&panel);
  if (!analyser) {
    appendDebugLog(String("no Audio or wave analyser takes ") + path);
    return;
  }
  analyser->file.set(path);
  // Updated before the paint, so the panel draws the node with its new file.
  analyser->update();
  panel->paint();
}

void exportChosenColorTexture(const String& chosen) {
  saveChosenFileWith(chosen, ensurePngExtension, bakeColorToTexture);
}
