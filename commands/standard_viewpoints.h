#pragma once

// The floor option node's buttons: seven named viewpoints round the origin, a floor model with a
// measuring ruler at the chosen floor height, all in a group that exports leave out. Every press adds
// another group; names already in use get a number.

class Node;

// The floor height of FloorHeight's zero button, and of its second button (an avatar's floor).
inline constexpr float kZeroFloorHeight = 0;
inline constexpr float kAvatarFloorHeight = -1.75f;

// Adds the group with the floor at height h to the open scene's root, applies its first viewpoint
// and refreshes. Nothing without an open scene. Answers the group.
Node* addStandardViewpoints(float h);

// The option-node hook's share: FloorHeight's two buttons. False for any other node or action.
bool runFloorHeightAction(Node* node, int action);
