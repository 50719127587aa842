#pragma once

// The pose buttons of an animation: paste and remove show their options in the node control panel,
// whose ok buttons paste the clipboard into, or delete the section from, the active animation; the
// paste options' calcRot and curve follow the selected part or curve track.

class Node;

// The actions of an Anim's paste and remove buttons and of the PasteOptions and DeleteOptions nodes
// (the optionNodeAction hook); false for the actions of other nodes.
bool runPoseSectionAction(Node* node, int action);
