#include "ui/scene_tree_panel.h"

#include "core/program_state.h"
#include "ui/scene_tree_list.h"

Ptr<SceneTree> sceneTreeWindow;

namespace {

constexpr int kTitleHeight = 25;
constexpr int kRowHeight = 16;

}  // namespace

SceneTree::SceneTree() {
  x = 500;
  y = 25;
  resize(300, 480);
}

void placeTextCellOnVisibleRow(int visibleRow) {
  SceneTree* tree = sceneTreeWindow.get();
  if (!tree) return;
  const SceneTreeListItem& row = visibleSceneTreeRows[unsigned(visibleRow)];
  const int scroll = currentScene ? currentScene->scroll.value : 0;
  tree->textCell.x = kRowHeight * row.depth + 30;
  tree->textCell.y = kRowHeight * (visibleRow - scroll) + kTitleHeight + 1;
  tree->textCell.width = tree->width - tree->textCell.x - 15;
  tree->textCell.height = kRowHeight;
}
