/*
 * Answers the paste command with a log line and nothing else.
 */
#include "ui/command_stand_ins.h"

#include "core/debug_log.h"

void pasteClipboardText() {
  logCommandNotAvailable("pasteClipboardText");
}
