/*
 * Numbers the rows of a scene graph in one recursive walk and then finds a row again by descending
 * through row counts instead of storing the rows. The walk stamps each node with the walk's
 * number, so a second meeting is recognised and counted as a single row. Both look-ups depend on
 * that count: by node through a hash table filled on demand, by row through a kept descent that
 * the next look-up resumes. A new walk or a recount drops the kept descents, because their steps
 * hold row numbers made from the old counts.
 */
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
#include "nodes/function.h"

namespace {

using NodeList = FD<Ptr<Node>, Multiple>;
using NodeValue = FD<Ptr<Node>, Single>;

// Addresses of heap nodes usually share their low bits, so those are dropped. The product is then
// shifted down because the table's mask uses only the low bits, while the multiplication mixes
// best into the high ones.
std::size_t hashOf(const Node* node) {
  return (std::uintptr_t(node) >> 4) * 0x9E3779B97F4A7C15ull >> 16;
}

bool isGroupBuild(int typeId) {
  return typeId == int(NodeTypeId::GroupBuild) || typeId == int(NodeTypeId::SCGroupBuild);
}

// The slot of the node's fields that holds its n-th walked child (counting from 0); false when the
// fields hold fewer.
bool nthChildSlot(Node& node, int n, int& field, int& element) {
  // n counts down over the children that exist; a null element uses up no number, just as
  // pushChildren skips it. For a list holding A, null, B, n = 1 answers element 2. The two
  // functions must visit the fields in the same order and with the same skips, or a row would be
  // matched to the wrong slot.
  for (int i = 0; i < node.fieldCount(); ++i) {
    Field* walked = node.field(i);
    if (!isSceneTreeField(node, i, *walked)) continue;
    if (walked->typeCode() == MFNode) {
      const M_<Ptr<Node>>& list = static_cast<NodeList*>(walked)->value;
      for (int e = 0; e < list.count; ++e)
        if (list.data[e] && n-- == 0) {
          field = i;
          element = e;
          return true;
        }
    } else if (static_cast<NodeValue*>(walked)->value && n-- == 0) {
      field = i;
      // -1 tells the caller that the field itself holds the node, not an element of a list.
      element = -1;
      return true;
    }
  }
  return false;
}

}  // namespace

// The type number rules out most nodes cheaply; a node read from a file under a script type's name
// may still be a plain node of that type.
const std::vector<Ptr<CodeLine>>* codeLinesListedUnder(Node& node, int typeId) {
  if (typeId == int(NodeTypeId::Function) || typeId == int(NodeTypeId::MemberFunction)) {
    auto* function = dynamic_cast<Function*>(&node);
    return function && function->compiled ? &function->lines : nullptr;
  }
  if (typeId != int(NodeTypeId::CodeLine)) return nullptr;
  auto* line = dynamic_cast<CodeLine*>(&node);
  return line ? &line->lines : nullptr;
}

SceneTreeRowIndex::SceneTreeRowIndex(SceneTreeRowIndex&& other) noexcept {
  *this = std::move(other);
}

// full_ and shown_ are not moved: each points back at the index it lives in, so this object's own
// sources already serve the moved rows. walkNumber_ is taken along because the listed nodes carry
// it as their stamp.
SceneTreeRowIndex& SceneTreeRowIndex::operator=(SceneTreeRowIndex&& other) noexcept {
  listed_ = std::move(other.listed_);
  listedCount_ = std::exchange(other.listedCount_, 0);
  children_ = std::move(other.children_);
  pending_ = std::move(other.pending_);
  walkNumber_ = other.walkNumber_;
  slots_ = std::move(other.slots_);
  slotsFilled_ = std::exchange(other.slotsFilled_, false);
  descents_[0] = std::move(other.descents_[0]);
  descents_[1] = std::move(other.descents_[1]);
  return *this;
}

void SceneTreeRowIndex::putSlot(const Node* node, int entry) {
  // The mask works only while the table size is a power of two, and the probing ends only because
  // fillSlots and listNode keep at least half of the slots empty.
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hashOf(node) & mask;; i = (i + 1) & mask)
    if (!slots_[i].node) {
      slots_[i] = {node, entry};
      return;
    }
}

void SceneTreeRowIndex::fillSlots() {
  // At least twice as many slots as entries, doubled from 64: 100 entries take 256 slots, since
  // 128 is still below 200.
  std::size_t size = 64;
  while (size < 2 * std::size_t(listedCount_)) size *= 2;
  slots_.assign(size, Slot{});
  for (int e = 0; e < listedCount_; ++e) putSlot(listed_[std::size_t(e)].node.get(), e);
  slotsFilled_ = true;
}

int SceneTreeRowIndex::find(const Node* node) {
  if (!slotsFilled_) fillSlots();
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hashOf(node) & mask;; i = (i + 1) & mask) {
    if (!slots_[i].node) return -1;
    if (slots_[i].node == node) return slots_[i].entry;
  }
}

int SceneTreeRowIndex::listNode(Node* node, int row, int parent, bool& isNew) {
  // A node whose number is not this walk's was not met yet; one whose number is was met, unless the
  // number is left from a walk long ago (the numbers go round).
  if (node->sceneTreeWalk == walkNumber_) {
    const int entry = find(node);
    if (entry >= 0) {
      listed_[std::size_t(entry)].lastRow = row;
      isNew = false;
      return entry;
    }
  }
  isNew = true;
  node->sceneTreeWalk = walkNumber_;
  const int entry = listedCount_++;
  // Growing listed_ can move its entries, so a reference into it must be taken after this and not
  // kept across a nested walkNode call.
  if (std::size_t(entry) == listed_.size()) listed_.emplace_back();
  Listed& listed = listed_[std::size_t(entry)];
  if (listed.node.get() != node) listed.node = node;
  listed.parent = parent;
  listed.firstRow = row;
  listed.lastRow = row;
  // The table exists during a walk only once a node with this walk's stamp has been looked up;
  // from then on each new entry has to enter it. The entry already holds its node here, so a
  // refill picks it up as well.
  if (slotsFilled_) {
    if (2 * std::size_t(listedCount_) > slots_.size())
      fillSlots();
    else
      putSlot(node, entry);
  }
  return entry;
}

void SceneTreeRowIndex::pushChildren(Node& node, int typeId) {
  const int fields = node.fieldCount();
  for (int i = 0; i < fields; ++i) {
    Field* field = node.field(i);
    if (!isSceneTreeField(node, i, *field)) continue;
    if (field->typeCode() == MFNode) {
      for (const Ptr<Node>& child : static_cast<NodeList*>(field)->value)
        if (child) pending_.push_back(child.get());
    } else if (Node* child = static_cast<NodeValue*>(field)->value.get()) {
      pending_.push_back(child);
    }
  }
  if (const std::vector<Ptr<CodeLine>>* lines = codeLinesListedUnder(node, typeId))
    for (const Ptr<CodeLine>& line : *lines)
      if (line) pending_.push_back(line.get());
}

// Depth first, so entries are numbered in the order of first rows and a parent's entry comes
// before those of its children. An Anim is appended before the repeat test, hence once for each of
// its rows. A node met again returns at once, which also ends the recursion when a node sits below
// itself.
int SceneTreeRowIndex::walkNode(Node* node, int row, int parent, M_<Anim*>& anims) {
  const int typeId = node->typeId();
  if (typeId == int(NodeTypeId::Anim)) anims.append(static_cast<Anim*>(node));
  bool isNew = false;
  const int entry = listNode(node, row, parent, isNew);
  if (!isNew) return entry;
  // The children are addressed by index from base, not by pointer: nested calls push onto the same
  // vector and may move it, but cut it back to their own base before they return.
  const std::size_t base = pending_.size();
  pushChildren(*node, typeId);
  const int count = int(pending_.size() - base);
  const std::size_t first = children_.size();
  // The whole run is reserved before descending, so that this node's children stay contiguous
  // although the nested calls append their own runs behind it.
  children_.resize(first + std::size_t(count));
  std::int64_t next = std::int64_t(row) + 1;
  int inner = 0;
  for (int k = 0; k < count; ++k) {
    const int child = walkNode(pending_[base + std::size_t(k)], int(next), entry, anims);
    children_[first + std::size_t(k)] = child;
    const Listed& listed = listed_[std::size_t(child)];
    // A child listed just now has this row as its first row; any other was met earlier and counts
    // one row. With a root at row 0 holding A twice, A spanning 3 rows, the first A moves next
    // from 1 to 4, the second only to 5, and the root's span is 5.
    const bool repeat = listed.firstRow != next;
    next += repeat ? 1 : listed.span;
    inner += repeat ? 1 : listed.shown;
    // next is 64 bits wide so that the sum can be tested before it is narrowed to int for the
    // following child.
    if (next >= INT_MAX) throw std::length_error("the scene tree has more rows than it can number");
  }
  pending_.resize(base);
  Listed& listed = listed_[std::size_t(entry)];
  listed.firstChild = int(first);
  listed.childCount = count;
  listed.span = int(next - row);
  listed.inner = inner;
  listed.collapsed = node->collapsed;
  listed.shown = listed.collapsed ? 1 : 1 + inner;
  return entry;
}

void SceneTreeRowIndex::walk(Node* root, M_<Anim*>& anims) {
  const Ptr<Node> keep = root;  // root may be held by nothing but the last walk's entry
  forgetDescents();
  slotsFilled_ = false;
  if (++walkNumber_ == 0) ++walkNumber_;  // 0 is the number of a node never listed
  listedCount_ = 0;
  children_.clear();
  pending_.clear();
  try {
    if (root) walkNode(root, 0, -1, anims);
  } catch (...) {
    // A half-made list has no final spans, so it is dropped whole and the row count becomes 0.
    listedCount_ = 0;
    listed_.clear();
    children_.clear();
    throw;
  }
  // Entries left over from a longer earlier walk go here, and with them their hold on nodes.
  listed_.resize(std::size_t(listedCount_));
}

// A collapsed ancestor takes the change into inner, so that opening it later gives the right
// count, but its own shown stays 1 and nothing above it changes. Following the first row's parents
// is enough, because a repeat counts as one row whatever lies below the node.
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
    // Collapsing a node with inner = 4 takes shown from 5 to 1, and -4 goes up to the ancestors;
    // opening it again sends +4.
    const int change = shown - listed.shown;
    listed.shown = shown;
    propagateShown(listed.parent, change);
  }
}

int SceneTreeRowIndex::rowCount() const {
  // Entry 0 is the root, whose span covers the whole list; the number of entries would miss the
  // repeats.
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

int SceneTreeRowIndex::firstRowOf(const Node* node) {
  const int entry = node ? find(node) : -1;
  return entry < 0 ? -1 : listed_[std::size_t(entry)].firstRow;
}

int SceneTreeRowIndex::lastRowOf(const Node* node) {
  const int entry = node ? find(node) : -1;
  return entry < 0 ? -1 : listed_[std::size_t(entry)].lastRow;
}

int SceneTreeRowIndex::spanOf(const Step& step) const {
  return step.repeat ? 1 : listed_[std::size_t(step.entry)].span;
}

int SceneTreeRowIndex::shownOf(const Step& step) const {
  return step.repeat ? 1 : listed_[std::size_t(step.entry)].shown;
}

bool SceneTreeRowIndex::isOpen(const Step& step, Rows rows) const {
  if (step.repeat) return false;
  return rows == Rows::full || !listed_[std::size_t(step.entry)].collapsed;
}

SceneTreeRowIndex::Step SceneTreeRowIndex::stepInto(const Step& parent, int entry, int row, int shownRow) const {
  Step step;
  step.entry = entry;
  step.repeat = listed_[std::size_t(entry)].firstRow != row;
  step.row = row;
  step.shownRow = shownRow;
  step.depth = parent.depth + 1;
  step.parentRow = parent.row;
  Node& node = *listed_[std::size_t(entry)].node;
  // A group build colours its own row and the rows below it, down to the next group build, which
  // sets its own colour; any other row takes its parent's.
  if (isGroupBuild(node.typeId())) {
    const Color3f& marker = static_cast<GroupBuild&>(node).marker.value;
    step.tint[0] = marker.r;
    step.tint[1] = marker.g;
    step.tint[2] = marker.b;
  } else {
    for (int c = 0; c < 3; ++c) step.tint[c] = parent.tint[c];
  }
  return step;
}

const SceneTreeRowIndex::Step& SceneTreeRowIndex::seek(int i, Rows rows) {
  const bool full = rows == Rows::full;
  auto first = [full](const Step& step) { return full ? step.row : step.shownRow; };
  auto holds = [&](const Step& step) {
    return first(step) <= i && i - first(step) < (full ? spanOf(step) : shownOf(step));
  };
  // Steps are dropped until the deepest one whose range holds the row, so a neighbouring row
  // usually costs a step or two, not a descent from the root.
  std::vector<Step>& descent = descentOf(rows);
  while (!descent.empty() && !holds(descent.back())) descent.pop_back();
  if (descent.empty()) {
    if (listed_.empty()) throw static_cast<SceneTreeRowSource*>(&full_);
    Step root = stepInto(Step{}, 0, 0, 0);
    root.depth = 0;
    root.parentRow = -1;
    descent.push_back(root);
    if (!holds(descent.back())) throw static_cast<SceneTreeRowSource*>(&full_);
  }
  while (first(descent.back()) != i) {
    Step& parent = descent.back();
    const Listed& node = listed_[std::size_t(parent.entry)];
    int k = 0;
    int row = parent.row + 1;
    int shownRow = parent.shownRow + 1;
    // The scan goes on from the child last descended into, unless the wanted row lies before it;
    // then it starts again at the first child.
    if (parent.child >= 0 && (full ? parent.childRow : parent.childShownRow) <= i) {
      k = parent.child;
      row = parent.childRow;
      shownRow = parent.childShownRow;
    }
    // The children's counts alone, until the one that holds the row.
    for (; isOpen(parent, rows) && k < node.childCount; ++k) {
      const Listed& child = listed_[std::size_t(children_[std::size_t(node.firstChild + k)])];
      const bool repeat = child.firstRow != row;
      const int span = repeat ? 1 : child.span;
      const int shown = repeat ? 1 : child.shown;
      // With children spanning 3, 2 and 4 rows below row 0, they start at rows 1, 4 and 6; for i =
      // 7 the scan passes two and stops at the third with row = 6. Both row numbers advance
      // together, which is how a step found in one list also knows its place in the other.
      if (i < (full ? row + span : shownRow + shown)) break;
      row += span;
      shownRow += shown;
    }
    if (!isOpen(parent, rows) || k == node.childCount) {
      descent.clear();
      throw static_cast<SceneTreeRowSource*>(&full_);
    }
    parent.child = k;
    parent.childRow = row;
    parent.childShownRow = shownRow;
    // The step is built before the push, since parent refers into descent and pushing may move it;
    // the child's place is stored in parent above for the same reason.
    Step step = stepInto(parent, children_[std::size_t(node.firstChild + k)], row, shownRow);
    descent.push_back(step);
  }
  return descent.back();
}

SceneTreeListItem SceneTreeRowIndex::itemOf(const Step& step) const {
  SceneTreeListItem item;
  item.repeat = step.repeat;
  item.node = listed_[std::size_t(step.entry)].node;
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
  // The outermost collapsed ancestor decides. If it is shown row 1, each row below it answers 2:
  // the rows before it and itself are the shown ones. The last step is left out because a row's
  // own flag does not hide it.
  for (std::size_t s = 0; s + 1 < descent.size(); ++s) {
    if (!listed_[std::size_t(descent[s].entry)].node->collapsed) continue;
    shownRow = descent[s].shownRow + 1;
    return false;
  }
  shownRow = descent.back().shownRow;
  return true;
}

bool SceneTreeRowIndex::childSlot(int parentRow, int row, int& field, int& element) {
  seek(row, Rows::full);
  const std::vector<Step>& descent = descentOf(Rows::full);
  // A descent of one step is the root's row, which has no parent.
  if (descent.size() < 2) return false;
  const Step& parent = descent[descent.size() - 2];
  if (parent.row != parentRow) return false;
  // seek left in parent.child the place of the row among the walked children. Compiled lines were
  // listed after the field children, so their places normally run past what the fields hold and
  // give false.
  return nthChildSlot(*listed_[std::size_t(parent.entry)].node, parent.child, field, element);
}

SceneTreeListItem SceneTreeRowIndex::Source::row(int i) {
  return index_->itemOf(index_->seek(i, rows_));
}

int SceneTreeRowIndex::Source::span(int i) {
  return rows_ == Rows::full ? index_->rowSpan(i) : index_->shownSpan(i);
}
