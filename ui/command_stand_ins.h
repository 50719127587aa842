#pragma once

// Stand-ins for the drag cancel, chat paste and file-list keys:
// each logs that it is not available and changes nothing.

void cancelDrag();
void fileListUp();
void fileListDown();
void fileListPageUp();
void fileListPageDown();
void pasteClipboardText();
