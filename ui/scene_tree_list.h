#pragma once

// Rebuilds the scene-tree rows from the current scene.
void rebuildSceneTreeList();

class Scene;

// Stores the collapsed rows of the scene tree in the scene before it is saved.
void saveCollapsedRows(Scene* scene);
