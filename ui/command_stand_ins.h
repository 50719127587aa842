#pragma once

// Stand-in for the chat paste key: it logs that it is not available and changes nothing.

void pasteClipboardText();
