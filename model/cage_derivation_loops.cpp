#include "model/cage_derivation_loops.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "model/cage_table.h"
#include "model/quiltex.h"
#include "nurbs/nurbs_patch.h"

namespace {

// A slot that places points: its entries from `first` on, its face and its number there (the face's
// corner count for the centre slot).
struct PlacingSlot {
  int first = 0;
  int length = 0;
  int face = 0;
  int number = 0;
};

// The cage table read as a graph of model control points: an edge from every corner a slot reads to
// every point it places, kept only where the corner is itself placed by some slot (a loop can pass
// only through placed points).
class DerivationGraph {
 public:
  explicit DerivationGraph(Quiltex& model)
      : model_(model), table_(model.cageTable), placed_(size_t(model.cp.value.count), false) {
    listSlots();
    linkPlacedCorners();
  }

  const std::vector<PlacingSlot>& slots() const { return slots_; }
  bool hasEdges() const { return !from_.empty(); }
  int nodeCount() const { return int(placed_.size()); }

  // The model control point of a table entry.
  int pointOf(int entry) const {
    const CtrlPolyPoint& e = table_.data[entry];
    if (!e.patch) throw &table_;
    const int point = e.patch->cpIndex.at(e.index);
    if (point < 0 || point >= nodeCount()) throw &model_.cp.value;
    return point;
  }

  // Calls read(point) for every corner the slot reads.
  template <class Read>
  void forEachCornerRead(const PlacingSlot& slot, Read read) const {
    const int corners = table_.data[slot.face].run;
    if (slot.number == corners) {
      for (int k = 0; k < corners; ++k) read(pointOf(slot.face + k));
      return;
    }
    read(pointOf(slot.face + slot.number));
    read(pointOf(slot.face + (slot.number + 1) % corners));
  }
  template <class Place>
  void forEachPointPlaced(const PlacingSlot& slot, Place place) const {
    for (int i = slot.first; i < slot.first + slot.length; ++i) place(pointOf(i));
  }

  // The component number of every point in the graph's strongly connected components, and whether a
  // component holds a loop (two points or more, or one that reads itself).
  void findLoops(std::vector<int>& component, std::vector<bool>& looped) const;

 private:
  void listSlots() {
    forEachCageGroup(table_, [&](int face) {
      const int corners = table_.data[face].run;
      int pos = face + corners;
      for (int k = 0; k <= corners; ++k) {
        const int length = std::max<int>(table_.data[pos].run, 0);
        if (length > 0) slots_.push_back({pos, length, face, k});
        pos += std::max(length, 1);
      }
    });
    for (const PlacingSlot& slot : slots_) forEachPointPlaced(slot, [&](int p) { placed_[size_t(p)] = true; });
  }

  void linkPlacedCorners() {
    for (const PlacingSlot& slot : slots_)
      forEachCornerRead(slot, [&](int corner) {
        if (!placed_[size_t(corner)]) return;
        forEachPointPlaced(slot, [&](int p) {
          from_.push_back(corner);
          to_.push_back(p);
        });
      });
    if (from_.empty()) return;
    firstEdge_.assign(placed_.size() + 1, 0);
    for (int f : from_) ++firstEdge_[size_t(f) + 1];
    for (size_t i = 1; i < firstEdge_.size(); ++i) firstEdge_[i] += firstEdge_[i - 1];
    edgeTo_.resize(to_.size());
    std::vector<int> fill(firstEdge_.begin(), firstEdge_.end() - 1);
    for (size_t e = 0; e < from_.size(); ++e) edgeTo_[size_t(fill[size_t(from_[e])]++)] = to_[e];
  }

  Quiltex& model_;
  M_<CtrlPolyPoint>& table_;
  std::vector<PlacingSlot> slots_;
  std::vector<bool> placed_;
  std::vector<int> from_, to_;  // the edges as gathered
  std::vector<int> firstEdge_;  // per point, where its edges begin in edgeTo_
  std::vector<int> edgeTo_;
};

// Tarjan's components, walked without recursion: a table may chain many points.
void DerivationGraph::findLoops(std::vector<int>& component, std::vector<bool>& looped) const {
  const int n = nodeCount();
  std::vector<int> order(size_t(n), -1), low(size_t(n), 0);
  std::vector<bool> onStack(size_t(n), false);
  std::vector<int> stack;
  struct Frame {
    int point, nextEdge;
  };
  std::vector<Frame> walk;
  component.assign(size_t(n), -1);
  looped.clear();
  int counter = 0;
  for (int root = 0; root < n; ++root) {
    if (!placed_[size_t(root)] || order[size_t(root)] >= 0) continue;
    walk.push_back({root, firstEdge_[size_t(root)]});
    order[size_t(root)] = low[size_t(root)] = counter++;
    stack.push_back(root);
    onStack[size_t(root)] = true;
    while (!walk.empty()) {
      Frame& top = walk.back();
      const int v = top.point;
      if (top.nextEdge < firstEdge_[size_t(v) + 1]) {
        const int w = edgeTo_[size_t(top.nextEdge++)];
        if (order[size_t(w)] < 0) {
          order[size_t(w)] = low[size_t(w)] = counter++;
          stack.push_back(w);
          onStack[size_t(w)] = true;
          walk.push_back({w, firstEdge_[size_t(w)]});
        } else if (onStack[size_t(w)]) {
          low[size_t(v)] = std::min(low[size_t(v)], order[size_t(w)]);
        }
        continue;
      }
      walk.pop_back();
      if (!walk.empty()) low[size_t(walk.back().point)] = std::min(low[size_t(walk.back().point)], low[size_t(v)]);
      if (low[size_t(v)] != order[size_t(v)]) continue;
      const int number = int(looped.size());
      int members = 0;
      bool readsItself = false;
      int w;
      do {
        w = stack.back();
        stack.pop_back();
        onStack[size_t(w)] = false;
        component[size_t(w)] = number;
        ++members;
        for (int e = firstEdge_[size_t(w)]; e < firstEdge_[size_t(w) + 1]; ++e) readsItself |= edgeTo_[size_t(e)] == w;
      } while (w != v);
      looped.push_back(members > 1 || readsItself);
    }
  }
}

// The slots kept so far, as edges between points of looped components, and the search whether a
// slot's points reach a corner it reads through them.
class KeptEdges {
 public:
  KeptEdges(const DerivationGraph& graph, const std::vector<int>& component, const std::vector<bool>& looped)
      : graph_(graph), component_(component), looped_(looped), seen_(size_t(graph.nodeCount()), 0) {}

  bool inLoop(int point) const {
    const int c = component_[size_t(point)];
    return c >= 0 && looped_[size_t(c)];
  }

  // False, with nothing kept, when one of the slot's points reaches a corner it reads (or is one).
  bool keep(const PlacingSlot& slot) {
    std::vector<int> placed;
    graph_.forEachPointPlaced(slot, [&](int p) {
      if (inLoop(p)) placed.push_back(p);
    });
    if (placed.empty()) return true;
    ++stamp_;
    std::vector<int> queue = placed;
    for (int p : placed) seen_[size_t(p)] = stamp_;
    for (size_t q = 0; q < queue.size(); ++q)
      for (int next : next_[queue[q]])
        if (seen_[size_t(next)] != stamp_) {
          seen_[size_t(next)] = stamp_;
          queue.push_back(next);
        }
    bool closes = false;
    graph_.forEachCornerRead(slot, [&](int corner) { closes |= seen_[size_t(corner)] == stamp_; });
    if (closes) return false;
    graph_.forEachCornerRead(slot, [&](int corner) {
      for (int p : placed)
        if (component_[size_t(corner)] == component_[size_t(p)]) next_[corner].push_back(p);
    });
    return true;
  }

 private:
  const DerivationGraph& graph_;
  const std::vector<int>& component_;
  const std::vector<bool>& looped_;
  std::vector<unsigned> seen_;
  unsigned stamp_ = 0;
  std::unordered_map<int, std::vector<int>> next_;
};

// The table with every listed slot (in table order) made one empty entry; the links name the faces
// where they now start.
void emptySlots(Quiltex& model, const std::vector<PlacingSlot>& dropped) {
  M_<CtrlPolyPoint>& table = model.cageTable;
  std::vector<int> moved(size_t(table.count) + 1, 0);
  int kept = 0;
  size_t next = 0;
  for (int i = 0; i < table.count;) {
    if (next < dropped.size() && dropped[next].first == i) {
      const int end = i + dropped[next].length;
      for (; i < end; ++i) moved[size_t(i)] = kept;
      table.data[kept++] = CtrlPolyPoint{nullptr, 0, 0};
      ++next;
      continue;
    }
    moved[size_t(i)] = kept;
    table.data[kept++] = table.data[i++];
  }
  moved[size_t(table.count)] = kept;
  table.resize(kept);
  for (Link& link : model.links)
    if (link.groupStart >= 0 && link.groupStart < int(moved.size())) link.groupStart = moved[size_t(link.groupStart)];
}

}  // namespace

void dropCageDerivationLoops(Quiltex& model) {
  const DerivationGraph graph(model);
  if (!graph.hasEdges()) return;
  std::vector<int> component;
  std::vector<bool> looped;
  graph.findLoops(component, looped);
  if (std::find(looped.begin(), looped.end(), true) == looped.end()) return;
  KeptEdges kept(graph, component, looped);
  std::vector<PlacingSlot> dropped;
  for (const PlacingSlot& slot : graph.slots())
    if (!kept.keep(slot)) dropped.push_back(slot);
  emptySlots(model, dropped);
}
