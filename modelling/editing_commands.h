#pragma once

// The mesh, patch and cage editing commands the keys, menus and tool bars reach, gathered for
// their tables.

#include "modelling/control_column_commands.h"  // keyCommandCtrlD, pasteControlColumn
#include "modelling/control_line_tools.h"       // insertControlPoint, the control-line tools
#include "modelling/patch_duplication.h"        // duplicate
#include "modelling/patch_membership_commands.h"  // generatePoliesForSelectedPatches
#include "modelling/transform_tool_commands.h"  // dimFilter
