/*
 * Removes listed triangles from a part, then squeezes out the vertices that no triangle names any
 * more. The triangles are packed in place first, while the owners of the affected corners are
 * collected. For each owner a shared table then takes two forms: a flag per vertex, then the
 * vertex's new index, with which the users' corners are rewritten. User lists are pruned last,
 * because both marking and renumbering walk them.
 */
#include "model/triangle_deletion.h"

#include "model/art.h"
#include "model/quiltex.h"

namespace {

// Marks the vertices named by a corner of one of the part's users as used (0); the others stay 1.
void markUsedVertices(M_<int>& table, Art& part, int count) {
  // The marking sees only triangles of parts in userParts, so a part that names these vertices
  // must be in that list, or its vertices count as unused.
  table.resize(count);
  for (int& entry : table) entry = 1;
  for (int u = part.userParts.count - 1; u >= 0; --u) {
    Art& user = *part.userParts.data[u];
    for (int t = user.triangles.count - 1; t >= 0; --t)
      for (int c = 2; c >= 0; --c) {
        const S_Corner& corner = user.triangles.data[t].corners[c];
        if (corner.owner == &part) table[unsigned(corner.vertex)] = 0;
      }
  }
}

// Walks the table, turning it into the renumbering, and moves each kept vertex with move(from, to).
// Returns the kept count.
template <class Move>
int renumberKept(M_<int>& table, Move move) {
  int dropped = 0;
  for (int k = 0; k < table.count; ++k) {
    if (table.data[k] != 0) {
      // A dropped vertex maps to the last kept one before it, or to -1 if there is none: flags 1,
      // 0, 1, 0 become -1, 0, 0, 1, and 2 is returned.
      table.data[k] = k - 1 - dropped;
      ++dropped;
      continue;
    }
    table.data[k] = k - dropped;
    // The target is never above the source and k ascends, so a move overwrites no entry that is
    // still to be read.
    move(k, k - dropped);
  }
  return table.count - dropped;
}

template <class T>
void moveEntry(M_<T>& list, int from, int to) {
  list[unsigned(to)] = list[unsigned(from)];
}

}  // namespace

void compactPartVertices(M_<int>& table, Art& part) {
  M_<Vec3<float>>& coord = part.coord.value;
  M_<Vec3<float>>& normal = part.normal.value;
  markUsedVertices(table, part, coord.count);
  // Taken before anything moves: a part without normals has no second list to keep in step.
  const bool normals = normal.count != 0;
  const int kept = renumberKept(table, [&](int from, int to) {
    moveEntry(coord, from, to);
    if (normals) moveEntry(normal, from, to);
  });
  coord.resize(kept);
  if (normals) normal.resize(kept);
}

void compactPatchPartVertices(M_<int>& table, Art& part) {
  M_<Vec2<float>>& uv = part.uvCoord.value;
  // The patch form takes its vertex count from the uv list; coord and vertexPatches run parallel
  // to it and end at the same length.
  markUsedVertices(table, part, uv.count);
  const int kept = renumberKept(table, [&](int from, int to) {
    moveEntry(part.coord.value, from, to);
    moveEntry(uv, from, to);
    moveEntry(part.vertexPatches, from, to);
  });
  uv.resize(kept);
  part.coord.value.resize(kept);
  part.vertexPatches.resize(kept);
}

// Needs the table as the compaction of this same part left it, before the next owner reuses it.
void renumberUserCorners(Art& part, const M_<int>& table) {
  auto& entries = const_cast<M_<int>&>(table);
  for (Art* user : part.userParts)
    for (S_Triangle& triangle : user->triangles)
      for (S_Corner& corner : triangle.corners)
        if (corner.owner == &part) corner.vertex = entries[unsigned(corner.vertex)];
}

namespace {

void addOwner(M_<Art*>& owners, Art* owner) {
  if (!owner) return;
  for (int i = owners.count - 1; i >= 0; --i)
    if (owners.data[i] == owner) return;
  owners.append(owner);
}

void addCornerOwners(M_<Art*>& owners, const S_Triangle& triangle) {
  for (const S_Corner& corner : triangle.corners) addOwner(owners, corner.owner);
}

// Runs before any change, so a bad list leaves the part as it was. Strict order matters because
// the deletion loop has a single cursor: in a list 5, 3 the 3 would never be matched.
void checkAscending(Art& part, const M_<int>& list) {
  for (int i = 0; i < list.count; ++i) {
    const int t = list.data[i];
    if (t < 0 || t >= part.triangles.count || (i > 0 && t <= list.data[i - 1]))
      throw ModelError{String("part ") + part.displayName() + ": triangle " + String(t) + " at place " +
                       String(i) + " of a deletion list is not one of its " + String(part.triangles.count) +
                       " triangles in ascending order"};
  }
}

}  // namespace

void deleteListedTriangles(Art& part, const M_<int>& list) {
  if (list.count == 0) return;
  checkAscending(part, list);
  M_<Art*> owners;
  M_<S_Triangle>& triangles = part.triangles;
  int write = 0, cursor = 0;
  // The owners of the deleted triangles and of every triangle behind the last of them.
  for (int read = 0; read < triangles.count; ++read) {
    if (cursor < list.count && list.data[cursor] == read) {
      addCornerOwners(owners, triangles.data[read]);
      ++cursor;
      continue;
    }
    // With five triangles and the list 1, 3, the owners come from triangles 1, 3 and 4, while 0, 2
    // and 4 move to places 0, 1 and 2.
    if (cursor == list.count) addCornerOwners(owners, triangles.data[read]);
    triangles.data[write++] = triangles.data[read];
  }
  // The list must be cut before the compaction, which would otherwise count the leftover entries
  // at its end as users of their vertices.
  triangles.resize(write);

  const bool patchForm = part.model && part.model->bnspe.value;
  M_<int> table;
  for (int i = owners.count - 1; i >= 0; --i) {
    Art& owner = *owners.data[i];
    if (owner.typeId() == ImmediatePart::classTypeId) continue;  // keeps its mesh
    if (patchForm)
      compactPatchPartVertices(table, owner);
    else
      compactPartVertices(table, owner);
    renumberUserCorners(owner, table);
  }
  // The part is pruned by itself because it need not own any of the collected corners.
  part.pruneUserParts();
  for (Art* owner : owners) owner->pruneUserParts();
}
