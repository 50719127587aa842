#include "core/transform_cp.h"

Ptr<Node> g_transformCP;
