// The links between a part's triangles and the vertices they use: the user
// lists, the consistency check of the part triangles with its debug-log
// output, and the test that gives a triangle of the combined mesh its part.

#include <unordered_set>

#include "core/debug_log.h"
#include "model/quiltex.h"
#include "nodes/indexed_geometry.h"
#include "model/triangle_text.h"

namespace {

String partText(const Art& part) {
  return String("part ") + part.displayName();
}

String triangleText(const Art& part, int triangle) {
  return partText(part) + ", triangle " + String(triangle);
}

// Searched from the end because rebuildVertexUserLists finishes one user before it starts the
// next: a user already listed there is the last entry, found at the first step.
bool listsUser(const Art& owner, const Art* user) {
  for (int i = owner.userParts.count - 1; i >= 0; --i)
    if (owner.userParts.data[i] == user) return true;
  return false;
}

// Every corner must name a part of this model before any walk reads that part.
void checkCornerOwners(M_<Art*>& flatParts) {
  std::unordered_set<const Art*> inModel(flatParts.begin(), flatParts.end());
  // Neighbouring corners mostly name one part: the last owner found skips the hash.
  const Art* found = nullptr;
  for (Art* part : flatParts)
    for (int t = 0; t < part->triangles.count; ++t)
      for (const S_Corner& corner : part->triangles.data[t].corners) {
        if (corner.owner == found) continue;
        // The set is searched by address, so the part itself is not read. A part of another model
        // is not in it, nor is one that has gone, whose handle reads as null.
        if (!inModel.contains(corner.owner))
          throw ModelError{triangleText(*part, t) + " has a corner outside the model's parts"};
        found = corner.owner;
      }
}

}  // namespace

// The owners are checked before anything is cleared, so a throw leaves the old lists in place. All
// lists are emptied in a pass of their own because a part's triangles add to other parts' lists. A
// triangle of part 2 with corners in parts 2, 2 and 5 enters part 2 as a user of both part 2 and
// part 5.
void Quiltex::rebuildVertexUserLists() {
  checkCornerOwners(flatParts);
  for (int i = flatParts.count - 1; i >= 0; --i) flatParts.data[i]->userParts.resize(0);
  for (int i = flatParts.count - 1; i >= 0; --i) {
    Art* user = flatParts.data[i];
    for (int t = user->triangles.count - 1; t >= 0; --t)
      for (const S_Corner& corner : user->triangles.data[t].corners)
        if (!listsUser(*corner.owner, user)) corner.owner->userParts.append(user);
  }
}

// A corner may lie in this part or a later one: for part 4, owners 4 and 6 pass and owner 3 fails.
// The flat indices must be current.
bool Art::cornerOwnersFollow() {
  for (int t = triangles.count - 1; t >= 0; --t)
    for (const S_Corner& corner : triangles.data[t].corners)
      if (corner.owner->flatIndex < flatIndex) return false;
  return true;
}

namespace {

// Throws at the first rule the triangle breaks. The user test at the end looks for the link in the
// other direction, so it passes only if the user lists were rebuilt after the triangles last
// gained a new owner.
void checkTriangle(Art& holder, int t) {
  const S_Triangle& triangle = holder.triangles.data[t];
  bool ownCorner = false;
  for (const S_Corner& corner : triangle.corners) ownCorner = ownCorner || corner.owner == &holder;
  if (!ownCorner) throw ModelError{triangleText(holder, t) + " has no corner of its own"};
  for (int c = 0; c < 3; ++c) {
    const S_Corner& corner = triangle.corners[c];
    const Art& owner = *corner.owner;
    if (corner.vertex < 0 || corner.vertex >= owner.vertexLimit())
      throw ModelError{triangleText(holder, t) + ", corner " + String(c) + ": vertex " +
                       String(corner.vertex) + " is outside the " + String(owner.vertexLimit()) +
                       " vertices of " + partText(owner)};
    if (owner.flatIndex < holder.flatIndex)
      throw ModelError{triangleText(holder, t) + " uses " + partText(owner) + ", which comes before it"};
    if (!listsUser(owner, &holder))
      throw ModelError{partText(owner) + " does not list " + partText(holder) + " as a user"};
  }
}

}  // namespace

void Quiltex::validatePartLinks() {
  checkCornerOwners(flatParts);
  for (Art* part : flatParts) {
    for (int u = part->userParts.count - 1; u >= 0; --u) {
      const Art* user = part->userParts.data[u];
      // A user must not come after the part it uses: part 5 may be used by part 3 or by itself,
      // but part 3 may not be used by part 5.
      if (user->flatIndex <= part->flatIndex) continue;
      String line;
      appendSceneText(line, part->triangles);
      appendDebugLog(line);
      throw ModelError{partText(*part) + " is used by " + partText(*user) + ", which comes after it"};
    }
    if (!part->cornerOwnersFollow())
      throw ModelError{partText(*part) + " has a triangle corner in a part before it"};
    for (int t = 0; t < part->triangles.count; ++t) checkTriangle(*part, t);
  }
  // Reached only when no check has thrown; vertices that no triangle uses are logged, not refused.
  reportUnreferencedVertices();
}

// Corners that name split copies (past the vertex list) mark nothing.
void Quiltex::reportUnreferencedVertices() {
  // Every part's marks are sized and zeroed before any is set, since a triangle may mark vertices
  // of other parts.
  for (int i = flatParts.count - 1; i >= 0; --i) {
    Art& part = *flatParts.data[i];
    part.vertexScratch.resize(part.vertexCount());
    for (int& mark : part.vertexScratch) mark = 0;
  }
  for (int i = flatParts.count - 1; i >= 0; --i) {
    Art& part = *flatParts.data[i];
    for (int t = part.triangles.count - 1; t >= 0; --t)
      for (int c = 2; c >= 0; --c) {
        const S_Corner& corner = part.triangles.data[t].corners[c];
        if (corner.owner && corner.vertex >= 0 && corner.vertex < corner.owner->vertexScratch.count)
          corner.owner->vertexScratch.data[corner.vertex] = 1;
      }
  }
  int unreferenced = 0;
  for (int i = flatParts.count - 1; i >= 0; --i) {
    Art& part = *flatParts.data[i];
    for (int v = part.vertexScratch.count - 1; v >= 0; --v) {
      if (part.vertexScratch.data[v] != 0) continue;
      ++unreferenced;
      appendDebugLog(part.name + " " + String(v));
    }
  }
  if (unreferenced != 0) appendDebugLog(String("unreferenced texCoord count = ") + String(unreferenced));
}

// Each triangle takes four coordIndex entries, of which the first three are its vertices. It
// belongs to the part when none lies before firstVertex and at least one lies before vertexEnd,
// which is exclusive. With a range of 10 to 14, vertices 12, 13 and 20 match, while 9, 12, 13 and
// 20, 21, 22 do not.
bool Art::ownsMeshTriangle(int triangle) {
  auto* mesh = dynamic_cast<IndexedFaceSet*>(renderMesh.get());
  if (!mesh) throw ModelError{partText(*this) + " has no render mesh"};
  M_<int>& coordIndex = mesh->coordIndex.value;
  if (triangle < 0 || triangle >= coordIndex.count / 4) throw &coordIndex;
  bool inRange = false;
  for (int k = 0; k < 3; ++k) {
    const int entry = coordIndex.data[4 * triangle + k];
    if (entry < firstVertex) return false;
    inRange = inRange || entry < vertexEnd;
  }
  return inRange;
}

// The search starts at face itself, so a caller stepping through the faces passes the last result
// plus one. A negative start is raised to 0. When the model has no mesh, face stays as it was.
bool Art::findNextOwnFace(int& face) {
  auto* mesh = model ? model->renderMesh.get() : nullptr;
  if (!mesh) return false;
  const int faces = mesh->coordIndex.value.count / 4;
  for (face = std::max(face, 0); face < faces; ++face)
    if (ownsMeshTriangle(face)) return true;
  return false;
}
