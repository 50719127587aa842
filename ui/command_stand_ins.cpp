#include "ui/command_stand_ins.h"

#include "core/debug_log.h"

void cancelDrag() {
  logCommandNotAvailable("cancelDrag");
}

void caretDelete() {
  logCommandNotAvailable("caretDelete");
}

void caretEnd() {
  logCommandNotAvailable("caretEnd");
}

void caretHome() {
  logCommandNotAvailable("caretHome");
}

void caretLeft() {
  logCommandNotAvailable("caretLeft");
}

void caretRight() {
  logCommandNotAvailable("caretRight");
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

void clearTextCell() {
  logCommandNotAvailable("clearTextCell");
}

void caretSelectEnd() {
  logCommandNotAvailable("caretSelectEnd");
}

void caretSelectHome() {
  logCommandNotAvailable("caretSelectHome");
}

void caretSelectLeft() {
  logCommandNotAvailable("caretSelectLeft");
}

void caretSelectRight() {
  logCommandNotAvailable("caretSelectRight");
}

void pasteClipboardText() {
  logCommandNotAvailable("pasteClipboardText");
}
