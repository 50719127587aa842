/*
 * Maps two option actions to ending the current tool or opening the palette; other actions return
 * false.
 */
#include "modelling/creation_tool_actions.h"

#include "commands/palette.h"
#include "commands/selection_state.h"
#include "nodes/option_tools.h"

bool runCreationToolAction(Node*, int action) {
  if (action == int(OptionAction::endCreationTool)) {
    clearEditState();
    return true;
  }
  if (action == int(OptionAction::openToolPalette)) {
    openPalette();
    return true;
  }
  return false;
}
