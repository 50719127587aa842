#pragma once

// The server of the multi-user world, as the network client sees it.

#include "core/string.h"

// The address of the multi-user server that the join and world-list requests use.
extern String multiUserServerAddress;

// Prepares the socket layer for the network client; false when it cannot be used.
bool startWinSock();
