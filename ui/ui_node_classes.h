#pragma once

// The node classes of the user interface's own dialogs.
void registerUiNodeClasses();
