#pragma once

// The scene tree as rows: the open scene walked depth first into one flat list (sceneTreeRows,
// core/global_lists.h), the list the scene tree panel shows (the same rows without the subtrees of
// collapsed nodes), and the queries that go from the selected row (the scene's selLine) to the
// node, model, Hair, PROTO declaration or parent a command acts on.
//
// The lists are rebuilt, never patched: every structural change ends in rebuildSceneTreeList, so a
// row index is valid only until the next rebuild. What must survive a rebuild is kept as a node (and
// found again) or as selLine, which the rebuild clamps into the new list. An index outside a list
// throws the list (M_<SceneTreeListItem>*).
//
// A node's fields are walked when they are SFNode or MFNode and their declaration is not flagged
// DISABLE, in field order; a node met a second time (a USE) gives a repeat row without children.
// The rebuild counts the rows of each node (ui/scene_tree_row_index.h); a row is made when it is read.
// A compiled script function's row is followed by the rows of its code lines, one level deeper, and a
// line that opens a block by the rows of the block's lines.

#include <vector>

#include "core/array.h"
#include "core/global_lists.h"
#include "core/ptr.h"
#include "core/selection.h"
#include "ui/scene_tree_state.h"

class Anim;
class Art;
class CaretWindow;
class CodeLine;
class Field;
class GroupBuild;
class Node;
class ProtoDeclare;
class Quiltex;
class Scene;
class Stem;

// The rows the panel shows: the rows outside collapsed subtrees, in the same order.
inline auto& visibleSceneTreeRows = g_sceneTree.visibleSceneTreeRows;
// The part remembered by the copy command; the structural refreshes release it.
inline auto& copiedArt = g_sceneTree.copiedArt;
// The row last copied with Ctrl C; 0 when nothing is copied.
inline auto& copiedRow = g_sceneTree.copiedRow;
// The node of the selected row's parent row (the Scene for row 0), as the last selection, refresh or
// rebuild of the rows left it; the key commands that act beside the selection read it. Null while
// the selected row lies outside the rows. Not counted: every rebuild of the rows sets it again, so it
// never outlives the rows' hold on the node.
inline auto& selectionParentNode = g_sceneTree.selectionParentNode;
// Sets selectionParentNode from the scene's selLine (the open scene's when none is given).
void updateSelectionParentNode(const Scene* scene);
void updateSelectionParentNode();

// Empties the rows and the animation list, walks the scene, clamps the selection (a selLine past
// the rows selects the last row and empties the scene's saved layout and collapsed rows) and
// rebuilds the visible rows. Without a scene the lists are emptied.
void rebuildSceneTreeList(Scene* scene);
// The same for the open scene.
void rebuildSceneTreeList();
// The walk and clamp without placing the panel's text cell.
void rebuildSceneTreeItems(Scene* scene);
// The compiled lines listed under the node's row: a compiled script function's lines, or the lines of
// the block a line opens; none for any other node.
const std::vector<Ptr<CodeLine>>* compiledLinesOf(Node& node);
// Counts the visible rows anew (after collapsed flags changed) and puts the panel's text cell on the selected row.
void rebuildVisibleSceneTreeRows();

// Every node of the rows once, in the order of its first row, as the last rebuild listed them: for
// work done per node, which then does not read the rows one by one.
M_<Node*> sceneTreeNodes();

bool isInSceneTreeRows(const Node* node);
// The first row that holds the node, -1 when none.
int findSceneTreeItemIndex(const Node* node);
// The last row that holds the node; false when none does.
bool lastSceneTreeRowOf(const Node* node, int& row);
// The row's parent row; row 0 gives 0.
int sceneTreeParentRow(int row);
Node* sceneTreeParentNode(int row);
// The number of rows below the row that are deeper than it (its descendants' rows).
int sceneTreeSubtreeSize(int row);
int visibleSubtreeSize(int visibleRow);
// The first row after the row's subtree.
int sceneTreeSubtreeEnd(int row);
// 1 + the subtree size of the row in the given list.
int subtreeRowSpan(const SceneTreeRowList& rows, int row);
// The full-list row of the n-th visible row.
int fullRowOfVisibleRow(int visibleRow);
// visibleRow: the number of visible rows before the row; true when the row itself is visible.
bool isSceneTreeRowVisible(int row, int& visibleRow);
// As isSceneTreeRowVisible; a visible row inside the panel's list also takes the panel's text cell.
bool sceneTreeRowOfItem(int& visibleRow, int row);

// Writes the rows of collapsed nodes into the scene's collapse list, last row first (so the list
// descends); the writer calls it before a save.
void saveCollapsedRows(Scene* scene);
// Collapses the nodes of the rows in the scene's collapse list; entries past the rows are skipped.
void restoreCollapsedRows(Scene* scene);

// Where a child row sits in its parent row's node: the field index and, in an MFNode field, the
// element index (-1 for an SFNode field). A child not found throws the parent node.
struct ChildFieldSlot {
  int field = -1;
  int element = -1;
};
ChildFieldSlot findChildFieldSlot(int parentRow, int childRow);
// The walked field of the row's node by index (SFNode or MFNode), for callers that hold a slot.
Field* walkedField(Node* node, int fieldIndex);

// Clamps count to the siblings that follow the selected node in its MFNode field and answers in rows
// the visible rows those siblings cover. rows is 0 when the selection is hidden or is no element of an
// MFNode field with at least two elements.
void multiSelectRowSpan(int& rows, int& count);

// Searching list order backwards from the row, the first ProtoDeclare row's node.
ProtoDeclare* enclosingProtoDeclare(int row);
// From the selected row up the parents, the first model; none for row 0 or outside any model. row
// receives the model's row.
Quiltex* selectedModel(int* row = nullptr);
// The same from any row (row >= 1); row receives the model's row.
Quiltex* enclosingModelOfRow(int& row);
// The selected model's row, -1 when none.
int selectedModelRow();
// The model of the part a selected build acts on, otherwise selectedModel.
Quiltex* selectedTargetModel();
// From the row up the parents, the first Hair node; none at row 0.
Node* enclosingHair(int row);
Node* selectedHair();
// The GroupBuild whose row is the parent of the node's first row; none for row 0 or an absent node.
GroupBuild* parentGroupBuildOf(const Node* node);
// When the row just above the selection holds a surface generator, the Stem that lists it.
Stem* findStemOfSelectedSurfaceGenerator();
// The node of the copied row.
Node* sceneTreeClipboardNode();
// Ends a current drag as if the mouse were released far outside every window.
void releaseCurrentDrag();
// The cell's text becomes the selected node's DEF name.
void resetTextCellToSelectedName(CaretWindow& cell);
// The position before the first enabled ExitBuild of the model's build list (searching GroupBuilds'
// lists too), and in list the list it was found in; without one, the last position of the model's list.
int findActiveExitBuild(Quiltex& model, M_<Ptr<Node>>*& list);
