#include "ui/window_layout.h"

// No panel is open yet: the scene keeps the layout it was read with, so a save
// does not wipe the user's layout.
void saveWindowLayout(Scene*) {}
