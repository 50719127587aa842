/*
 * Finds places in a model's build list by walking the flat rows of the scene tree. A row's subtree
 * is the run of deeper rows right after it, so comparing depths tells a child from a sibling and
 * shows where a subtree ends; only the test for collapsed parents follows parentRow links.
 */
#include "ui/build_list_rows.h"

#include "builds/group_build.h"
#include "core/global_lists.h"
#include "model/art.h"
#include "model/effect.h"
#include "nodes/build.h"
#include "ui/scene_tree_list.h"

namespace {

// The cast turns a negative row into a huge index, so the same range check refuses it.
SceneTreeListItem checkedRow(int row) {
  return sceneTreeRows[unsigned(row)];
}

bool holdsPartContents(const SceneTreeListItem& row) {
  return dynamic_cast<Effect*>(row.node.get()) || dynamic_cast<Art*>(row.node.get());
}

bool isExpandedGroupBuild(const Node* node) {
  return dynamic_cast<const GroupBuild*>(node) && !node->collapsed;
}

// Whether no row above the row, up its parents, is collapsed.
bool liesOpen(int row) {
  // Begins at the parent, so the row's own collapsed state does not count, while row 0's does.
  while (row > 0) {
    row = checkedRow(row).parentRow;
    if (checkedRow(row).node->collapsed) return false;
  }
  return true;
}

}  // namespace

int firstRowAfterPartContents(int row) {
  const int depth = checkedRow(row).depth;
  int r = row + 1;
  for (; r < sceneTreeRows.count && sceneTreeRows.data[r].depth > depth; ++r) {
    const SceneTreeListItem& item = sceneTreeRows.data[r];
    // Only a direct child can end the search; deeper rows belong to a part or effect already
    // passed.
    if (item.depth == depth + 1 && !holdsPartContents(item)) break;
  }
  return r;
}

int lastSiblingBuildRow(int row) {
  const int depth = checkedRow(row).depth;
  // Also the answer when the given row holds no build.
  int last = row;
  for (int r = row; r < sceneTreeRows.count; ++r) {
    const SceneTreeListItem& item = sceneTreeRows.data[r];
    if (item.depth > depth) continue;
    if (item.depth < depth || !dynamic_cast<Build*>(item.node.get())) break;
    last = r;
  }
  return last;
}

bool findActiveExitBuild(int& row, int lastRow) {
  for (int r = row; r <= lastRow; ++r) {
    auto* exit = dynamic_cast<ExitBuild*>(checkedRow(r).node.get());
    if (exit && exit->enabled.value) {
      row = r;
      return true;
    }
  }
  return false;
}

int findOpenGroupBuild(int firstRow, int lastRow) {
  const int depth = checkedRow(firstRow).depth;
  // Searched from the end, so the first match is the last such row.
  for (int r = lastRow; r >= firstRow; --r) {
    const SceneTreeListItem& item = checkedRow(r);
    if (item.depth >= depth && isExpandedGroupBuild(item.node.get()) && liesOpen(r)) return r;
  }
  return firstRow;
}
