#include "ui/scene_tree_row_index.h"

#include <climits>
#include <cstdint>
#include <stdexcept>
#include <utility>

#include "anim/anim.h"
#include "builds/group_build.h"
#include "core/field.h"
#include "core/node.h"
#include "core/node_type_ids.h"
#include "core/scene_tree_fields.h"

namespace {

using NodeList = FD<Ptr<Node>, Multiple>;
using NodeValue = FD<Ptr<Node>, Single>;

std::size_t hashOf(const Node* node) {
  return (std::uintptr_t(node) >> 4) * 0x9E3779B97F4A7C15ull >> 16;
}

// The child after the one at (field, element) in the walked fields, moving there; null after the
// last. field -1 starts before the first field; element -1 stands for an SFNode field.
Node* nextChild(Node& node, int& field, int& element) {
  if (field >= 0 && element >= 0) {
    const M_<Ptr<Node>>& list = static_cast<NodeList*>(node.field(field))->value;
    for (++element; element < list.count; ++element)
      if (Node* child = list.data[element].get()) return child;
  }
  for (++field; field < node.fieldCount(); ++field) {
    if (!isSceneTreeField(node, field)) continue;
    Field* walked = node.field(field);
    if (walked->typeCode() == MFNode) {
      const M_<Ptr<Node>>& list = static_cast<NodeList*>(walked)->value;
      for (element = 0; element < list.count; ++element)
        if (Node* child = list.data[element].get()) return child;
      continue;
    }
    element = -1;
    if (Node* child = static_cast<NodeValue*>(walked)->value.get()) return child;
  }
  return nullptr;
}

bool isGroupBuild(const Node& node) {
  const int typeId = node.typeId();
  return typeId == int(NodeTypeId::GroupBuild) || typeId == int(NodeTypeId::SCGroupBuild);
}

}  // namespace

SceneTreeRowIndex::SceneTreeRowIndex(SceneTreeRowIndex&& other) noexcept
    : listed_(std::move(other.listed_)),
      slots_(std::move(other.slots_)),
      descents_{std::move(other.descents_[0]), std::move(other.descents_[1])} {}

SceneTreeRowIndex& SceneTreeRowIndex::operator=(SceneTreeRowIndex&& other) noexcept {
  listed_ = std::move(other.listed_);
  slots_ = std::move(other.slots_);
  descents_[0] = std::move(other.descents_[0]);
  descents_[1] = std::move(other.descents_[1]);
  return *this;
}

int SceneTreeRowIndex::find(const Node* node) const {
  if (slots_.empty()) return -1;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hashOf(node) & mask;; i = (i + 1) & mask) {
    if (!slots_[i].node) return -1;
    if (slots_[i].node == node) return slots_[i].entry;
  }
}

int SceneTreeRowIndex::listNode(Node* node, int row, int parent) {
  if (2 * (listed_.size() + 1) > slots_.size()) {
    const std::size_t size = slots_.empty() ? 64 : slots_.size() * 2;
    slots_.assign(size, Slot{});
    for (std::size_t e = 0; e < listed_.size(); ++e)
      for (std::size_t i = hashOf(listed_[e].node.get()) & (size - 1);; i = (i + 1) & (size - 1))
        if (!slots_[i].node) {
          slots_[i] = {listed_[e].node.get(), int(e)};
          break;
        }
  }
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hashOf(node) & mask;; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (slot.node == node) {
      listed_[std::size_t(slot.entry)].lastRow = row;
      return -1;
    }
    if (slot.node) continue;
    slot = {node, int(listed_.size())};
    Listed& listed = listed_.emplace_back();
    listed.node = node;
    listed.parent = parent;
    listed.firstRow = row;
    listed.lastRow = row;
    return slot.entry;
  }
}

std::int64_t SceneTreeRowIndex::walkNode(Node* node, int row, int parent, M_<Anim*>& anims) {
  if (node->typeId() == int(NodeTypeId::Anim)) anims.append(static_cast<Anim*>(node));
  const int entry = listNode(node, row, parent);
  if (entry < 0) return 1;
  std::int64_t next = std::int64_t(row) + 1;
  int inner = 0;
  int field = -1;
  int element = -1;
  while (Node* child = nextChild(*node, field, element)) {
    if (next >= INT_MAX) throw std::length_error("the scene tree has more rows than it can number");
    const std::size_t before = listed_.size();
    next += walkNode(child, int(next), entry, anims);
    inner += listed_.size() > before ? listed_[before].shown : 1;
  }
  Listed& listed = listed_[std::size_t(entry)];
  listed.span = int(next - row);
  listed.inner = inner;
  listed.collapsed = node->collapsed;
  listed.shown = listed.collapsed ? 1 : 1 + inner;
  return listed.span;
}

void SceneTreeRowIndex::walk(Node* root, M_<Anim*>& anims) {
  // Sized for the last walk's nodes, so that a rebuild of a like tree neither grows nor rehashes.
  std::size_t size = 64;
  while (size < 2 * (listed_.size() + 1)) size *= 2;
  listed_.clear();
  slots_.assign(size, Slot{});
  forgetDescents();
  if (root) walkNode(root, 0, -1, anims);
}

void SceneTreeRowIndex::propagateShown(int entry, int change) {
  while (entry >= 0 && change != 0) {
    Listed& listed = listed_[std::size_t(entry)];
    listed.inner += change;
    if (listed.collapsed) return;
    listed.shown += change;
    entry = listed.parent;
  }
}

void SceneTreeRowIndex::forgetDescents() {
  descents_[0].clear();
  descents_[1].clear();
}

void SceneTreeRowIndex::recountShown() {
  forgetDescents();
  for (std::size_t e = 0; e < listed_.size(); ++e) {
    Listed& listed = listed_[e];
    const bool collapsed = listed.node->collapsed;
    if (collapsed == listed.collapsed) continue;
    listed.collapsed = collapsed;
    const int shown = collapsed ? 1 : 1 + listed.inner;
    const int change = shown - listed.shown;
    listed.shown = shown;
    propagateShown(listed.parent, change);
  }
}

int SceneTreeRowIndex::rowCount() const {
  return listed_.empty() ? 0 : listed_[0].span;
}

M_<Node*> SceneTreeRowIndex::listedNodes() const {
  M_<Node*> nodes;
  for (const Listed& listed : listed_) nodes.append(listed.node.get());
  return nodes;
}

int SceneTreeRowIndex::shownCount() const {
  return listed_.empty() ? 0 : listed_[0].shown;
}

int SceneTreeRowIndex::firstRowOf(const Node* node) const {
  const int entry = find(node);
  return entry < 0 ? -1 : listed_[std::size_t(entry)].firstRow;
}

int SceneTreeRowIndex::lastRowOf(const Node* node) const {
  const int entry = find(node);
  return entry < 0 ? -1 : listed_[std::size_t(entry)].lastRow;
}

int SceneTreeRowIndex::spanOf(const Step& step) const {
  return step.listed < 0 ? 1 : listed_[std::size_t(step.listed)].span;
}

int SceneTreeRowIndex::shownOf(const Step& step) const {
  return step.listed < 0 ? 1 : listed_[std::size_t(step.listed)].shown;
}

bool SceneTreeRowIndex::isOpen(const Step& step, Rows rows) const {
  if (step.listed < 0) return false;
  return rows == Rows::full || !listed_[std::size_t(step.listed)].collapsed;
}

SceneTreeRowIndex::Step SceneTreeRowIndex::stepInto(const Step& parent, Node* child, int row,
                                                    int shownRow) const {
  Step step;
  step.node = child;
  const int entry = find(child);
  step.listed = entry >= 0 && listed_[std::size_t(entry)].firstRow == row ? entry : -1;
  step.row = row;
  step.shownRow = shownRow;
  step.depth = parent.depth + 1;
  step.parentRow = parent.row;
  if (isGroupBuild(*child)) {
    const Color3f& marker = static_cast<GroupBuild*>(child)->marker.value;
    step.tint[0] = marker.r;
    step.tint[1] = marker.g;
    step.tint[2] = marker.b;
  } else {
    for (int c = 0; c < 3; ++c) step.tint[c] = parent.tint[c];
  }
  return step;
}

const SceneTreeRowIndex::Step& SceneTreeRowIndex::seek(int i, Rows rows) {
  auto first = [rows](const Step& step) { return rows == Rows::full ? step.row : step.shownRow; };
  auto extent = [&](const Step& step) {
    if (rows == Rows::shown) return shownOf(step);
    return spanOf(step);
  };
  auto holds = [&](const Step& step) { return first(step) <= i && i - first(step) < extent(step); };
  std::vector<Step>& descent = descentOf(rows);
  while (!descent.empty() && !holds(descent.back())) descent.pop_back();
  if (descent.empty()) {
    if (listed_.empty()) throw static_cast<SceneTreeRowSource*>(&full_);
    Step root = stepInto(Step{}, listed_[0].node.get(), 0, 0);
    root.depth = 0;
    root.parentRow = -1;
    descent.push_back(std::move(root));
    if (!holds(descent.back())) throw static_cast<SceneTreeRowSource*>(&full_);
  }
  while (first(descent.back()) != i) {
    Step& parent = descent.back();
    Node* child = nullptr;
    int row = parent.row + 1;
    int shownRow = parent.shownRow + 1;
    const int childFirst = rows == Rows::full ? parent.childRow : parent.childShownRow;
    if (parent.child && childFirst <= i) {
      child = parent.child;
      row = parent.childRow;
      shownRow = parent.childShownRow;
    } else {
      parent.field = -1;
      parent.element = -1;
      child = isOpen(parent, rows) ? nextChild(*parent.node, parent.field, parent.element) : nullptr;
    }
    for (; child; child = nextChild(*parent.node, parent.field, parent.element)) {
      Step step = stepInto(parent, child, row, shownRow);
      if (holds(step)) {
        parent.child = child;
        parent.childRow = row;
        parent.childShownRow = shownRow;
        descent.push_back(std::move(step));
        break;
      }
      row += spanOf(step);
      shownRow += shownOf(step);
    }
    // The scene changed since the walk: its rows no longer hold the index.
    if (!child) {
      descent.clear();
      throw static_cast<SceneTreeRowSource*>(&full_);
    }
  }
  return descent.back();
}

SceneTreeListItem SceneTreeRowIndex::itemOf(const Step& step) const {
  SceneTreeListItem item;
  item.repeat = step.row > 0 && step.listed < 0;
  item.node = step.node;
  item.parentRow = step.parentRow;
  item.depth = step.depth;
  for (int c = 0; c < 3; ++c) item.tint[c] = step.tint[c];
  return item;
}

int SceneTreeRowIndex::rowSpan(int row) {
  return spanOf(seek(row, Rows::full));
}

int SceneTreeRowIndex::shownSpan(int shownRow) {
  return shownOf(seek(shownRow, Rows::shown));
}

int SceneTreeRowIndex::fullRowOfShown(int shownRow) {
  return seek(shownRow, Rows::shown).row;
}

bool SceneTreeRowIndex::shownRowOf(int row, int& shownRow) {
  seek(row, Rows::full);
  const std::vector<Step>& descent = descentOf(Rows::full);
  for (std::size_t s = 0; s + 1 < descent.size(); ++s) {
    if (!descent[s].node->collapsed) continue;
    shownRow = descent[s].shownRow + 1;
    return false;
  }
  shownRow = descent.back().shownRow;
  return true;
}

bool SceneTreeRowIndex::childSlot(int parentRow, int row, int& field, int& element) {
  seek(row, Rows::full);
  const std::vector<Step>& descent = descentOf(Rows::full);
  if (descent.size() < 2) return false;
  const Step& parent = descent[descent.size() - 2];
  if (parent.row != parentRow) return false;
  field = parent.field;
  element = parent.element;
  return true;
}

SceneTreeListItem SceneTreeRowIndex::Source::row(int i) {
  return index_->itemOf(index_->seek(i, rows_));
}

int SceneTreeRowIndex::Source::span(int i) {
  return rows_ == Rows::full ? index_->rowSpan(i) : index_->shownSpan(i);
}
