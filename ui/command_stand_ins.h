#pragma once

// Stand-ins for the text-cell and file-list keys:
// each logs that it is not available and changes nothing.

void cancelDrag();
void caretDelete();
void caretEnd();
void caretHome();
void caretLeft();
void caretRight();
void fileListUp();
void fileListDown();
void fileListPageUp();
void fileListPageDown();
void clearTextCell();
void caretSelectEnd();
void caretSelectHome();
void caretSelectLeft();
void caretSelectRight();
void pasteClipboardText();
