/*
 * Defines the storage for two node references shared program-wide.
 */
#include "core/transform_cp.h"

Ptr<Node> g_transformCP;
Ptr<Node> g_animLever;
