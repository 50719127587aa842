#pragma once

// Rebuilds the scene-tree rows from the current scene.
void rebuildSceneTreeList();
