/*
 * Gives the global flag g_pickSuppressed its storage, initially false.
 */
#include "view/pick_data.h"

bool g_pickSuppressed = false;
