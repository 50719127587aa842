#include "ui/scene_tree_list.h"

// The scene tree is not shown yet; its rows stay as they are.
void rebuildSceneTreeList() {}
