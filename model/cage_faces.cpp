// The border faces a patch lays into its model's cage table, the table built again from the patches,
// the test whether a table still fits its patches, and the stored form of the table.

#include <algorithm>

#include "core/debug_log.h"
#include "model/cage_table.h"
#include "model/quiltex.h"
#include "nurbs/nurbs_patch.h"
#include "nurbs/patch_net.h"

namespace {

// One new face: four corners and the two points of its first slot, when it spans a closed seam.
struct NewFace {
  int corners[4];
  int seam[2];
  bool hasSeam;
};

// The skip tests, against the table as it stood when the patch began adding. Both tests need an
// entry of the patch, so only the faces holding one are kept for them (found in one pass: a model
// lays the faces of every patch in turn).
class ExistingFaces {
 public:
  ExistingFaces(M_<CtrlPolyPoint>& table, NurbsPatch* patch, int end) : table_(table), patch_(patch) {
    for (int start = 0; start < end;) {
      const int next = cageGroupEnd(table_, start);
      for (int i = start; i < next; ++i)
        if (table_.data[i].run != 0 && table_.data[i].patch == patch_) {
          faces_.append(start);
          break;
        }
      start = next;
    }
  }

  // Some face has both points among its corners.
  bool edge(int a, int b) {
    return any([&](int start) { return isCorner(start, a) && isCorner(start, b); });
  }
  // Some face has one point among its corners and the other among its corners or slots.
  bool diagonal(int a, int b) {
    return any([&](int start) {
      return (isCorner(start, a) && isListed(start, b)) || (isCorner(start, b) && isListed(start, a));
    });
  }

 private:
  template <class Test>
  bool any(Test test) {
    for (int start : faces_)
      if (test(start)) return true;
    return false;
  }
  bool isCorner(int start, int index) {
    const int corners = table_.data[start].run;
    for (int i = start; i < start + corners; ++i)
      if (table_.data[i].patch == patch_ && table_.data[i].index == index) return true;
    return false;
  }
  bool isListed(int start, int index) { return cageRunHasPoint(table_, start, patch_, index); }

  M_<CtrlPolyPoint>& table_;
  NurbsPatch* patch_;
  M_<int> faces_;  // the starts of the faces that hold an entry of the patch
};

CtrlPolyPoint entryOf(NurbsPatch* patch, int index, int run) {
  return CtrlPolyPoint{patch, static_cast<uint16_t>(index), static_cast<int16_t>(run)};
}

// Appends the face: corners, then its slots (the seam pair in slot 0 when it has one). An inside-out
// patch's face is written reversed: corners c0, c3, c2, c1 and the edge slots in reverse order, each
// with its entries reversed; the centre slot stays last. The face's entries are written in place
// after one growth of the table, which leaves every new entry empty: the empty slots need no write.
void appendFace(M_<CtrlPolyPoint>& out, NurbsPatch* patch, const NewFace& face, bool insideOut) {
  const int order[4] = {0, 3, 2, 1};
  const int first = out.count;
  out.grow(face.hasSeam ? 10 : 9);
  CtrlPolyPoint* entry = out.data + first;
  for (int k = 0; k < 4; ++k) *entry++ = entryOf(patch, face.corners[insideOut ? order[k] : k], 4);
  if (!face.hasSeam) return;
  // Slot 0 holds the seam pair: first of the slots, or last of the edge slots when reversed.
  entry += insideOut ? 3 : 0;
  entry[0] = entryOf(patch, face.seam[insideOut ? 1 : 0], 2);
  entry[1] = entryOf(patch, face.seam[insideOut ? 0 : 1], 2);
}

}  // namespace

// Faces whose indices fall outside the patch's points, or beyond what an entry can hold, are not
// laid (patches of fewer than three points a side have none of their own).
void NurbsPatch::addCageVertexRuns() {
  auto* owner = dynamic_cast<Quiltex*>(model);
  if (!owner) throw this;
  M_<CtrlPolyPoint>& table = owner->cageTable;
  const int u = wholeCount(dim.value.x), v = wholeCount(dim.value.y);
  const int limit = std::min(u * v, 0x10000);
  const bool closed = uJoinEnds.value, begin = !beginSP.value, end = !endSP.value;
  const bool insideOut = effectiveInsideOut();
  // The new faces go straight onto the table's end: the skip tests look only at the faces that stood
  // before them.
  ExistingFaces existing(table, this, table.count);

  const auto inRange = [&](int index) { return index >= 0 && index < limit; };
  const auto addSeamFace = [&](NewFace face) {
    for (int c : face.corners)
      if (!inRange(c)) return;
    if (face.hasSeam)
      for (int c : face.seam)
        if (!inRange(c)) return;
    appendFace(table, this, face, insideOut);
  };
  // The indices are tested before the face is formed, so the test reads no face just written.
  const auto addQuad = [&](int a, int b, int c, int d) {
    if (inRange(a) && inRange(b) && inRange(c) && inRange(d))
      appendFace(table, this, NewFace{{a, b, c, d}, {0, 0}, false}, insideOut);
  };

  if (closed && begin && !existing.edge(u + 1, 2 * u - 2))
    addSeamFace(NewFace{{u - 2, 1, u + 1, 2 * u - 2}, {0, u - 1}, true});
  if (closed && end) {
    const int last = u * v - 1;
    if (!existing.edge(last - u - 1, last - 2 * u + 2))
      addSeamFace(
          NewFace{{last - u + 2, last - 1, last - u - 1, last - 2 * u + 2}, {last, last - u + 1}, true});
  }
  if (!closed && begin && !existing.diagonal(u + 1, 0)) addQuad(0, 1, u + 1, u);
  if (!closed && end) {
    const int a = (v - 2) * u;
    if (!existing.diagonal(a + 1, a + u)) addQuad(a, a + 1, a + u + 1, a + u);
  }
  for (int i = 1; i <= u - 3; ++i) {
    if (begin && !existing.edge(u + i + 1, u + i)) addQuad(i, i + 1, u + i + 1, u + i);
    const int a = (v - 1) * u + i + 1, b = a - u;
    if (end && !existing.edge(b - 1, b)) addQuad(a, a - 1, b - 1, b);
  }
  if (!closed && begin) {
    const int a = std::max(1, u - 2);
    if (!existing.diagonal(a + u, a + 1)) addQuad(a, a + 1, a + u + 1, a + u);
  }
  if (!closed && end) {
    const int a = std::max(1, u - 2) + (v - 2) * u;
    if (!existing.diagonal(a, a + u + 1)) addQuad(a, a + 1, a + u + 1, a + u);
  }
  if (!closed)
    for (int r = 2; r <= v - 2; ++r) {
      const int p = r * u;
      if (!existing.edge(p - u + 1, p + 1)) addQuad(p, p - u, p - u + 1, p + 1);
      const int a = p - 1;
      if (!existing.edge(a + u - 1, a - 1)) addQuad(a, a + u, a + u - 1, a - 1);
    }
}

void NurbsPatch::collectOwnCageRuns() {
  auto* owner = dynamic_cast<Quiltex*>(model);
  if (!owner) throw this;
  M_<int> own;
  std::vector<int> faces;
  faces.reserve(cageGroupCountBound(owner->cageTable));
  forEachCageGroup(owner->cageTable, [&](int start, int end) {
    faces.push_back(start);
    if (cageRunHasPatch(this, owner->cageTable, start, end)) own.append(start);
  });
  if (own.count > 0) deleteWalkedCageRuns(*owner, own, faces);  // deleting nothing would copy the table
}

void Quiltex::rebuildCageVertexTable() {
  cageTable.resize(0);
  for (int i = patches.count - 1; i >= 0; --i) {
    NurbsPatch* patch = patches.data[i];
    if (dynamic_cast<NurbsPatch*>(patch->ownerBuild) && patch->inCage) patch->addCageVertexRuns();
  }
}

void Quiltex::markPatchesInCage() {
  for (int i = cageTable.count - 1; i >= 0; --i)
    if (NurbsPatch* patch = cageTable.data[i].patch) patch->inCage = true;
}

// ---------------------------------------------------------------------------
// The stored form

void Quiltex::writeCageTable() {
  M_<int>& stored = stitchIndex.value;
  stored.resize(0);
  for (int pos = 0; pos < cageTable.count;) {
    const int run = cageTable.data[pos].run;
    if (run < 1) {
      stored.append(0);
      ++pos;
      continue;
    }
    if (pos + run > cageTable.count) throw &cageTable;
    stored.append(run);
    for (int i = pos; i < pos + run; ++i) {
      const CtrlPolyPoint& entry = cageTable.data[i];
      if (!entry.patch) throw &cageTable;
      stored.append(entry.patch->firstPointIndex + entry.index);
    }
    pos += run;
  }
}

namespace {

struct DamagedCageTable {
  String reason;
};

// Reads the stored table run by run, checking every value before it is used.
class StoredCageTable {
 public:
  StoredCageTable(const M_<int>& values, M_<NurbsPatch*>& pointPatches, M_<CtrlPolyPoint>& out)
      : values_(values), pointPatches_(pointPatches), out_(out) {}

  void readAll() {
    while (pos_ < values_.count) readGroup();
  }

 private:
  void readGroup() {
    const int corners = values_.data[pos_];
    if (corners < 1 || corners > 0x7FFF)
      fail(String("a face of ") + String(corners) + " corners at value " + String(pos_));
    ++pos_;
    readMembers(corners, corners);
    for (int k = 0; k <= corners; ++k) {
      if (pos_ >= values_.count) fail(String("a face ends before its slots at value ") + String(pos_));
      const int members = values_.data[pos_];
      if (members < 0 || members > 0x7FFF)
        fail(String("a slot of ") + String(members) + " points at value " + String(pos_));
      ++pos_;
      if (members == 0) {
        CtrlPolyPoint empty = out_.count ? out_.data[out_.count - 1] : CtrlPolyPoint{};
        empty.run = 0;
        out_.append(empty);
        continue;
      }
      readMembers(members, members);
    }
  }

  void readMembers(int n, int run) {
    if (n > values_.count - pos_)
      fail(String("a run of ") + String(n) + " points passes the end of the list");
    for (int i = 0; i < n; ++i, ++pos_) {
      const int global = values_.data[pos_];
      if (global < 0 || global >= pointPatches_.count)
        fail(String("point ") + String(global) + " at value " + String(pos_) + " is not one of the " +
             String(pointPatches_.count) + " patch points");
      NurbsPatch* patch = pointPatches_.data[global];
      const int local = global - patch->firstPointIndex;
      if (local < 0 || local > 0xFFFF)
        fail(String("point ") + String(global) + " lies beyond its patch's entries");
      out_.append(CtrlPolyPoint{patch, static_cast<uint16_t>(local), static_cast<int16_t>(run)});
    }
  }

  [[noreturn]] void fail(const String& reason) { throw DamagedCageTable{reason}; }

  const M_<int>& values_;
  M_<NurbsPatch*>& pointPatches_;
  M_<CtrlPolyPoint>& out_;
  int pos_ = 0;
};

}  // namespace

void Quiltex::readCageTable(M_<NurbsPatch*>& pointPatches) {
  M_<CtrlPolyPoint> read;
  try {
    StoredCageTable(stitchIndex.value, pointPatches, read).readAll();
  } catch (const DamagedCageTable& damage) {
    appendDebugLog(String("model ") + name + ": stitchIndex is damaged (" + damage.reason +
                   "); the cage table is built again from the patches");
    cageTable.resize(0);
    rebuildCageVertexTable();
    return;
  }
  cageTable.appendArray(read);
}
