// The part mesh primitives the edits share: corner indices resolved and recounted along the model's
// flat part list, corners renumbered after vertices moved, triangles re-homed to the first of their
// corner owners, and vertex swaps.
//
// The ownership rules every primitive keeps: a triangle is stored by the first of its corner owners
// in flat order; every owner of a corner lists the storing part among its users; every corner's
// vertex lies inside its owner's coordinates.

#include "edits/part_corners.h"

#include <algorithm>
#include <utility>

#include "model/art.h"
#include "model/quiltex.h"
#include "nodes/indexed_geometry.h"

namespace {

String partText(const Art& part) {
  return String("part ") + part.displayName();
}

}  // namespace

// A part without a model throws ModelError, but a flatIndex that does not lead back to the part
// throws the list's address, which a handler for ModelError does not catch.
M_<Art*>& flatPartsOf(Art& part) {
  if (!part.model) throw ModelError{partText(part) + " belongs to no model"};
  M_<Art*>& flat = part.model->flatParts;
  if (part.flatIndex < 0 || part.flatIndex >= flat.count || flat.data[part.flatIndex] != &part) throw &flat;
  return flat;
}

Art& cornerOwner(const S_Corner& corner) {
  if (!corner.owner) throw ModelError{String("a triangle corner names no part")};
  return *corner.owner;
}

// Keeps each user listed once: a second entry would make renumberUserCorners map the same corners
// twice and swapCornerVertices undo its own swap.
void addUser(Art& owner, Art& user) {
  for (int i = owner.userParts.count - 1; i >= 0; --i)
    if (owner.userParts.data[i] == &user) return;
  owner.userParts.append(&user);
}

// Both loops run downward and the first hit is kept, so a vertex gets its highest corner in the
// last listed user that uses it. An unused vertex keeps corner 0 with found false, so found has to
// be read first.
void findCornersOfVertices(Art& part, VertexCorners& out) {
  const int n = part.vertexCount();
  out.corner.assign(size_t(n), 0);
  out.found.assign(size_t(n), false);
  for (int u = part.userParts.count - 1; u >= 0; --u) {
    Art& user = *part.userParts.data[u];
    for (int k = user.triangles.count * 3 - 1; k >= 0; --k) {
      const S_Corner& corner = user.triangles.data[k / 3].corners[k % 3];
      if (corner.owner != &part) continue;
      if (corner.vertex < 0 || corner.vertex >= n) throw &part.coord.value;
      if (out.found[size_t(corner.vertex)]) continue;
      out.found[size_t(corner.vertex)] = true;
      out.corner[size_t(corner.vertex)] = part.rebaseCornerIndex(k, user);
    }
  }
}

// Changes corner in place to count from the returned part. With parts of 2 and 5 triangles, corner
// 7 of the first becomes corner 1 of the second (7 - 6), and corner -1 of the second becomes
// corner 5 of the first. Parts without triangles are stepped over.
Art& Art::resolveCornerPart(int& corner) {
  M_<Art*>& flat = flatPartsOf(*this);
  int at = flatIndex;
  Art* part = this;
  while (corner >= 3 * part->triangles.count) {
    corner -= 3 * part->triangles.count;
    part = flat[unsigned(++at)];
  }
  while (corner < 0) {
    part = flat[unsigned(--at)];
    corner += 3 * part->triangles.count;
  }
  return *part;
}

int Art::resolveCornerVertex(int corner) {
  Art& part = resolveCornerPart(corner);
  return part.triangles.data[corner / 3].corners[corner % 3].vertex;
}

int Art::resolveCornerEffect(int corner) {
  Art& part = resolveCornerPart(corner);
  return part.triangles.data[corner / 3].corners[corner % 3].effectIndex;
}

// The reverse of resolveCornerPart; at most one of the two loops runs. If part 0 has 2 triangles,
// corner 1 of part 1 is 7 counted from part 0, and corner 1 of part 0 is -5 counted from part 1.
// The result holds only while the triangle counts in between stay the same.
int Art::rebaseCornerIndex(int corner, Art& countedFrom) {
  if (&countedFrom == this) return corner;
  M_<Art*>& flat = flatPartsOf(*this);
  const int from = countedFrom.flatIndex;
  if (from < 0 || from >= flat.count || flat.data[from] != &countedFrom) throw &flat;
  long long index = corner;
  for (int i = flatIndex; i < from; ++i) index += 3LL * flat.data[i]->triangles.count;
  for (int i = from; i < flatIndex; ++i) index -= 3LL * flat.data[i]->triangles.count;
  return int(index);
}

void Art::vertexListToCornerList(M_<int>& vertices) {
  VertexCorners corners;
  findCornersOfVertices(*this, corners);
  for (int& entry : vertices) {
    if (entry < 0 || entry >= vertexCount()) throw &vertices;
    // An unused vertex becomes 0, which reads the same as the part's first corner.
    entry = corners.found[size_t(entry)] ? corners.corner[size_t(entry)] : 0;
  }
}

// The table is indexed by old vertex and gives the new one, so it needs an entry for every vertex
// a corner still names.
void Art::renumberUserCorners(const M_<int>& table) {
  for (int u = userParts.count - 1; u >= 0; --u) {
    Art& user = *userParts.data[u];
    for (int k = user.triangles.count * 3 - 1; k >= 0; --k) {
      S_Corner& corner = user.triangles.data[k / 3].corners[k % 3];
      if (corner.owner == this) corner.vertex = table[unsigned(corner.vertex)];
    }
  }
}

namespace {

bool staysWith(const S_Triangle& triangle, const Art& holder) {
  bool ownsOne = false;
  for (const S_Corner& corner : triangle.corners) {
    if (corner.owner->flatIndex < holder.flatIndex) return false;
    ownsOne = ownsOne || corner.owner == &holder;
  }
  return ownsOne;
}

bool ownsAllCorners(const S_Triangle& triangle, const Art& holder) {
  return triangle.corners[0].owner == &holder && triangle.corners[1].owner == &holder &&
         triangle.corners[2].owner == &holder;
}

// Compacts in place: kept never passes t, so no unread triangle is overwritten. A triangle that
// leaves goes to another part's list, so count stays valid.
void rehomeTrianglesOf(Art& holder) {
  int kept = 0;
  bool listsItself = false;
  const int count = holder.triangles.count;
  for (int t = 0; t < count; ++t) {
    const S_Triangle triangle = holder.triangles.data[t];
    // The common case, a triangle wholly on the holder's own vertices, stays.
    if (ownsAllCorners(triangle, holder)) {
      if (!listsItself) addUser(holder, holder);
      listsItself = true;
      holder.triangles.data[kept++] = triangle;
      continue;
    }
    Art& home = firstOwner(triangle);
    if (staysWith(triangle, holder))
      holder.triangles.data[kept++] = triangle;
    else
      home.triangles.append(triangle);
    // Without this, walks over an owner's users could miss the triangle in its new home. The old
    // holder stays listed, which the owner test in those walks tolerates.
    for (const S_Corner& corner : triangle.corners) addUser(*corner.owner, home);
  }
  holder.triangles.resize(kept);
}

}  // namespace

void Art::rehomeUserTriangles() {
  // Re-homing can append to this very user list; counting down leaves such new entries unvisited,
  // and the triangles they received are already home.
  for (int u = userParts.count - 1; u >= 0; --u) rehomeTrianglesOf(*userParts.data[u]);
}

void Art::moveTriangle(int index, Art& from, Art& to) {
  const S_Triangle triangle = from.triangles[unsigned(index)];
  to.triangles.append(triangle);
  from.triangles.erase(index);
  // Only the entry of to in its own list is ensured; other corner owners must already list to as a
  // user.
  addUser(to, to);
}

namespace {

void swapCornerVertices(Art& part, int i, int k) {
  for (int u = part.userParts.count - 1; u >= 0; --u)
    for (S_Triangle& triangle : part.userParts.data[u]->triangles)
      for (S_Corner& corner : triangle.corners) {
        if (corner.owner != &part) continue;
        // The else matters: a corner just set to k must not be turned back to i.
        if (corner.vertex == i)
          corner.vertex = k;
        else if (corner.vertex == k)
          corner.vertex = i;
      }
}

template <class T>
void swapEntries(M_<T>& list, int i, int k) {
  std::swap(list[unsigned(i)], list[unsigned(k)]);
}

}  // namespace

// Entry v moves to v + count, keeping step with vertices that moved up by count; an empty list
// stays empty.
void shiftMeshedPatchesUp(Art& part, int count) {
  if (part.meshedPatches.count == 0 || count <= 0) return;
  M_<NurbsPatch*> shifted;
  shifted.resize(count);
  shifted.appendArray(part.meshedPatches);
  part.meshedPatches = std::move(shifted);
}

int Art::swapVertices(int i, int k) {
  if (coord.value.count == 0) return 1;
  swapEntries(coord.value, i, k);
  if (normal.value.count != 0) swapEntries(normal.value, i, k);
  // The list may be shorter than the vertices. With 5 entries, swapping 2 and 9 cannot exchange
  // entries, so forgetMeshedPatchesFrom(2) is called instead.
  if (std::max(i, k) < meshedPatches.count)
    swapEntries(meshedPatches, i, k);
  else
    forgetMeshedPatchesFrom(std::min(i, k));
  swapCornerVertices(*this, i, k);
  return 0;
}

// The patch form swaps uvCoord, coord and vertexPatches together and leaves normals and
// meshedPatches alone; 1 means nothing was changed.
int Art::swapPatchVertices(int i, int k) {
  if (uvCoord.value.count == 0) return 1;
  swapEntries(uvCoord.value, i, k);
  swapEntries(coord.value, i, k);
  swapEntries(vertexPatches, i, k);
  swapCornerVertices(*this, i, k);
  return 0;
}
