/*
 * Keeps the attachments between strand points and locks consistent while strands, points and locks
 * change. The locks are first flattened into one list, older saved attachments are then handed out
 * along it, and relinking turns global point indices into a strand plus a local index. The
 * look-ups and index shifts work on that local form and see only locks in the flat list, so it has
 * to be rebuilt after the lock tree changes. The rest holds the shared editing state and small 2-D
 * helpers, among them an affine map between triangles.
 */
#include "builds/hair.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/debug_log.h"
#include "core/editor_state.h"
#include "core/global_lists.h"
#include "nurbs/nurbs_patch.h"

Hair::Hair() {
  // The thirteen fields match the count given to NodeClass in the header, in declaration order.
  setFields(&radius, &staves, &bands, &strands, &hole, &scpi, &beginIndex, &numOfHoles, &part, &strand, &lock,
            &textureMapper, &setup);
}

// ---------------------------------------------------------------------------
// The strand list

namespace {

void logDroppedStrandEntry(const Hair& hair, const Node* entry) {
  String line = String("Hair ") + hair.name + ": an entry of strand is no Strand";
  if (entry) line += String(" (type ") + String(entry->typeId()) + ")";
  appendDebugLog(line + "; dropped");
}

}  // namespace

// Refills through append, so a whole new list passes the same type check as a single element.
void Hair::MFStrand::set(const M_<Ptr<Node>>& newValue) {
  value.resize(0);
  for (const Ptr<Node>& entry : newValue) append(entry);
}

void Hair::MFStrand::append(const Ptr<Node>& element) {
  if (dynamic_cast<Strand*>(element.get()))
    value.append(element);
  else
    logDroppedStrandEntry(*hair_, element.get());
}

// The reader fills the list directly; what it put there that is no Strand leaves it here.
void Hair::dropStrandsOfOtherTypes() {
  M_<Ptr<Node>>& list = strand.value;
  // Runs from the end, so erasing an entry does not shift those still to be checked.
  for (int i = list.count - 1; i >= 0; --i)
    if (!dynamic_cast<Strand*>(list.data[i].get())) {
      logDroppedStrandEntry(*this, list.data[i].get());
      list.erase(i);
    }
}

void Hair::readBody(const String& text, int& pos) {
  Node::readBody(text, pos);
  dropStrandsOfOtherTypes();
}

Strand* Hair::strandAt(int i) {
  // The unsigned comparison also refuses a negative index. The static_cast below relies on the
  // list holding Strands only, which append and readBody see to.
  if (unsigned(i) >= unsigned(strand.value.count)) throw strand.refusing(i);
  return static_cast<Strand*>(strand.value.data[i].get());
}

// ---------------------------------------------------------------------------
// Flat lock list, forms and relinking

void Hair::rebuildFlatLockList() {
  flatLocks.resize(0);
  for (const Ptr<Node>& entry : lock.value)
    if (auto* top = dynamic_cast<Lock*>(entry.get())) visitLock(*top);
}

void Hair::visitLock(Lock& visited) {
  // The index is taken before the append, so it equals the lock's position in flatLocks. A lock A
  // with sub-locks B and C, followed by D, gives A 0, B 1, C 2, D 3.
  visited.flatIndex = flatLocks.count;
  flatLocks.append(&visited);
  for (const Ptr<Node>& entry : visited.lock.value)
    if (auto* sub = dynamic_cast<Lock*>(entry.get())) visitLock(*sub);
}

void Hair::reportDroppedAttachment(const Lock& where, int index, const char* why) {
  appendDebugLog(String("Hair ") + name + ", lock " + String(where.flatIndex) + " " + where.name + ": attachment " +
                 String(index) + " " + why + "; dropped");
}

void Hair::distributeSavedAttachments() {
  // A saved attachment needs both its index and its hole, so the shorter list sets the limit.
  const int saved = std::min(scpi.value.count, hole.value.count);
  for (int i = 0; i < flatLocks.count && i < numOfHoles.value.count; ++i) {
    Lock& target = *flatLocks.data[i];
    const int count = std::max(numOfHoles.value.data[i], 0);
    // A lock without a begin entry gets -1, which makes each of its attachments reported and
    // dropped below.
    const int begin = i < beginIndex.value.count ? beginIndex.value.data[i] : -1;
    target.scpi.value.resize(0);
    target.hole.value.resize(0);
    // With no strands named, relinkAttachments reads the copied indices as global ones.
    target.strands.resize(0);
    for (int j = 0; j < count; ++j) {
      // Widened before adding, so a huge begin read from a file cannot overflow int. With begin 3
      // and count 2, entries 3 and 4 are taken.
      const long long from = (long long)begin + j;
      if (begin < 0 || from >= saved) {
        reportDroppedAttachment(target, j, "lies outside the hair's saved attachments");
        continue;
      }
      target.scpi.value.append(scpi.value.data[from]);
      target.hole.value.append(hole.value.data[from]);
    }
  }
}

// Adds the base index that localiseAttachmentIndices takes off again, so the base indices must not
// be renewed between the two calls. Entries without a strand are left alone by both.
void Hair::globaliseAttachmentIndices() {
  for (Lock* each : flatLocks)
    for (int j = 0; j < each->scpi.value.count && j < each->strands.count; ++j)
      if (Strand* owner = each->strands.data[j].get()) each->scpi.value.data[j] += owner->baseIndex;
}

void Hair::localiseAttachmentIndices() {
  for (Lock* each : flatLocks)
    for (int j = 0; j < each->scpi.value.count && j < each->strands.count; ++j)
      if (Strand* owner = each->strands.data[j].get()) each->scpi.value.data[j] -= owner->baseIndex;
}

// Strands of 4 and 6 points get bases 0 and 4, and the answer is 10.
int Hair::assignStrandBaseIndices() {
  int total = 0;
  for (int i = 0; i < strand.value.count; ++i) {
    Strand& each = *strandAt(i);
    each.baseIndex = total;
    each.strandIndex = i;
    total += each.point.value.count;
  }
  return total;
}

void Hair::relinkAttachments() {
  relinkPending = false;
  // The bases must be current before global indices are resolved. With strands of 4 and 6 points,
  // global index 7 becomes point 3 of the second strand.
  const int total = assignStrandBaseIndices();
  // The owner of every global point index, so each attachment finds its strand at once.
  std::vector<Strand*> owner(size_t(total), nullptr);
  for (int i = 0; i < strand.value.count; ++i) {
    Strand& each = *strandAt(i);
    for (int p = 0; p < each.point.value.count; ++p) owner[size_t(each.baseIndex + p)] = &each;
  }
  for (Lock* each : flatLocks) {
    M_<int>& indices = each->scpi.value;
    each->strands.resize(indices.count);
    for (int j = 0; j < indices.count;) {
      Strand* linked = each->strands.data[j].get();
      const int index = indices.data[j];
      // An entry that already names its strand (made in memory) holds a local index.
      const bool known = j < each->hole.value.count &&
                         (linked ? index >= 0 && index < linked->point.value.count : index >= 0 && index < total);
      if (!known) {
        reportDroppedAttachment(*each, j, "names no strand point");
        // The next attachment moves into slot j, so j is not advanced here.
        each->eraseAttachment(j);
        continue;
      }
      if (!linked) {
        // Never null: the index was checked against total, and the loop above gave every slot
        // below total an owner.
        Strand* found = owner[size_t(index)];
        each->strands.data[j] = found;
        indices.data[j] = index - found->baseIndex;
      }
      ++j;
    }
  }
}

// ---------------------------------------------------------------------------
// Look-ups and index shifts

bool Hair::findAttachment(const Strand* target, int pointIndex, Lock*& found, int& j) {
  for (Lock* each : flatLocks)
    for (int k = 0; k < each->scpi.value.count && k < each->strands.count; ++k)
      if (each->strands.data[k].get() == target && each->scpi.value.data[k] == pointIndex) {
        found = each;
        j = k;
        return true;
      }
  return false;
}

// Both strands must number their points alike, since index n is reused for the copy. For a point
// attached to several locks, only the first attachment in flat order is copied.
void Hair::copyStrandAttachments(Strand& from, Strand& to) {
  for (int n = from.point.value.count - 1; n >= 0; --n) {
    Lock* found = nullptr;
    int j = 0;
    if (findAttachment(&from, n, found, j)) found->appendAttachment(&to, found->hole.value[unsigned(j)], n);
  }
}

// Deleting point 5 turns attachments at 2, 5 and 7 into 2 and 6. After an erase j stays, because
// the following entry has moved into its place.
void Hair::removeStrandPointFromLocks(const Strand& target, int pointIndex) {
  for (Lock* each : flatLocks)
    for (int j = 0; j < each->scpi.value.count && j < each->strands.count;) {
      int& p = each->scpi.value.data[j];
      if (each->strands.data[j].get() != &target || p < pointIndex) {
        ++j;
      } else if (p > pointIndex) {
        --p;
        ++j;
      } else {
        each->eraseAttachment(j);
      }
    }
}

// An attachment at pointIndex itself stays. With pointIndex 3, an attachment at 3 keeps its index
// and one at 4 becomes 5.
void Hair::shiftLockIndicesAfterInsert(const Strand& target, int pointIndex) {
  for (Lock* each : flatLocks)
    for (int j = 0; j < each->scpi.value.count && j < each->strands.count; ++j)
      if (each->strands.data[j].get() == &target && each->scpi.value.data[j] > pointIndex)
        ++each->scpi.value.data[j];
}

// ---------------------------------------------------------------------------
// Editing state

HairEditing g_hairEditing;
EDITOR_STATE(g_hairEditing)

HairEditing& hairEditing() {
  return g_hairEditing;
}

void resetHairEditing() {
  // Held in a local Ptr so that the tool outlives the assignment that clears the whole state.
  Ptr<Node> tool = hairEditing().regionTool;
  hairEditing() = HairEditing{};
  hairEditing().regionTool = tool;
}

void forgetHairLocksOutsideTheTree() {
  HairEditing& editing = hairEditing();
  if (!editing.currentLock && !editing.regionLock) return;
  bool currentShown = false, regionShown = false;
  for (const SceneTreeListItem& row : sceneTreeRows) {
    currentShown = currentShown || row.node.get() == editing.currentLock.get();
    regionShown = regionShown || row.node.get() == editing.regionLock.get();
  }
  if (!currentShown) editing.currentLock.release();
  if (!regionShown) editing.regionLock.release();
}

// ---------------------------------------------------------------------------
// 2-D helpers

namespace {

Vec2<float> minus(Vec2<float> a, Vec2<float> b) {
  return {a.x - b.x, a.y - b.y};
}

Vec2<float> plus(Vec2<float> a, Vec2<float> b) {
  return {a.x + b.x, a.y + b.y};
}

float angleOf(Vec2<float> v) {
  return std::atan2(v.y, v.x);
}

Vec2<float> rotated(Vec2<float> v, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace

TriangleMap2::TriangleMap2(Vec2<float> a0, Vec2<float> a1, Vec2<float> a2, Vec2<float> b0, Vec2<float> b1,
                           Vec2<float> b2)
    : a0_(a0), b0_(b0) {
  // Both triangles are turned so that their first edge lies along the x axis. What remains is a
  // uniform scale that matches those edges, then a shear and a stretch in y that bring the third
  // corner into place.
  const float alpha = angleOf(minus(a1, a0));
  const float beta = angleOf(minus(b1, b0));
  const float lengthA = rotated(minus(a1, a0), -alpha).x;
  const float lengthB = rotated(minus(b1, b0), -beta).x;
  const Vec2<float> a = rotated(minus(a2, a0), -alpha);
  const Vec2<float> b = rotated(minus(b2, b0), -beta);
  if (lengthA == 0) return;
  scale_ = lengthB / lengthA;
  height_ = scale_ * a.y;
  // Zero when the corners of A lie on one line, and also when the first edge of B has no length.
  // Points then stay unmoved, as apply divides by this height.
  if (height_ == 0 || !std::isfinite(height_)) return;
  moves_ = true;
  cosIn_ = std::cos(-alpha);
  sinIn_ = std::sin(-alpha);
  cosOut_ = std::cos(beta);
  sinOut_ = std::sin(beta);
  shear_ = b.x - scale_ * a.x;
  stretch_ = b.y;
}

// The steps of the constructor's rotations, in the same order, so that one point mapped alone and
// many mapped through one map agree to the bit.
Vec2<float> TriangleMap2::apply(Vec2<float> p) const {
  if (!moves_) return p;
  const Vec2<float> v = minus(p, a0_);
  Vec2<float> d{v.x * cosIn_ - v.y * sinIn_, v.x * sinIn_ + v.y * cosIn_};
  d = {d.x * scale_, d.y * scale_};
  // Mapping (0,0), (1,0), (0,1) onto (0,0), (2,0), (1,4) gives scale 2, height 2, shear 1 and
  // stretch 4. The point (0.5, 0.5) scales to (1, 1) and ends at (1.5, 2).
  const Vec2<float> sheared{d.x + shear_ * d.y / height_, d.y * stretch_ / height_};
  return plus(b0_, {sheared.x * cosOut_ - sheared.y * sinOut_, sheared.x * sinOut_ + sheared.y * cosOut_});
}

Vec2<float> mapPoint2BetweenTriangles(Vec2<float> p, Vec2<float> a0, Vec2<float> a1, Vec2<float> a2,
                                      Vec2<float> b0, Vec2<float> b1, Vec2<float> b2) {
  return TriangleMap2(a0, a1, a2, b0, b1, b2).apply(p);
}

Vec2<float> meanOfPoints2D(const M_<Vec2<float>>& points) {
  if (points.count == 0) return {0, 0};
  Vec2<float> sum{0, 0};
  // Float sums depend on their order, so reversing this loop can change the last bits of the mean.
  for (int i = points.count - 1; i >= 0; --i) sum = plus(sum, points.data[i]);
  return {sum.x / float(points.count), sum.y / float(points.count)};
}

// Averages the points named by n consecutive entries of indexList: start 2 and n 3 use entries 2,
// 3 and 4. A count of zero or less gives the origin instead of a division by zero.
Vec2<float> meanOfIndexedPoints2D(int n, int start, const M_<int>& indexList, const M_<Vec2<float>>& points) {
  if (n <= 0) return {0, 0};
  Vec2<float> sum{0, 0};
  for (int i = 0; i < n; ++i) sum = plus(sum, points[unsigned(indexList[unsigned(start + i)])]);
  return {sum.x / float(n), sum.y / float(n)};
}

// Points, weights, knots and dim describe one surface together, so they are replaced as a set;
// copying only some could leave their lengths disagreeing.
void copyHairNet(const NurbsPatch& from, NurbsPatch& to) {
  to.point.value = from.point.value;
  to.designPoint.value = from.designPoint.value;
  to.weight.value = from.weight.value;
  to.uKnot.value = from.uKnot.value;
  to.vKnot.value = from.vKnot.value;
  to.dim.value = from.dim.value;
}
