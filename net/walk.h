#pragma once

// Walking the own avatar through a joined world with the arrow keys: turning and stepping by the
// elapsed time, the camera at the avatar's eyes, the avatar kept on the world's land, and its pose
// sent to the server every third of a second while a key is held.

#include <optional>

#include "core/ptr.h"

class Art;
class Node;

enum class WalkKey { turnLeft, turnRight, stepBack, stepForward };

// A key press: the first one of a held key sets its flag and starts its update timer.
void walkKeyDown(WalkKey key, double now);
void walkKeyUp(WalkKey key);
bool walkKeyHeld(WalkKey key);

// One frame of walking (while joined): π/8 rad a second of turning, 2 units a second of stepping,
// a pose update for each third of a second a key has been held, at most one a frame.
void moveOwnAvatar(double now, float landOffset);

// Stands the own avatar on the land (landOffset above it) and puts the camera at its eyes.
void updateAvatarCamera(float landOffset);

// The land the avatars walk on: a square height grid of cells x cells, width wide, centred on the
// origin, with rows of cells + 1 heights.
struct LandGrid {
  Ptr<Node> patch;
  Ptr<Art> heights;  // the land Stem's first part: the y of its vertices
  float width = 0;
  int cells = 0;
};

// The land of the open scene: the first NurbsPatch named "land..." whose first Stem has a cell
// count and a first part with the heights. Cleared when the scene has none.
void findLandPatch();
const std::optional<LandGrid>& landGrid();

// The height of the land at (x, z), on the triangles that split each cell along its diagonal from
// (i, j) to (i + 1, j + 1); nothing outside the grid or its height list.
std::optional<float> landHeightAt(const LandGrid& grid, float x, float z);
