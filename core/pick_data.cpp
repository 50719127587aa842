#include "core/pick_data.h"

bool g_pickSuppressed = false;
