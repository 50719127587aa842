#pragma once

// What the scene tree's rows are made from (ui/scene_tree_list.h). A walk of the scene lists every
// node once, in the order of its first row, with the row counts of that first row: all the rows below
// it (its span) and the rows the panel shows of it (1 when it is collapsed). A node met again (a USE)
// is one row without children wherever it sits. A row is then made by descending from the Scene's row
// with those counts; the descent kept from the last look-up makes the next row, a neighbour or a
// parent, without starting again at the top.
//
// The memory is one entry per node, whatever the number of rows. The walk still reads every listed
// child once, so its time follows the rows the tree lists.

#include <cstdint>
#include <vector>

#include "core/array.h"
#include "core/ptr.h"
#include "core/scene_tree_rows.h"

class Anim;
class Node;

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
  int firstRowOf(const Node* node) const;
  int lastRowOf(const Node* node) const;
  // 1 + the rows below the row (a repeat has none), in the full list and in the shown list.
  int rowSpan(int row);
  int shownSpan(int shownRow);
  // The full row of a shown row.
  int fullRowOfShown(int shownRow);
  // shownRow: the shown rows before the row; true when no row above it is collapsed.
  bool shownRowOf(int row, int& shownRow);
  // Where the row sits in its parent row's node; false when parentRow is not its parent row.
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
    bool collapsed = false;
  };
  // One row of a descent: the row's node and counts, and the child row being descended into.
  struct Step {
    Ptr<Node> node;
    int listed = -1;  // -1 for a repeat row and a node added since the walk
    int row = 0;
    int shownRow = 0;
    int depth = 0;
    int parentRow = -1;
    float tint[3] = {1, 1, 1};
    Node* child = nullptr;
    int field = -1;
    int element = -1;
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

  int find(const Node* node) const;
  // Lists the node at its first row and answers its entry; a node listed before only takes the row
  // as its last, and gives -1.
  int listNode(Node* node, int row, int parent);
  std::int64_t walkNode(Node* node, int row, int parent, M_<Anim*>& anims);
  void propagateShown(int listed, int change);
  int spanOf(const Step& step) const;
  int shownOf(const Step& step) const;
  bool isOpen(const Step& step, Rows rows) const;
  Step stepInto(const Step& parent, Node* child, int row, int shownRow) const;
  // The descent stops at the row (of the full or the shown list). When the scene no longer holds the
  // rows of the walk, it throws the source (SceneTreeRowSource*).
  const Step& seek(int i, Rows rows);
  SceneTreeListItem itemOf(const Step& step) const;

  std::vector<Listed> listed_;
  struct Slot {
    const Node* node = nullptr;
    int entry = -1;
  };
  std::vector<Slot> slots_;  // open addressing by node: its entry of listed_
  // The descents kept from the last look-up in the full list and in the shown list.
  std::vector<Step> descents_[2];
  Source full_{this, Rows::full};
  Source shown_{this, Rows::shown};
};
