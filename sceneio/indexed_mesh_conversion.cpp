// The conversion of the indexed geometry nodes into a triangle Mesh. Polygons become triangles
// (fans for convex sets, ear clipping otherwise); where corners of one coordinate carry different
// colours or texture coordinates the coordinate is repeated through the mesh's rc list, so every
// vertex has exactly one; ccw FALSE turns the triangles round and solid FALSE adds the other side on
// vertices of its own.

#include <algorithm>

#include "model/art.h"
#include "model/import_effects.h"
#include "model/quiltex.h"
#include "model/texture_effect.h"
#include "nodes/appearance.h"
#include "nodes/geometry_data.h"
#include "nodes/indexed_geometry.h"
#include "nodes/mesh.h"
#include "nodes/render_buffers.h"
#include "sceneio/mesh_conversion.h"
#include "sceneio/scene_text_operations.h"

namespace {

[[noreturn]] void throwIndexError(const char* list, int index, int limit) {
  throw MeshConversionError{String(list) + " index " + String(index) + " is outside the " + String(limit) +
                            " entries it indexes"};
}

// The entries of list at the corner positions, each checked against limit.
void takeAtPositions(const M_<int>& list, const M_<int>& positions, int limit, const char* what,
                     M_<int>& corners) {
  corners.resize(positions.count);
  for (int i = 0; i < positions.count; ++i) {
    const int position = positions.data[i];
    if (position >= list.count)
      throw MeshConversionError{String(what) + " index list is shorter than the coordinate index list"};
    const int value = list.data[position];
    if (value < 0 || value >= limit) throwIndexError(what, value, limit);
    corners.data[i] = value;
  }
}

// Gives every vertex one value of values: a vertex whose corners name different values is copied
// through rc, and those corners move to the copy.
template <class T>
void assignPerVertex(Mesh& mesh, const M_<int>& cornerValues, const M_<T>& values, M_<T>& perVertex,
                     M_<int>& scratch) {
  const int vertexCount = mesh.coord.value.count;
  scratch.resize(vertexCount);
  perVertex.resize(vertexCount);
  for (int v = 0; v < vertexCount; ++v) scratch.data[v] = -1;
  M_<int>& corners = mesh.coordIndex.value;
  for (int i = 0; i < corners.count; ++i) {
    const int v = corners.data[i];
    const int c = cornerValues.data[i];
    int& taken = scratch.data[v];
    if (taken == -1) {
      perVertex.data[v] = values.data[c];
      taken = c;
      continue;
    }
    if (taken == c) continue;
    const int copy = vertexCount + mesh.rc.value.count;
    perVertex.append(values.data[c]);
    scratch.append(c);
    mesh.rc.value.append(v);
    for (int j = corners.count - 1; j >= i; --j)
      if (cornerValues.data[j] == c && corners.data[j] == v) corners.data[j] = copy;
  }
}

// One value per vertex from values: as they stand without an index list, else through the index
// list read at the corner positions (positions() gives them).
template <class T, class Positions>
void takePerVertex(Mesh& mesh, const M_<int>& valueIndex, Positions positions, const M_<T>& values,
                   M_<T>& perVertex, M_<int>& scratch, const char* what) {
  if (!valueIndex.count) {
    perVertex = values;
    return;
  }
  M_<int> cornerValues;
  takeAtPositions(valueIndex, positions(), values.count, what, cornerValues);
  assignPerVertex(mesh, cornerValues, values, perVertex, scratch);
}

bool appearanceHasTexture(Node* appearance) {
  auto* look = dynamic_cast<Appearance*>(appearance);
  return look && look->texture.value;
}

void takeNormals(Mesh& mesh, Node* normalNode) {
  if (auto* normals = dynamic_cast<Normal*>(normalNode)) mesh.normal.value = normals->vector.value;
}

void checkCorners(const M_<int>& corners, int vertexCount) {
  for (int i = 0; i < corners.count; ++i)
    if (corners.data[i] < 0 || corners.data[i] >= vertexCount)
      throwIndexError("coordinate", corners.data[i], vertexCount);
}

void reverseWinding(M_<int>& corners) {
  for (int t = 0; t + 2 < corners.count; t += 3) std::swap(corners.data[t + 1], corners.data[t + 2]);
}

// The other side is a twin of every vertex: the coordinates' twins follow the coordinates, so the
// copies move behind them, and the copies' twins come last. Old vertex number v becomes
// frontVertex(v) on the front and backVertex(v) on the back.
struct BackSideNumbers {
  int own;
  int copies;
  int frontVertex(int v) const { return v < own ? v : v + own; }
  int backVertex(int v) const { return v < own ? v + own : v + own + copies; }
};

// A per-vertex list in the new numbering: the coordinates' values twice, then the copies' twice.
// Entries past the vertices name none and are dropped.
template <class T>
void addBackSideValues(M_<T>& values, const BackSideNumbers& numbers) {
  if (!values.count) return;
  const int used = std::min(values.count, numbers.own + numbers.copies);
  const int forCoordinates = std::min(used, numbers.own);
  M_<T> both;
  both.resize(2 * used);
  for (int v = 0; v < used; ++v) {
    const int at = v < forCoordinates ? v : v + forCoordinates;
    const int twin = v < forCoordinates ? v + forCoordinates : v + used;
    both.data[at] = both.data[twin] = values.data[v];
  }
  values = std::move(both);
}

// Adds the other side on vertices of its own, so each side is lit by its own normal: the back's
// normals are the front's turned round, and every triangle gets a twin facing the other way.
void addBackSide(Mesh& mesh) {
  const BackSideNumbers numbers{mesh.coord.value.count, mesh.rc.value.count};
  // Normals from the front triangles only: summed over both sides they would cancel.
  if (mesh.normal.value.count != numbers.own) mesh.computeNormals();
  M_<Vec3<float>>& coordinates = mesh.coord.value;
  M_<Vec3<float>>& normals = mesh.normal.value;
  coordinates.resize(2 * numbers.own);
  normals.resize(2 * numbers.own);
  for (int v = 0; v < numbers.own; ++v) {
    coordinates.data[numbers.own + v] = coordinates.data[v];
    const Vec3<float>& n = normals.data[v];
    normals.data[numbers.own + v] = {-n.x, -n.y, -n.z};
  }
  M_<int>& copies = mesh.rc.value;
  copies.resize(2 * numbers.copies);
  for (int k = 0; k < numbers.copies; ++k) copies.data[numbers.copies + k] = numbers.backVertex(copies.data[k]);
  addBackSideValues(mesh.color.value, numbers);
  addBackSideValues(mesh.texCoord.value, numbers);
  M_<int>& corners = mesh.coordIndex.value;
  const int count = corners.count - corners.count % 3;
  corners.resize(2 * count);
  for (int t = 0; t < count; t += 3) {
    const int a = corners.data[t], b = corners.data[t + 1], c = corners.data[t + 2];
    corners.data[t] = numbers.frontVertex(a);
    corners.data[t + 1] = numbers.frontVertex(b);
    corners.data[t + 2] = numbers.frontVertex(c);
    corners.data[count + t] = numbers.backVertex(a);
    corners.data[count + t + 1] = numbers.backVertex(c);
    corners.data[count + t + 2] = numbers.backVertex(b);
  }
}

// Texture coordinates for a textured set that brought none: the mesh goes into a part of a
// throw-away model with a TextureEffect, the part is given its planar mapping, and the mesh is filled
// again from the part.
void mapTextureThroughPart(Mesh& mesh) {
  if (!mesh.coord.value.count) return;
  Ptr<Quiltex> model = new Quiltex();
  Ptr<Part> part = new Part();
  model->skeleton.value.append(part.get());
  model->rebuildParts();
  Ptr<TextureEffect> effect = new TextureEffect();
  model->effect.set(effect.get());
  effect->loadMesh(*part, mesh);
  generatePartTextureMapping(*part);
  part->buildRenderArrays(mesh);
}

struct Finish {
  bool ccw;
  bool solid;
  bool computeNormals;
  bool fitTexture;
};

// What both sets do once the triangles and per-vertex values are in the mesh.
void finishMesh(Mesh& mesh, const Finish& finish) {
  if (!finish.ccw) reverseWinding(mesh.coordIndex.value);
  if (finish.computeNormals) mesh.computeNormals();
  if (finish.fitTexture) mapTextureThroughPart(mesh);
  if (!finish.solid) addBackSide(mesh);
}

}  // namespace

void convertIndexedFaceSetToMesh(IndexedFaceSet& faces, Mesh& mesh, Node* appearance, M_<int>& scratch) {
  auto* points = dynamic_cast<Coordinate*>(faces.coord.value.get());
  if (!points) return;
  clearRenderArrays(mesh);
  const bool textured = appearanceHasTexture(appearance);
  auto* texturePoints = dynamic_cast<TextureCoordinate*>(faces.texCoord.value.get());
  auto* colors = dynamic_cast<Color*>(faces.color.value.get());
  // Without colours or texture coordinates per vertex the normals are computed from the triangles.
  const bool plain = !colors && !(texturePoints && textured);
  Finish finish{faces.ccw.value, faces.solid.value, plain, textured && !texturePoints && !faces.color.value};
  // The corners' positions in the index lists. A convex set reads its fans' corners straight from
  // coordIndex and works the positions out only for a colour or texture index list.
  M_<int> positions;
  bool havePositions = !faces.convex.value;
  auto cornerPositions = [&]() -> const M_<int>& {
    if (!havePositions) triangulateFan(faces.coordIndex.value, positions);
    havePositions = true;
    return positions;
  };
  const M_<Vec3<float>>& coordinates = points->point.value;
  const bool normalsWithFans = faces.convex.value && plain;
  if (normalsWithFans) {
    // The normals are summed while the fans are written, turned round already: the corners are read
    // once, not again after the turn. The points are copied in the same passes.
    if (!fanEntriesWithNormals(faces.coordIndex.value, coordinates, !finish.ccw, mesh.coordIndex.value,
                               mesh.normal.value, mesh.coord.value))
      checkCorners(mesh.coordIndex.value, coordinates.count);
    finish.ccw = true;
    finish.computeNormals = false;
  } else if (faces.convex.value) {
    // Fan entries are never negative: only the largest can name no point, and then the check
    // finds the first corner that does.
    if (fanEntries(faces.coordIndex.value, mesh.coordIndex.value) >= coordinates.count)
      checkCorners(mesh.coordIndex.value, coordinates.count);
  } else {
    triangulatePolygon(coordinates, faces.coordIndex.value, positions);
    takeAtPositions(faces.coordIndex.value, positions, coordinates.count, "coordinate", mesh.coordIndex.value);
  }
  if (!normalsWithFans) {
    mesh.coord.value = coordinates;
    takeNormals(mesh, faces.normal.value.get());
  }
  if (colors)
    takePerVertex(mesh, faces.colorIndex.value, cornerPositions, colors->color.value, mesh.color.value, scratch,
                  "colour");
  else if (!plain)
    takePerVertex(mesh, faces.texCoordIndex.value, cornerPositions, texturePoints->point.value, mesh.texCoord.value,
                  scratch, "texture coordinate");
  finishMesh(mesh, finish);
}

void convertIndexedTriangleSetToMesh(IndexedTriangleSet& triangles, Mesh& mesh, Node* appearance) {
  auto* points = dynamic_cast<Coordinate*>(triangles.coord.value.get());
  if (!points) return;
  clearRenderArrays(mesh);
  mesh.coord.value = points->point.value;
  mesh.coordIndex.value = triangles.index.value;
  mesh.coordIndex.value.resize(triangles.index.value.count - triangles.index.value.count % 3);
  checkCorners(mesh.coordIndex.value, points->point.value.count);
  auto* colors = dynamic_cast<Color*>(triangles.color.value.get());
  auto* texturePoints = dynamic_cast<TextureCoordinate*>(triangles.texCoord.value.get());
  if (colors) mesh.color.value = colors->color.value;
  if (texturePoints) mesh.texCoord.value = texturePoints->point.value;
  takeNormals(mesh, triangles.normal.value.get());
  const bool textured = appearanceHasTexture(appearance);
  finishMesh(
      mesh, {triangles.ccw.value, triangles.solid.value, !dynamic_cast<Normal*>(triangles.normal.value.get()),
             textured && !texturePoints && !colors});
}
