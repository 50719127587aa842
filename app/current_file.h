#pragma once

// The model file the open scene belongs to.

#include "core/string.h"

// The path of the current model file; empty for a scene never saved.
extern String g_currentFilePath;
// The path a recovered scene will be saved under: the file named by the lock
// of the left-over run being offered.
extern String g_backupOwnerPath;
