/*
 * Answers rows either from a source, with edits laid over it by row index, or from the hand-made
 * array when source_ is null. An append or a non-zero resize first turns source rows into that
 * array. count stands beside both forms and must be set whenever either changes, because the range
 * checks use it.
 */
#include "core/scene_tree_rows.h"

#include <utility>

SceneTreeRowList& SceneTreeRowList::operator=(SceneTreeRowList&& other) noexcept {
  count = std::exchange(other.count, 0);
  source_ = std::exchange(other.source_, nullptr);
  handMade_ = std::move(other.handMade_);
  edited_ = std::move(other.edited_);
  return *this;
}

SceneTreeRowList& SceneTreeRowList::operator=(const M_<SceneTreeListItem>& rows) {
  source_ = nullptr;
  edited_.clear();
  handMade_ = rows;
  count = rows.count;
  return *this;
}

SceneTreeRowList::operator M_<SceneTreeListItem>() const {
  M_<SceneTreeListItem> rows;
  for (int i = 0; i < count; ++i) rows.append(rowAt(i));
  return rows;
}

void SceneTreeRowList::showSourceRows(SceneTreeRowSource* source, int rows) {
  handMade_.releaseStorage();
  edited_.clear();
  source_ = source;
  count = rows;
}

void SceneTreeRowList::makeEveryRow() {
  if (!source_) return;
  // The rows are copied out first, edits included, because the assignment drops both the source
  // and the edits.
  M_<SceneTreeListItem> rows = *this;
  *this = rows;
}

SceneTreeRowList& SceneTreeRowList::append(SceneTreeListItem row) {
  makeEveryRow();
  handMade_.append(std::move(row));
  count = handMade_.count;
  return *this;
}

int SceneTreeRowList::appendDefault() {
  append(SceneTreeListItem{});
  return count - 1;
}

int SceneTreeRowList::resize(int n) {
  if (n == 0) {
    releaseStorage();
    return 0;
  }
  makeEveryRow();
  edited_.clear();
  count = handMade_.resize(n);
  return count;
}

void SceneTreeRowList::releaseStorage() {
  source_ = nullptr;
  edited_.clear();
  handMade_.releaseStorage();
  count = 0;
}

SceneTreeListItem& SceneTreeRowList::edit(int i) {
  if (!source_) return handMade_[unsigned(i)];
  auto found = edited_.find(i);
  if (found != edited_.end()) return found->second;
  // The row is made once and kept here; later reads find it before they ask the source.
  return edited_.emplace(i, row(i)).first->second;
}

void SceneTreeRowList::throwOutside() const {
  throw const_cast<M_<SceneTreeListItem>*>(&handMade_);
}

SceneTreeListItem SceneTreeRowList::rowAt(int i) const {
  if (!source_) return handMade_.data[i];
  if (!edited_.empty()) {
    auto found = edited_.find(i);
    if (found != edited_.end()) return found->second;
  }
  try {
    return source_->row(i);
  } catch (SceneTreeRowSource*) {
    throwOutside();  // the scene changed since its rows were counted
  }
}

int SceneTreeRowList::subtreeSpan(int i) const {
  const int depth = row(i).depth;
  // An edit may have changed a depth, so the source's span counts only while there are none.
  if (source_ && edited_.empty()) try {
      return source_->span(i);
    } catch (SceneTreeRowSource*) {
      throwOutside();
    }
  // With depths 0, 1, 2, 1 and i = 1 the scan stops at row 3, a span of 2.
  int end = i + 1;
  while (end < count && rowAt(end).depth > depth) ++end;
  return end - i;
}
