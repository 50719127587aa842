#pragma once

// Repaints every control panel on the window stack.
void repaintControlPanels();
