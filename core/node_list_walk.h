#pragma once

// The preparation walk of an export's copy over one list of nodes.

#include "core/array.h"
#include "core/node.h"
#include "core/ptr.h"

// Each node of the list, from the first, walks itself with the list as its parent list (it may take
// itself out or put others in its place); empty entries are passed over.
void countNodesOfList(M_<Ptr<Node>>& list, Node* context);
