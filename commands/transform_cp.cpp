/*
 * Defines the global tool pointer that the lever-placing hook reads and null-checks.
 */
#include "commands/transform_cp.h"

Ptr<Node> g_transformCP;
