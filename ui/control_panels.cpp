#include "ui/control_panels.h"

// No control panel is open until the window stack exists.
void repaintControlPanels() {}
