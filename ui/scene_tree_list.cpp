#include "ui/scene_tree_list.h"

// The scene tree is not shown yet; its rows stay as they are.
void rebuildSceneTreeList() {}

// No scene tree is shown yet, so no row was collapsed or opened here: the
// scene keeps the collapsed rows it was read with.
void saveCollapsedRows(Scene*) {}
