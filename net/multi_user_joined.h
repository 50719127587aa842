#pragma once

// Raised when the program has joined a multi-user world; nothing lowers it for
// the rest of the run.

extern bool g_multiUserJoined;
