#pragma once

// The scene tree's rows as a list whose rows are made when asked for. The panel's walk of the scene
// (ui/scene_tree_list.h) counts what each node lists and keeps the children it met; a row is made
// from those when read. So a scene of few nodes used very many times costs an entry per node and a
// number per row, not a row's worth per row.
//
// The list answers as an array of rows does: count, checked operator[], data[i], iteration. A row is
// answered by value. An index outside 0 .. count - 1 throws the hand-made rows' address
// (M_<SceneTreeListItem>*), as an array of rows does. Rows may also be put in by hand (append,
// resize, assignment from an array, edit): then the list is that array, with no source.

#include <concepts>
#include <cstddef>
#include <iterator>
#include <unordered_map>

#include "core/array.h"
#include "core/ptr.h"

class Node;

// One row of the flattened scene tree.
struct SceneTreeListItem {
  // Set when the node is listed a second time (a USE).
  unsigned char repeat = 0;
  Ptr<Node> node;
  int parentRow = 0;
  int depth = 0;
  float tint[3] = {1, 1, 1};
};

// What makes the rows of a list that is not hand-made. row is called with 0 <= i < the list's count.
class SceneTreeRowSource {
 public:
  virtual SceneTreeListItem row(int i) = 0;
  // 1 + the number of rows below row i that lie in its subtree.
  virtual int span(int i) = 0;

 protected:
  ~SceneTreeRowSource() = default;
};

class SceneTreeRowList {
 public:
  // data[i]: row i, as operator[] answers it.
  class Rows {
   public:
    explicit Rows(const SceneTreeRowList* list) : list_(list) {}
    SceneTreeListItem operator[](std::integral auto i) const { return list_->row(i); }

   private:
    friend class SceneTreeRowList;
    const SceneTreeRowList* list_;
  };

  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = SceneTreeListItem;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = SceneTreeListItem;
    Iterator(const SceneTreeRowList* list, int i) : list_(list), i_(i) {}
    SceneTreeListItem operator*() const { return list_->row(i_); }
    Iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator==(const Iterator& other) const { return i_ == other.i_; }

   private:
    const SceneTreeRowList* list_;
    int i_;
  };

  int count = 0;
  Rows data{this};

  SceneTreeRowList() = default;
  SceneTreeRowList(const SceneTreeRowList&) = delete;
  // A reset of the editor state assigns a fresh list; data keeps answering for this list.
  SceneTreeRowList& operator=(SceneTreeRowList&& other) noexcept;
  // The list becomes the hand-made rows.
  SceneTreeRowList& operator=(const M_<SceneTreeListItem>& rows);
  // Every row made: for copies that must outlive the next rebuild (tests, small lists).
  operator M_<SceneTreeListItem>() const;

  SceneTreeListItem operator[](unsigned i) const { return row(i); }
  // 1 + the rows of row i's subtree (the rows after it that are deeper).
  int subtreeSpan(int i) const;
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, count}; }

  // The list answers count rows from the source, which outlives the list's use of it.
  void showSourceRows(SceneTreeRowSource* source, int rows);
  // True while every row is the source's (no row hand-made or edited).
  bool madeOnDemand() const { return source_ && edited_.empty(); }

  // Hand-made rows (a list made on demand first makes all of its rows).
  SceneTreeRowList& append(SceneTreeListItem row);
  int appendDefault();
  // Shortens or lengthens the hand-made rows; resize(0) also lets go of their nodes.
  int resize(int n);
  void releaseStorage();
  // Row i to change in place; it keeps the change until the rows are made anew.
  SceneTreeListItem& edit(int i);

  [[noreturn]] void throwOutside() const;

 private:
  SceneTreeListItem row(std::integral auto i) const {
    if (i < 0 || std::uint64_t(i) >= std::uint64_t(unsigned(count))) throwOutside();
    return rowAt(int(i));
  }
  SceneTreeListItem rowAt(int i) const;
  void makeEveryRow();

  SceneTreeRowSource* source_ = nullptr;
  M_<SceneTreeListItem> handMade_;
  std::unordered_map<int, SceneTreeListItem> edited_;
};
