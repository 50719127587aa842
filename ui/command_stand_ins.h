#pragma once

// Stand-ins for the drag cancel and chat paste keys:
// each logs that it is not available and changes nothing.

void cancelDrag();
void pasteClipboardText();
