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

// The nodes already listed by the walk in progress: a second meeting is a repeat row. An open
// addressing table of node addresses keeps the walk linear in the size of the scene without an
// allocation per node.
class ListedNodes {
 public:
  // Empties the table and sizes it for about n nodes.
  void reset(int n) {
    std::size_t size = 64;
    while (size < std::size_t(n) * 2) size *= 2;
    if (slots_.size() != size)
      slots_.assign(size, nullptr);
    else
      std::fill(slots_.begin(), slots_.end(), nullptr);
    used_ = 0;
  }
  // True when the node was not listed before (it is listed now).
  bool insert(const Node* node) {
    if (2 * (used_ + 1) > slots_.size()) grow();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash(node) & mask;; i = (i + 1) & mask) {
      if (slots_[i] == node) return false;
      if (slots_[i]) continue;
      slots_[i] = node;
      ++used_;
      return true;
    }
  }

 private:
  static std::size_t hash(const Node* node) {
    return (std::uintptr_t(node) >> 4) * 0x9E3779B97F4A7C15ull >> 16;
  }
  void grow() {
    std::vector<const Node*> old(slots_.size() * 2, nullptr);
    old.swap(slots_);
    used_ = 0;
    for (const Node* node : old)
      if (node) insert(node);
  }

  std::vector<const Node*> slots_;
  std::size_t used_ = 0;
};

// The nodes listed by the rebuild under way (a scratch table kept for its storage).
struct ListedNodesScratch {
  ListedNodes nodes;
};
ListedNodesScratch g_listedNodes;
EDITOR_STATE(g_listedNodes)

bool isGroupBuild(int typeId) {
  return typeId == int(NodeTypeId::GroupBuild) || typeId == int(NodeTypeId::SCGroupBuild);
}

using NodeList = FD<Ptr<Node>, Multiple>;
using NodeValue = FD<Ptr<Node>, Single>;

// Field i of the node when the walk follows it (core/scene_tree_fields.h).
Field* fieldWalked(Node& node, int i) {
  return isSceneTreeField(node, i) ? node.field(i) : nullptr;
}

// Row i of the list; an index outside it throws the list.
const SceneTreeListItem& rowOf(M_<SceneTreeListItem>& rows, int i) {
  return rows[unsigned(i)];
}

int subtreeSizeIn(M_<SceneTreeListItem>& rows, int row) {
  const int depth = rowOf(rows, row).depth;
  int end = row + 1;
  while (end < rows.count && rows.data[end].depth > depth) ++end;
  return end - row - 1;
}

int selectedRow() {
  return currentScene ? currentScene->selLine.value : 0;
}

// The part a build acts on: the value of its declared "part" field when that is a part.
Art* targetPartOf(Build& build) {
  M_<Properties>& declarations = build.properties();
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
  int row = findSceneTreeItemIndex(&part);
  return row > 0 ? enclosingModelOfRow(row) : nullptr;
}

// A selection past the rows selects the last row and drops the saved layout, which named rows of
// another tree; a negative one (a damaged file) selects the Scene row.
void clampSelection(Scene& scene) {
  if (scene.selLine.value < 0) scene.selLine.set(0);
  if (scene.selLine.value < sceneTreeRows.count) return;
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
    position = i - 1;
    found = &list.value;
    return true;
  }
  return false;
}

}  // namespace

namespace {

// The walk of appendSceneTreeRows; when visible is given, the rows outside collapsed subtrees are
// also copied there while their nodes are at hand.
void walkRows(Node* node, int parentRow, int depth, const float tint[3], M_<SceneTreeListItem>& rows,
              M_<Anim*>& anims, M_<SceneTreeListItem>* visible) {
  float rowTint[3] = {tint[0], tint[1], tint[2]};
  const int typeId = node->typeId();
  if (isGroupBuild(typeId)) {
    const Color3f& marker = static_cast<GroupBuild*>(node)->marker.value;
    rowTint[0] = marker.r;
    rowTint[1] = marker.g;
    rowTint[2] = marker.b;
  } else if (typeId == int(NodeTypeId::Anim)) {
    anims.append(static_cast<Anim*>(node));
  }
  const bool repeat = !g_listedNodes.nodes.insert(node);
  const int row = rows.count;
  SceneTreeListItem item;
  item.repeat = repeat;
  item.node = node;
  item.parentRow = parentRow;
  item.depth = depth;
  for (int c = 0; c < 3; ++c) item.tint[c] = rowTint[c];
  if (visible) visible->append(item);
  rows.append(std::move(item));
  if (repeat) return;
  if (node->collapsed) visible = nullptr;
  for (int i = 0; i < node->fieldCount(); ++i) {
    Field* field = fieldWalked(*node, i);
    if (!field) continue;
    if (field->typeCode() == MFNode) {
      M_<Ptr<Node>>& list = static_cast<NodeList*>(field)->value;
      for (int e = 0; e < list.count; ++e)
        if (Node* child = list.data[e].get()) walkRows(child, row, depth + 1, rowTint, rows, anims, visible);
    } else if (Node* child = static_cast<NodeValue*>(field)->value.get()) {
      walkRows(child, row, depth + 1, rowTint, rows, anims, visible);
    }
  }
  if (const std::vector<Ptr<CodeLine>>* lines = compiledLinesOf(*node))
    for (const Ptr<CodeLine>& line : *lines) walkRows(line.get(), row, depth + 1, rowTint, rows, anims, visible);
}

// Empties the lists and walks the scene into them, then clamps the selection.
void walkScene(Scene* scene, M_<SceneTreeListItem>* visible) {
  sceneTreeRows.resize(0);
  animList.resize(0);
  if (visible) visible->resize(0);
  if (!scene) return;
  g_listedNodes.nodes.reset(sceneTreeRows.capacity);
  const float white[3] = {1, 1, 1};
  walkRows(scene, -1, 0, white, sceneTreeRows, animList, visible);
  clampSelection(*scene);
}

void placeTextCellOnSelection() {
  if (!sceneTreeWindow || !currentScene) return;
  int visible = 0;
  sceneTreeRowOfItem(visible, currentScene->selLine.value);
}

}  // namespace

const std::vector<Ptr<CodeLine>>* compiledLinesOf(Node& node) {
  if (auto* function = dynamic_cast<Function*>(&node)) return function->compiled ? &function->lines : nullptr;
  if (auto* line = dynamic_cast<CodeLine*>(&node)) return &line->lines;
  return nullptr;
}

void appendSceneTreeRows(Node* node, int parentRow, int depth, const float tint[3],
                         M_<SceneTreeListItem>& rows, M_<Anim*>& anims) {
  walkRows(node, parentRow, depth, tint, rows, anims, nullptr);
}

void rebuildSceneTreeItems(Scene* scene) {
  walkScene(scene, nullptr);
  updateSelectionParentNode(scene);
}

void rebuildSceneTreeList(Scene* scene) {
  walkScene(scene, &visibleSceneTreeRows);
  updateSelectionParentNode(scene);
  placeTextCellOnSelection();
}

void rebuildSceneTreeList() {
  rebuildSceneTreeList(currentScene.get());
}

void rebuildVisibleSceneTreeRows() {
  visibleSceneTreeRows.resize(0);
  for (int i = 0; i < sceneTreeRows.count; ++i) {
    visibleSceneTreeRows.append(sceneTreeRows.data[i]);
    if (sceneTreeRows.data[i].node->collapsed) i += sceneTreeSubtreeSize(i);
  }
  placeTextCellOnSelection();
}

bool isInSceneTreeRows(const Node* node) {
  return findSceneTreeItemIndex(node) >= 0;
}

int findSceneTreeItemIndex(const Node* node) {
  for (int i = 0; i < sceneTreeRows.count; ++i)
    if (sceneTreeRows.data[i].node.get() == node) return i;
  return -1;
}

bool lastSceneTreeRowOf(const Node* node, int& row) {
  for (int i = sceneTreeRows.count - 1; i >= 0; --i) {
    if (sceneTreeRows.data[i].node.get() != node) continue;
    row = i;
    return true;
  }
  return false;
}

int sceneTreeParentRow(int row) {
  if (row == 0) return 0;
  return rowOf(sceneTreeRows, row).parentRow;
}

Node* sceneTreeParentNode(int row) {
  return rowOf(sceneTreeRows, sceneTreeParentRow(row)).node.get();
}

void updateSelectionParentNode(const Scene* scene) {
  const int row = scene ? scene->selLine.value : -1;
  selectionParentNode = row >= 0 && row < sceneTreeRows.count ? sceneTreeParentNode(row) : nullptr;
}

void updateSelectionParentNode() {
  updateSelectionParentNode(currentScene.get());
}

int sceneTreeSubtreeSize(int row) {
  return subtreeSizeIn(sceneTreeRows, row);
}

int visibleSubtreeSize(int visibleRow) {
  return subtreeSizeIn(visibleSceneTreeRows, visibleRow);
}

int sceneTreeSubtreeEnd(int row) {
  return row + 1 + sceneTreeSubtreeSize(row);
}

int subtreeRowSpan(M_<SceneTreeListItem>& rows, int row) {
  return 1 + subtreeSizeIn(rows, row);
}

int fullRowOfVisibleRow(int visibleRow) {
  rowOf(visibleSceneTreeRows, visibleRow);
  int row = 0;
  for (int v = 0; v < visibleRow; ++v) {
    if (sceneTreeRows[unsigned(row)].node->collapsed) row += sceneTreeSubtreeSize(row);
    ++row;
  }
  return row;
}

bool isSceneTreeRowVisible(int row, int& visibleRow) {
  visibleRow = 0;
  int i = 0;
  while (i < row && i < sceneTreeRows.count) {
    ++visibleRow;
    i = sceneTreeRows.data[i].node->collapsed ? sceneTreeSubtreeEnd(i) : i + 1;
  }
  return i == row;
}

bool sceneTreeRowOfItem(int& visibleRow, int row) {
  const bool visible = isSceneTreeRowVisible(row, visibleRow);
  if (sceneTreeWindow && visibleRow < visibleSceneTreeRows.count) placeTextCellOnVisibleRow(visibleRow);
  return visible;
}

void saveCollapsedRows(Scene* scene) {
  scene->collapse.value.resize(0);
  for (int i = sceneTreeRows.count - 1; i >= 0; --i)
    if (sceneTreeRows.data[i].node->collapsed) scene->collapse.value.append(i);
}

void restoreCollapsedRows(Scene* scene) {
  const M_<int>& rows = scene->collapse.value;
  for (int i = rows.count - 1; i >= 0; --i)
    if (rows.data[i] >= 0 && rows.data[i] < sceneTreeRows.count)
      sceneTreeRows.data[rows.data[i]].node->collapsed = 1;
}

Field* walkedField(Node* node, int fieldIndex) {
  return fieldWalked(*node, fieldIndex);
}

ChildFieldSlot findChildFieldSlot(int parentRow, int childRow) {
  Node* parent = rowOf(sceneTreeRows, parentRow).node.get();
  int cursor = parentRow + 1;
  for (int i = 0; i < parent->fieldCount(); ++i) {
    Field* field = fieldWalked(*parent, i);
    if (!field) continue;
    if (field->typeCode() == MFNode) {
      const M_<Ptr<Node>>& list = static_cast<NodeList*>(field)->value;
      for (int e = 0; e < list.count; ++e) {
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
  if (slot.element + count > elements) count = elements - slot.element;
  for (int s = 0; s < count && visible + rows < visibleSceneTreeRows.count; ++s)
    rows += subtreeRowSpan(visibleSceneTreeRows, visible + rows);
}

ProtoDeclare* enclosingProtoDeclare(int row) {
  for (int i = row; i >= 0; --i)
    if (auto* declaration = dynamic_cast<ProtoDeclare*>(rowOf(sceneTreeRows, i).node.get()))
      return declaration;
  return nullptr;
}

Quiltex* enclosingModelOfRow(int& row) {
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
  const int row = findSceneTreeItemIndex(node);
  if (row <= 0) return nullptr;
  return dynamic_cast<GroupBuild*>(sceneTreeParentNode(row));
}

Stem* findStemOfSelectedSurfaceGenerator() {
  const int row = selectedRow();
  if (row < 1 || rowOf(sceneTreeRows, row - 1).node->typeId() != int(NodeTypeId::SurfaceGenerator))
    return nullptr;
  const int depth = sceneTreeRows.data[row - 1].depth;
  for (int i = row - 2; i >= 0; --i)
    if (sceneTreeRows.data[i].depth < depth) return dynamic_cast<Stem*>(sceneTreeRows.data[i].node.get());
  return nullptr;
}

Node* sceneTreeClipboardNode() {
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
  if (searchExitBuild(model.build, position, list)) return position;
  list = &model.build.value;
  return model.build.value.count - 1;
}
