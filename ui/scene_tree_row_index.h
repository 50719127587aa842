#pragma once

// What the scene tree's rows are made from (ui/scene_tree_list.h). A rebuild walks the scene once and
// lists every node once, in the order of its first row, with the row counts of that first row: all
// the rows below it (its span) and the rows the panel shows of it (1 when it is collapsed). With each
// listed node it keeps its children as the walk met them (the nodes of its walked fields, then the
// compiled lines a script function or code line lists). A node met again (a USE) is one row without
// children wherever it sits. A row is then made by descending from the Scene's row through those
// kept children; the descent kept from the last look-up makes the next row, a neighbour or a parent,
// without starting again at the top.
//
// The rows answer what the last rebuild listed, as a stored list of rows would: an edit of the tree
// shows in them from the next rebuild on, and a node the edit took out of the scene is kept alive by
// its entry until then. The memory is one entry per node and one number per child edge (one per row),
// whatever the rows' repeats; the walk reads every listed child once.

#include <cstdint>
#include <vector>

#include "core/array.h"
#include "core/ptr.h"
#include "core/scene_tree_rows.h"

class Anim;
class CodeLine;
class Node;

// The compiled lines listed under a node whose typeId() is typeId: a compiled script function's
// lines, or the lines of the block a code line opens; none for any other node.
const std::vector<Ptr<CodeLine>>* codeLinesListedUnder(Node& node, int typeId);

class SceneTreeRowIndex {
 public:
  SceneTreeRowIndex() = default;
  SceneTreeRowIndex(SceneTreeRowIndex&& other) noexcept;
  SceneTreeRowIndex& operator=(SceneTreeRowIndex&& other) noexcept;

  // Lists the nodes below root (none without one) and appends every Anim row's node to anims, in row
  // order. More rows than a list can number throw std::length_error.
  void walk(Node* root, M_<Anim*>& anims);
  // Takes the collapsed flags the nodes hold now into the shown counts.
  void recountShown();
  int rowCount() const;
  // The listed nodes in the order of their first rows.
  M_<Node*> listedNodes() const;
  int shownCount() const;

  // The rows of the full list and of the shown list.
  SceneTreeRowSource& fullRows() { return full_; }
  SceneTreeRowSource& shownRows() { return shown_; }

  // The node's first and last rows; -1 when it is not listed.
  int firstRowOf(const Node* node);
  int lastRowOf(const Node* node);
  // 1 + the rows below the row (a repeat has none), in the full list and in the shown list.
  int rowSpan(int row);
  int shownSpan(int shownRow);
  // The full row of a shown row.
  int fullRowOfShown(int shownRow);
  // shownRow: the shown rows before the row; true when no row above it is collapsed.
  bool shownRowOf(int row, int& shownRow);
  // Where the row sits in its parent row's node: the slot of the parent's live fields that holds
  // its n-th walked child, n being the row's place among the parent row's children. False when
  // parentRow is not the row's parent row or the parent holds fewer children in its fields now (a
  // compiled code line is held by no field).
  bool childSlot(int parentRow, int row, int& field, int& element);

 private:
  struct Listed {
    Ptr<Node> node;
    int parent = -1;  // the entry of the first row's parent row
    int firstRow = 0;
    int lastRow = 0;
    int span = 1;
    int inner = 0;  // the shown rows of the children, as if the node were open
    int shown = 1;
    int firstChild = 0;  // the node's children are children_[firstChild .. + childCount)
    int childCount = 0;
    bool collapsed = false;
  };
  // One row of a descent: the row's entry and counts, and the child row being descended into.
  struct Step {
    int entry = 0;
    bool repeat = false;
    int row = 0;
    int shownRow = 0;
    int depth = 0;
    int parentRow = -1;
    float tint[3] = {1, 1, 1};
    int child = -1;  // the place among the node's children of the child descended into
    int childRow = 0;
    int childShownRow = 0;
  };
  enum class Rows { full, shown };
  class Source : public SceneTreeRowSource {
   public:
    Source(SceneTreeRowIndex* index, Rows rows) : index_(index), rows_(rows) {}
    SceneTreeListItem row(int i) override;
    int span(int i) override;
    SceneTreeRowIndex* index_;
    Rows rows_;
  };
  std::vector<Step>& descentOf(Rows rows) { return descents_[rows == Rows::full ? 0 : 1]; }
  void forgetDescents();

  // The node's entry, -1 when it is not listed.
  int find(const Node* node);
  // The table of entries by node, made when first needed after a walk.
  void fillSlots();
  void putSlot(const Node* node, int entry);
  // Lists the node at its first row and answers its entry; a node listed before only takes the row
  // as its last. isNew tells which.
  int listNode(Node* node, int row, int parent, bool& isNew);
  int walkNode(Node* node, int row, int parent, M_<Anim*>& anims);
  // Pushes the node's children, in row order, on pending_.
  void pushChildren(Node& node, int typeId);
  void propagateShown(int entry, int change);
  int spanOf(const Step& step) const;
  int shownOf(const Step& step) const;
  bool isOpen(const Step& step, Rows rows) const;
  Step stepInto(const Step& parent, int entry, int row, int shownRow) const;
  // The descent stops at the row (of the full or the shown list). A row outside the list throws
  // the source (SceneTreeRowSource*).
  const Step& seek(int i, Rows rows);
  SceneTreeListItem itemOf(const Step& step) const;

  std::vector<Listed> listed_;
  // The entries the walk under way has listed: it reuses those of the last walk in place, so that a
  // node listed at the same place again costs no change of its count of holders.
  int listedCount_ = 0;
  std::vector<int> children_;  // the entries of each listed node's children, in row order
  std::vector<Node*> pending_;  // the children of the nodes being walked
  unsigned short walkNumber_ = 0;
  struct Slot {
    const Node* node = nullptr;
    int entry = -1;
  };
  std::vector<Slot> slots_;  // open addressing by node: its entry of listed_
  bool slotsFilled_ = false;
  // The descents kept from the last look-up in the full list and in the shown list.
  std::vector<Step> descents_[2];
  Source full_{this, Rows::full};
  Source shown_{this, Rows::shown};
};
