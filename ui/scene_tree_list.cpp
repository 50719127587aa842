/*
 * Turns the open scene into numbered rows and answers questions about them: which row holds a
 * node, how far a subtree reaches, which parent, field slot or model surrounds a row. A rebuild
 * has the row index walk the scene, points both lists at its counts, clamps the selection and then
 * looks up the selection's parent, each step reading what the one before left. Several queries
 * have two paths that must agree: the row index answers when sceneTreeRows makes its rows on
 * demand, otherwise the stored rows are scanned. A structural edit therefore needs a rebuild
 * before the next query.
 */
#include "ui/scene_tree_list.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "anim/anim.h"
#include "builds/group_build.h"
#include "core/editor_state.h"
#include "core/field.h"
#include "core/node_type_declaration.h"
#include "core/node_type_ids.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/scene_tree_fields.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "nodes/build.h"
#include "nodes/function.h"
#include "nodes/proto_declare.h"
#include "ui/drag.h"
#include "ui/scene_tree_panel.h"
#include "ui/text_cell.h"

namespace {

using NodeList = FD<Ptr<Node>, Multiple>;
using NodeValue = FD<Ptr<Node>, Single>;

// Field i of the node when the walk follows it (core/scene_tree_fields.h).
Field* fieldWalked(Node& node, int i) {
  return isSceneTreeField(node, i) ? node.field(i) : nullptr;
}

// Row i of the list; an index outside it throws the list.
SceneTreeListItem rowOf(const SceneTreeRowList& rows, int i) {
  // The cast turns a negative index into a huge one, so -1 fails the list's range check like an
  // index past the end.
  return rows[unsigned(i)];
}

SceneTreeRowIndex& rowIndex() {
  return g_sceneTree.rowIndex;
}

int selectedRow() {
  return currentScene ? currentScene->selLine.value : 0;
}

// The part a build acts on: the value of its declared "part" field when that is a part.
Art* targetPartOf(Build& build) {
  M_<Properties>& declarations = build.properties();
  // Declarations and fields are matched by index, so the loop stops at the shorter of the two. The
  // first field named "part" decides, even when it yields null.
  for (int i = 0; i < build.fieldCount() && i < declarations.count; ++i) {
    if (!(declarations.data[i].name == "part")) continue;
    Field* field = build.field(i);
    if (field->typeCode() == SFNode) return asPart(static_cast<NodeValue*>(field)->value.get());
    return nullptr;
  }
  return nullptr;
}

// The part's model, or else the model whose rows hold the part.
Quiltex* modelOfPart(Art& part) {
  if (part.model) return part.model;
  // Row 0 is the Scene and -1 means the part has no row; neither can lie inside a model.
  int row = findSceneTreeItemIndex(&part);
  return row > 0 ? enclosingModelOfRow(row) : nullptr;
}

// A selection past the rows selects the last row and drops the saved layout, which named rows of
// another tree; a negative one (a damaged file) selects the Scene row.
void clampSelection(Scene& scene) {
  if (scene.selLine.value < 0) scene.selLine.set(0);
  if (scene.selLine.value < sceneTreeRows.count) return;
  // With 10 rows a selLine of 12 becomes 9. With no rows it becomes -1, which the next line brings
  // back to 0.
  scene.selLine.value = sceneTreeRows.count - 1;
  if (scene.selLine.value < 0) scene.selLine.set(0);
  scene.wOpen.value.resize(0);
  scene.wPos.value.resize(0);
  scene.wSize.value.resize(0);
  scene.collapse.value.resize(0);
}

// Searches a build list for an enabled ExitBuild, GroupBuilds' own lists included.
bool searchExitBuild(NodeList& list, int& position, M_<Ptr<Node>>*& found) {
  for (int i = 0; i < list.value.count; ++i) {
    Node* node = list.value.data[i].get();
    if (auto* group = dynamic_cast<GroupBuild*>(node)) {
      if (searchExitBuild(group->build, position, found)) return true;
      continue;
    }
    auto* exit = dynamic_cast<ExitBuild*>(node);
    if (!exit || !exit->enabled.value) continue;
    // The position counts within the list that found points to, which may be a nested
    // GroupBuild's. An exit at index 2 gives 1; an exit at index 0 gives -1, meaning nothing
    // precedes it.
    position = i - 1;
    found = &list.value;
    return true;
  }
  return false;
}

}  // namespace

namespace {

void showShownRows() {
  visibleSceneTreeRows.showSourceRows(&rowIndex().shownRows(), rowIndex().shownCount());
}

// Counts the rows of the scene and lists its Anim rows, then clamps the selection. Both lists show
// the counted rows.
void walkScene(Scene* scene) {
  // The walk fills animList, so it is emptied first. Clamping comes last because it compares
  // selLine with the new row count.
  animList.resize(0);
  rowIndex().walk(scene, animList);
  sceneTreeRows.showSourceRows(&rowIndex().fullRows(), rowIndex().rowCount());
  showShownRows();
  if (scene) clampSelection(*scene);
}

void placeTextCellOnSelection() {
  if (!sceneTreeWindow || !currentScene) return;
  int visible = 0;
  // Called for its side effect of placing the text cell; the visible row it reports is dropped.
  sceneTreeRowOfItem(visible, currentScene->selLine.value);
}

}  // namespace

const std::vector<Ptr<CodeLine>>* compiledLinesOf(Node& node) {
  return codeLinesListedUnder(node, node.typeId());
}

void rebuildSceneTreeItems(Scene* scene) {
  walkScene(scene);
  updateSelectionParentNode(scene);
}

void rebuildSceneTreeList(Scene* scene) {
  walkScene(scene);
  updateSelectionParentNode(scene);
  placeTextCellOnSelection();
}

void rebuildSceneTreeList() {
  rebuildSceneTreeList(currentScene.get());
}

void rebuildVisibleSceneTreeRows() {
  if (sceneTreeRows.madeOnDemand()) {
    rowIndex().recountShown();
    showShownRows();
  } else {
    M_<SceneTreeListItem> shown;
    for (int i = 0; i < sceneTreeRows.count; ++i) {
      shown.append(sceneTreeRows.data[i]);
      // The collapsed node's own row stays and only its descendants are skipped: at row 3 with 4
      // descendants i becomes 7, and the loop goes on at row 8.
      if (sceneTreeRows.data[i].node->collapsed) i += sceneTreeSubtreeSize(i);
    }
    visibleSceneTreeRows = shown;
  }
  placeTextCellOnSelection();
}

M_<Node*> sceneTreeNodes() {
  if (sceneTreeRows.madeOnDemand()) return rowIndex().listedNodes();
  M_<Node*> nodes;
  for (const SceneTreeListItem& row : sceneTreeRows)
    if (!row.repeat) nodes.append(row.node.get());
  return nodes;
}

bool isInSceneTreeRows(const Node* node) {
  return findSceneTreeItemIndex(node) >= 0;
}

int findSceneTreeItemIndex(const Node* node) {
  if (sceneTreeRows.madeOnDemand()) return rowIndex().firstRowOf(node);
  for (int i = 0; i < sceneTreeRows.count; ++i)
    if (sceneTreeRows.data[i].node.get() == node) return i;
  return -1;
}

bool lastSceneTreeRowOf(const Node* node, int& row) {
  if (sceneTreeRows.madeOnDemand()) {
    const int last = rowIndex().lastRowOf(node);
    // row is written only on success, so a caller's earlier value survives a failed search.
    if (last >= 0) row = last;
    return last >= 0;
  }
  for (int i = sceneTreeRows.count - 1; i >= 0; --i) {
    if (sceneTreeRows.data[i].node.get() != node) continue;
    row = i;
    return true;
  }
  return false;
}

int sceneTreeParentRow(int row) {
  // Answered before any lookup, so row 0 is its own parent even when the list is empty.
  if (row == 0) return 0;
  return rowOf(sceneTreeRows, row).parentRow;
}

Node* sceneTreeParentNode(int row) {
  return rowOf(sceneTreeRows, sceneTreeParentRow(row)).node.get();
}

void updateSelectionParentNode(const Scene* scene) {
  const int row = scene ? scene->selLine.value : -1;
  // The range test keeps an empty list or a missing scene (row -1) from throwing in
  // sceneTreeParentNode; the result is null instead.
  selectionParentNode = row >= 0 && row < sceneTreeRows.count ? sceneTreeParentNode(row) : nullptr;
}

void updateSelectionParentNode() {
  updateSelectionParentNode(currentScene.get());
}

int sceneTreeSubtreeSize(int row) {
  return sceneTreeRows.subtreeSpan(row) - 1;
}

int visibleSubtreeSize(int visibleRow) {
  return visibleSceneTreeRows.subtreeSpan(visibleRow) - 1;
}

int sceneTreeSubtreeEnd(int row) {
  return row + 1 + sceneTreeSubtreeSize(row);
}

int subtreeRowSpan(const SceneTreeRowList& rows, int row) {
  return rows.subtreeSpan(row);
}

int fullRowOfVisibleRow(int visibleRow) {
  // Read only for its range check: a bad visibleRow throws here, before either path uses it.
  rowOf(visibleSceneTreeRows, visibleRow);
  if (visibleSceneTreeRows.madeOnDemand() && sceneTreeRows.madeOnDemand())
    return rowIndex().fullRowOfShown(visibleRow);
  int row = 0;
  // Steps over one visible row at a time. If row 1 is collapsed with 3 descendants, visible row 2
  // is reached by 0, 1, then 1 + 3 + 1 = 5.
  for (int v = 0; v < visibleRow; ++v) {
    if (sceneTreeRows[unsigned(row)].node->collapsed) row += sceneTreeSubtreeSize(row);
    ++row;
  }
  return row;
}

bool isSceneTreeRowVisible(int row, int& visibleRow) {
  if (sceneTreeRows.madeOnDemand() && row >= 0 && row < sceneTreeRows.count)
    return rowIndex().shownRowOf(row, visibleRow);
  visibleRow = 0;
  int i = 0;
  while (i < row && i < sceneTreeRows.count) {
    ++visibleRow;
    // A hidden row is jumped over, so the cursor ends past it and the final comparison fails. With
    // row 1 collapsed over rows 2 to 4, asking for row 3 moves the cursor 0, 1, 5 and returns
    // false with visibleRow 2.
    i = sceneTreeRows.data[i].node->collapsed ? sceneTreeSubtreeEnd(i) : i + 1;
  }
  return i == row;
}

bool sceneTreeRowOfItem(int& visibleRow, int row) {
  const bool visible = isSceneTreeRowVisible(row, visibleRow);
  if (sceneTreeWindow && visibleRow < visibleSceneTreeRows.count) placeTextCellOnVisibleRow(visibleRow);
  return visible;
}

// Every row is read, in order: a collapsed node used twice has two collapsed rows.
void saveCollapsedRows(Scene* scene) {
  M_<int>& collapse = scene->collapse.value;
  collapse.resize(0);
  int row = 0;
  for (const SceneTreeListItem& item : sceneTreeRows) {
    if (item.node->collapsed) collapse.append(row);
    ++row;
  }
  std::reverse(collapse.begin(), collapse.end());
}

void restoreCollapsedRows(Scene* scene) {
  const M_<int>& rows = scene->collapse.value;
  // Sets only the nodes' flags; the visible rows follow when they are next counted. The flag
  // belongs to the node, so other rows that USE it collapse too.
  for (int i = rows.count - 1; i >= 0; --i)
    if (rows.data[i] >= 0 && rows.data[i] < sceneTreeRows.count)
      sceneTreeRows.data[rows.data[i]].node->collapsed = 1;
}

Field* walkedField(Node* node, int fieldIndex) {
  return fieldWalked(*node, fieldIndex);
}

ChildFieldSlot findChildFieldSlot(int parentRow, int childRow) {
  Node* parent = rowOf(sceneTreeRows, parentRow).node.get();
  if (sceneTreeRows.madeOnDemand()) {
    ChildFieldSlot slot;
    if (childRow > 0 && childRow < sceneTreeRows.count &&
        rowIndex().childSlot(parentRow, childRow, slot.field, slot.element))
      return slot;
    throw parent;
  }
  // The cursor retraces the walk's order, jumping from one direct child's row to the next by whole
  // subtrees. A row deeper than a direct child is never matched and ends in the throw.
  int cursor = parentRow + 1;
  for (int i = 0; i < parent->fieldCount(); ++i) {
    Field* field = fieldWalked(*parent, i);
    if (!field) continue;
    if (field->typeCode() == MFNode) {
      const M_<Ptr<Node>>& list = static_cast<NodeList*>(field)->value;
      for (int e = 0; e < list.count; ++e) {
        // An empty element has no row but still counts in the element index. For parent row 4 and
        // a list of A (3 rows), null, B, the cursor goes from 5 to 8, and row 8 gives element 2.
        if (!list.data[e]) continue;
        if (cursor == childRow) return {i, e};
        cursor += subtreeRowSpan(sceneTreeRows, cursor);
      }
    } else if (static_cast<NodeValue*>(field)->value) {
      if (cursor == childRow) return {i, -1};
      cursor += subtreeRowSpan(sceneTreeRows, cursor);
    }
  }
  throw parent;
}

void multiSelectRowSpan(int& rows, int& count) {
  rows = 0;
  const int row = selectedRow();
  int visible = 0;
  if (row <= 0 || !isSceneTreeRowVisible(row, visible)) return;
  const ChildFieldSlot slot = findChildFieldSlot(sceneTreeParentRow(row), row);
  Field* field = sceneTreeParentNode(row)->field(slot.field);
  if (field->typeCode() != MFNode) return;
  const int elements = static_cast<NodeList*>(field)->value.count;
  if (elements < 2) return;
  // With 5 elements and the selection at element 3, a count of 4 becomes 2. The early returns
  // above leave count as it was passed.
  if (slot.element + count > elements) count = elements - slot.element;
  for (int s = 0; s < count && visible + rows < visibleSceneTreeRows.count; ++s)
    rows += subtreeRowSpan(visibleSceneTreeRows, visible + rows);
}

ProtoDeclare* enclosingProtoDeclare(int row) {
  if (sceneTreeRows.madeOnDemand()) {
    rowOf(sceneTreeRows, row);
    // The nodes come in the order of their first rows; a declaration is not used twice.
    ProtoDeclare* found = nullptr;
    for (Node* node : rowIndex().listedNodes()) {
      // Since nodes are ordered by first row, the search can stop at the first one that begins
      // below the row; the last declaration seen is then the nearest above. As in the backward
      // scan, depth is not compared, so a declaration whose subtree ended earlier can still be the
      // answer.
      if (rowIndex().firstRowOf(node) > row) break;
      if (auto* declaration = dynamic_cast<ProtoDeclare*>(node)) found = declaration;
    }
    return found;
  }
  for (int i = row; i >= 0; --i)
    if (auto* declaration = dynamic_cast<ProtoDeclare*>(rowOf(sceneTreeRows, i).node.get()))
      return declaration;
  return nullptr;
}

Quiltex* enclosingModelOfRow(int& row) {
  // row itself climbs, so it ends on the model's row, or on 0 when none is found. Pass a copy if
  // the starting row is still needed.
  while (row > 0) {
    if (Quiltex* model = asModel(rowOf(sceneTreeRows, row).node.get())) return model;
    row = rowOf(sceneTreeRows, row).parentRow;
  }
  return nullptr;
}

Quiltex* selectedModel(int* row) {
  int r = selectedRow();
  Quiltex* model = enclosingModelOfRow(r);
  if (row) *row = r;
  return model;
}

int selectedModelRow() {
  int row = 0;
  return selectedModel(&row) ? row : -1;
}

Quiltex* selectedTargetModel() {
  if (auto* build = dynamic_cast<Build*>(selectedNodeIfAny()))
    if (Art* part = targetPartOf(*build)) return modelOfPart(*part);
  return selectedModel();
}

Node* enclosingHair(int row) {
  while (row > 0) {
    Node* node = rowOf(sceneTreeRows, row).node.get();
    if (node->typeId() == int(NodeTypeId::Hair)) return node;
    row = rowOf(sceneTreeRows, row).parentRow;
  }
  return nullptr;
}

Node* selectedHair() {
  return enclosingHair(selectedRow());
}

GroupBuild* parentGroupBuildOf(const Node* node) {
  // Only the first row counts: a node also used in a second GroupBuild reports the parent of its
  // first row.
  const int row = findSceneTreeItemIndex(node);
  if (row <= 0) return nullptr;
  return dynamic_cast<GroupBuild*>(sceneTreeParentNode(row));
}

Stem* findStemOfSelectedSurfaceGenerator() {
  const int row = selectedRow();
  if (row < 1 || rowOf(sceneTreeRows, row - 1).node->typeId() != int(NodeTypeId::SurfaceGenerator))
    return nullptr;
  const int depth = sceneTreeRows.data[row - 1].depth;
  // In depth-first order the nearest earlier row with a smaller depth is the parent. From a
  // generator at depth 5, rows of depth 5 or more are passed over and the first of depth 4
  // decides; if that is no Stem the result is null.
  for (int i = row - 2; i >= 0; --i)
    if (sceneTreeRows.data[i].depth < depth) return dynamic_cast<Stem*>(sceneTreeRows.data[i].node.get());
  return nullptr;
}

Node* sceneTreeClipboardNode() {
  // A copiedRow of 0 gives the Scene's node rather than null, so callers must test copiedRow to
  // learn whether anything was copied.
  return rowOf(sceneTreeRows, copiedRow).node.get();
}

void releaseCurrentDrag() {
  if (g_currentDrag) g_currentDrag->release(-1000, -1000);
}

void resetTextCellToSelectedName(CaretWindow& cell) {
  cell.text = rowOf(sceneTreeRows, selectedRow()).node->name;
}

int findActiveExitBuild(Quiltex& model, M_<Ptr<Node>>*& list) {
  int position = 0;
  // A failed search leaves list unset, so the fallback sets it to the model's own list. Three
  // builds without an enabled exit give position 2, and an empty list gives -1.
  if (searchExitBuild(model.build, position, list)) return position;
  list = &model.build.value;
  return model.build.value.count - 1;
}
