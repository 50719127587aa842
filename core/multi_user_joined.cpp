#include "core/multi_user_joined.h"

bool g_multiUserJoined = false;
bool g_walkMode = false;
