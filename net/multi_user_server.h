#pragma once

// The server of the multi-user world, as the network client sees it.

#include "core/string.h"
#include "nodes/multi_user.h"  // multiUserServerAddress

// Prepares the socket layer for the network client; false when it cannot be used.
bool startWinSock();
