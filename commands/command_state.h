#pragma once

// What the commands remember between runs (editor state): the part and build chosen for editing,
// what copy left for paste, and the commands' mode toggles. Their design names are references to
// these members in the headers of the commands that use them.

#include "core/array.h"
#include "core/ptr.h"

class Node;

struct CommandMemory {
  // The part remembered for mesh editing and the build remembered for modelling mode
  // (commands/selection_state.h).
  Ptr<Node> editedArt;
  Ptr<Node> editedBuild;
  // What remember keeps for the paste, USE, move and join commands (commands/undo_redo.h).
  M_<int> copiedFieldGroups;
  Ptr<Node> copiedPart;
  int copiedControlPointIndex = -1;
};
extern CommandMemory g_commandMemory;

struct CommandModes {
  // commands/edit_modes.h.
  int lastAnimIndex = 0;
  bool hidePolysInHiddenPatches = false;
  // commands/palette.h.
  bool paletteOpenedByCommand = false;
};
extern CommandModes g_commandModes;
