#include "core/paint_modes.h"

bool g_colourOwnershipFlags[2] = {false, false};
