#include "ui/command_stand_ins.h"

#include "core/debug_log.h"

void cancelDrag() {
  logCommandNotAvailable("cancelDrag");
}

void fileListUp() {
  logCommandNotAvailable("fileListUp");
}

void fileListDown() {
  logCommandNotAvailable("fileListDown");
}

void fileListPageUp() {
  logCommandNotAvailable("fileListPageUp");
}

void fileListPageDown() {
  logCommandNotAvailable("fileListPageDown");
}

void pasteClipboardText() {
  logCommandNotAvailable("pasteClipboardText");
}
