// Editing a part's triangles and vertices: winding, painting, and removing
// triangles together with the vertices only they use.

#include "model/art.h"
#include "model/color_effect.h"
#include "nurbs/nurbs_patch.h"

namespace {

String cornerText(const Art& part, int triangle, int corner) {
  return String("part ") + part.displayName() + ", triangle " + String(triangle) + ", corner " +
         String(corner);
}

// The corner's owner, which every corner must have.
Art& ownerOf(const Art& holder, int triangle, int corner) {
  Art* owner = holder.triangles.data[triangle].corners[corner].owner;
  if (!owner) throw ModelError{cornerText(holder, triangle, corner) + " has no part"};
  return *owner;
}

}  // namespace

void Art::flipTrianglesFrom(int first) {
  // Swapping corners 1 and 2 reverses the winding and keeps corner 0 in place; a second call with
  // the same start undoes it.
  for (int t = std::max(first, 0); t < triangles.count; ++t)
    std::swap(triangles.data[t].corners[1], triangles.data[t].corners[2]);
}

void Art::paintAllCorners(const Color3f& colour) {
  auto* colours = dynamic_cast<ColorEffect*>(effectiveEffect);
  if (!colours) return;
  // The list belongs to the effect, so other parts whose corners use the same entries change
  // colour too.
  M_<Color3f>& list = colours->color.value;
  for (int t = 0; t < triangles.count; ++t)
    for (int c = 0; c < 3; ++c) {
      const int entry = triangles.data[t].corners[c].effectIndex;
      if (entry < 0 || entry >= list.count)
        throw ModelError{cornerText(*this, t, c) + ": colour " + String(entry) + " is outside the " +
                         String(list.count) + " colours of its effect"};
      list.data[entry] = colour;
    }
}

// The triangle about to be deleted still stands and counts as one use, so it takes a second corner
// on the vertex to make it shared. The search covers userParts, which must list every part whose
// triangles use this part's vertices.
bool Art::isVertexShared(int vertex) {
  int uses = 0;
  for (const Art* user : userParts)
    for (const S_Triangle& triangle : user->triangles)
      for (const S_Corner& corner : triangle.corners)
        if (corner.owner == this && corner.vertex == vertex && ++uses > 1) return true;
  return false;
}

namespace {

template <class T>
void eraseIfPresent(M_<T>& list, int index) {
  // A per-vertex list may be empty or shorter than the coordinates; then there is nothing to
  // erase.
  if (index < list.count) list.erase(index);
}

}  // namespace

void Art::removeVertexLists(int vertex) {
  // Checked before the first erase, so a bad index leaves all the lists as they were.
  if (vertex < 0 || vertex >= coord.value.count)
    throw ModelError{String("part ") + displayName() + ": vertex " + String(vertex) + " is outside its " +
                     String(coord.value.count) + " vertices"};
  coord.value.erase(vertex);
  eraseIfPresent(normal.value, vertex);
  eraseIfPresent(uvCoord.value, vertex);
  eraseIfPresent(vertexPatches, vertex);
  eraseIfPresent(meshedPatches, vertex);
  eraseIfPresent(vertexColors, vertex);
  eraseIfPresent(vertexTexCoords, vertex);
}

namespace {

bool usesVerticesOf(const Art& user, const Art* owner) {
  for (const S_Triangle& triangle : user.triangles)
    for (const S_Corner& corner : triangle.corners)
      if (corner.owner == owner) return true;
  return false;
}

}  // namespace

void Art::pruneUserParts() {
  for (int u = userParts.count - 1; u >= 0; --u)
    if (!usesVerticesOf(*userParts.data[u], this)) userParts.erase(u);
}

// The corners above the removed vertex move down with the vertices; corners on
// the removed vertex itself are those of the triangles being deleted.
void Art::removeVertex(int vertex) {
  removeVertexLists(vertex);
  // Removing vertex 3 turns a corner on 5 into 4 and leaves one on 2 alone, so these corners keep
  // naming the same points.
  for (Art* user : userParts)
    for (S_Triangle& triangle : user->triangles)
      for (S_Corner& corner : triangle.corners)
        if (corner.owner == this && corner.vertex > vertex) --corner.vertex;
  pruneUserParts();
}

void Art::removeTriangle(int index) {
  if (index < 0 || index >= triangles.count) throw this;
  triangles.erase(index);
}

void Art::deleteTriangleWithVertices(int index) {
  if (index < 0 || index >= triangles.count) return;
  for (int c = 2; c >= 0; --c) {
    Art& owner = ownerOf(*this, index, c);
    // Read afresh for each corner, since removing a vertex renumbers the others: if the corners
    // name 9, 7 and 4 of one part, removing 4 first turns the other two into 8 and 6.
    const int vertex = triangles.data[index].corners[c].vertex;
    if (!owner.isVertexShared(vertex)) owner.removeVertex(vertex);
  }
  // The triangle goes last because the loop reads its corners and the sharing test counts them.
  removeTriangle(index);
}
