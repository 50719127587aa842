#pragma once

// Letting go of the long node lists of a read or write.

#include "core/array.h"
#include "core/node.h"
#include "core/ptr.h"

// Lets go of the nodes of list from the first on and frees its storage. Each node's count is loaded
// a few nodes ahead: by the time a large read or write lets go of its nodes, the first of them have
// long left the caches.
void releaseNodeList(M_<Ptr<Node>>& list);
