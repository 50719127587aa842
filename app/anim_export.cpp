/*
 * Exports the shown animation in two stages: the command opens a save dialog, whose callback
 * passes the name, extension rule and writer to the shared save routine.
 */
#include "app/anim_export.h"

#include "anim/bvh_files.h"
#include "app/chosen_files.h"
#include "app/data_folders.h"
#include "app/file_commands.h"
#include "core/multi_user_joined.h"
#include "platform/message_box.h"
#include "ui/file_dialog.h"
#include "ui/file_kinds.h"
#include "ui/message_window.h"
#include "ui/text_cell_commands.h"

namespace {

// The result decides what happens to the dialog: false, given after a message, keeps it open for
// another try.
bool writeShownAnimAsBvh(const String& path) {
  Anim* anim = activeAnim();
  if (!anim) {
    showMessage(messageIconExclamation, String("Show the animation to export in a control panel first"));
    return false;
  }
  String error;
  if (writeBvhFile(*anim, path, error)) return true;
  showMessage(messageIconExclamation, path + ": " + error);
  return false;
}

}  // namespace

void exportBvhCommand() {
  // A second dialog is never opened over one already showing.
  if (g_multiUserJoined || findOpenFileDialog()) return;
  openFileDialog("Export Anim To BVH Motion Capture", "save", exportChosenAnimBvh, bvhFileKind,
                 sortDialogsByDate(), "*.*", String(), g_currentFolder);
}

void exportChosenAnimBvh(const String& chosen) {
  saveChosenFileWith(chosen, ensureBvhExtension, writeShownAnimAsBvh);
}
