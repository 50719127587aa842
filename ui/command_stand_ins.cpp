#include "ui/command_stand_ins.h"

#include "core/debug_log.h"

void cancelDrag() {
  logCommandNotAvailable("cancelDrag");
}

void pasteClipboardText() {
  logCommandNotAvailable("pasteClipboardText");
}
