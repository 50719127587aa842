// [SECTION] Index lists of the two geometry classes
// [SECTION] Normals
// [SECTION] Building from parts
// [SECTION] Splitting and grouping for export
// [SECTION] Segmenting and compacting

#include "model/mesh_computations.h"

#include <vector>

#include "core/debug_log.h"
#include "core/vertex_normals.h"
#include "model/art.h"
#include "model/effect.h"
#include "model/quiltex.h"
#include "nodes/geometry_data.h"
#include "nodes/indexed_geometry.h"
#include "nodes/mesh.h"
#include "nodes/shape.h"

// ---------------------------------------------------------------------------
// [SECTION] Index lists of the two geometry classes
// ---------------------------------------------------------------------------

namespace {

struct IndexLists {
  // These point into the geometry's own fields, so they are good only while that geometry lives,
  // and writing through them changes it. A triangle set leaves the two entry lists null, so test
  // those before use.
  M_<int>* index = nullptr;
  // Face sets keep these parallel to the index list when they are not empty.
  M_<int>* colorIndex = nullptr;
  M_<int>* texCoordIndex = nullptr;
  // The stride of one triangle in the index list: 4 for a face set, whose fourth entry is the -1
  // that ends the face, and 3 for a triangle set.
  int perTriangle = 3;
};

IndexLists indexListsOf(VertexGeometry& geometry) {
  if (auto* faces = dynamic_cast<IndexedFaceSet*>(&geometry))
    return {&faces->coordIndex.value, &faces->colorIndex.value, &faces->texCoordIndex.value, 4};
  // The cast is to a reference, so a geometry of a third class throws std::bad_cast here instead
  // of yielding null lists.
  auto& triangles = dynamic_cast<IndexedTriangleSet&>(geometry);
  return {&triangles.index.value, nullptr, nullptr, 3};
}

Coordinate* coordinateOf(VertexGeometry& geometry) {
  return dynamic_cast<Coordinate*>(geometry.coord.value.get());
}

Normal* normalOf(VertexGeometry& geometry) {
  return dynamic_cast<Normal*>(geometry.normal.value.get());
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Normals
// ---------------------------------------------------------------------------

namespace {

// The point index of a corner, which must name one of the points.
int checkedCorner(int index, int pointCount) {
  if (index < 0 || index >= pointCount)
    throw ModelError{String("a corner index ") + String(index) + " is outside the " + String(pointCount) +
                     " points"};
  return index;
}

}  // namespace

// Must run while the index list is whole. A skip entry left by segmentPart is negative, and
// checkedCorner would throw on it.
void computeNormals(VertexGeometry& geometry) {
  Coordinate* coordinate = coordinateOf(geometry);
  Normal* normal = normalOf(geometry);
  if (!coordinate || !normal) return;
  const IndexLists lists = indexListsOf(geometry);
  const M_<Vec3<float>>& points = coordinate->point.value;
  const int* index = lists.index->data;
  const int per = lists.perTriangle;
  // Only corners 0 to 2 of each stride are asked for, so a face set's -1 is never taken for a
  // point. Triangle 2 of a face set reads entries 8, 9 and 10 and leaves out 11.
  computeVertexNormals(
      points, 0, lists.index->count / per,
      [&](int t, int k) { return checkedCorner(index[per * t + k], points.count); }, normal->vector.value);
}

void Art::computeOwnNormals() {
  updateNormalsFrom(0, 0);
}

// Every corner is read in the part's own vertex list, whatever its owner.
void Art::updateNormalsFrom(int first, int firstTriangle) {
  computeVertexNormals(
      coord.value, firstTriangle, triangles.count,
      [&](int t, int k) { return checkedCorner(triangles.data[t].corners[k].vertex, coord.value.count); },
      normal.value, first);
}

namespace {

// The own vertex a corner shows: a corner on a split copy shows the vertex copied.
int ownVertexOf(const S_Corner& corner) {
  // The caller must have ruled out a null owner. For an owner with 4 vertices and splitSources
  // {2}, corner vertex 4 gives 2, while 5 has no source and gives -1.
  const Art& owner = *corner.owner;
  const int own = owner.vertexCount();
  if (corner.vertex < own) return corner.vertex;
  const int copy = corner.vertex - own;
  return copy < owner.splitSources.count ? owner.splitSources.data[copy] : -1;
}

}  // namespace

// Works in two ways: either immediate parts alone compute their normals, or all points are joined
// into one temporary list, smoothed across part borders and dealt out again. It relies on
// flatIndex and not on build stamps, so no earlier buildFromParts is needed.
void computePartNormals(Quiltex& model) {
  M_<Art*>& parts = model.flatParts;
  if (model.buildNormals.value || model.surfaceNormals.value) {
    for (Art* part : parts)
      if (part->typeId() == ImmediatePart::classTypeId) part->computeOwnNormals();
    return;
  }
  // The start of each part's points in the joined list. Parts with 3 and 5 vertices get 0 and 3,
  // so vertex 2 of the second part is point 5.
  std::vector<int> base(size_t(parts.count), 0);
  std::vector<const S_Triangle*> triangles;
  M_<Vec3<float>> points;
  for (int p = 0; p < parts.count; ++p) {
    Art& part = *parts.data[p];
    base[size_t(p)] = points.count;
    points.appendArray(part.coord.value);
    for (const S_Triangle& triangle : part.triangles) triangles.push_back(&triangle);
  }
  M_<Vec3<float>> normals;
  computeVertexNormals(
      points, 0, int(triangles.size()),
      [&](int t, int k) {
        const S_Corner& corner = triangles[size_t(t)]->corners[k];
        const int flat = corner.owner ? corner.owner->flatIndex : -1;
        // The flat index is believed only if the list holds this very owner at that place.
        // Otherwise an index kept from another list would pick a wrong base.
        const int v = flat >= 0 && flat < parts.count && parts.data[flat] == corner.owner ? ownVertexOf(corner) : -1;
        // The test for a negative v has to come first: -1 also stands for a corner without an
        // owner, and then vertexCount cannot be asked.
        if (v < 0 || v >= corner.owner->vertexCount())
          throw ModelError{String("a triangle corner names no vertex of the model's parts")};
        return base[size_t(flat)] + v;
      },
      normals);
  // The parts are walked in the order in which their points were joined, so one running position
  // serves them all. A bad corner has thrown before this, leaving the parts' old normals as they
  // were.
  int next = 0;
  for (Art* part : parts) {
    part->normal.value.resize(part->vertexCount());
    for (Vec3<float>& n : part->normal.value) n = normals.data[next++];
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Building from parts
// ---------------------------------------------------------------------------

namespace {

// Marks the parts of one build, so a corner can be checked in constant time
// to name a part of the list (whose firstVertex is then current). Never reset
// (listed as a ledger): parts keep the stamp of their last build, so a stamp
// given once must not be given again while they live.
struct BuildStamps {
  unsigned last = 0;
};
BuildStamps g_buildStamps;
// Raising this number ends the previous build for all parts at once, as cornerOutsideBuild accepts
// the newest stamp only.
unsigned& g_buildStamp = g_buildStamps.last;

// Reads the owner without a null test, so it may be called only for a triangle that
// cornerOutsideBuild has passed.
void checkCorner(const Art& holder, int t, const S_Corner& corner) {
  if (corner.vertex < 0 || corner.vertex >= corner.owner->vertexCount())
    throw ModelError{String("part ") + holder.displayName() + ", triangle " + String(t) + ": vertex " +
                     String(corner.vertex) + " is outside the " + String(corner.owner->vertexCount()) +
                     " vertices of part " + corner.owner->displayName()};
}

// The triangle's first corner whose owner is not among the parts built (or that has no owner);
// null when every corner names a built part.
const S_Corner* cornerOutsideBuild(const S_Triangle& triangle) {
  for (const S_Corner& corner : triangle.corners)
    if (!corner.owner || corner.owner->buildStamp != g_buildStamp) return &corner;
  return nullptr;
}

// One line for the part's triangles that bridge to parts outside the build and were left out.
void logTrianglesLeftOut(const Art& holder, int count, const Art* outside) {
  String line = String("part ") + holder.displayName() + ": " + String(count) +
                (count == 1 ? " triangle" : " triangles") + " with a corner of ";
  line += outside ? String("part ") + outside->displayName() : String("no part");
  appendDebugLog(line + ", which is not among the parts built, left out of the mesh");
}

// The normals computed for the combined points, handed back part by part.
void handNormalsBack(const M_<Vec3<float>>& normals, M_<Art*>& parts) {
  // Needs the same list order as gatherParts and normal lists still at the size numberParts gave
  // them; a part resized in between would shift the normals of those after it.
  int next = 0;
  for (Art* part : parts)
    for (Vec3<float>& n : part->normal.value) n = normals.data[next++];
}

// Readies each part for a build and gives it its place in the combined vertex
// numbering, in list order; the totals of vertices and triangles.
struct BuildTotals {
  int vertices = 0;
  int triangles = 0;
};

BuildTotals numberParts(M_<Art*>& parts, unsigned stamp) {
  BuildTotals totals;
  for (Art* part : parts) {
    const int n = part->vertexCount();
    part->vertexTexCoords.resize(n);
    part->vertexColors.resize(n);
    part->normal.value.resize(n);
    // A running sum: parts with 4 and 6 vertices start at 0 and 4, for a total of 10.
    part->firstVertex = totals.vertices;
    // Keeps the count from before any split. orderVertexGroups later needs it to tell the part's
    // original vertices from the copies appended behind them.
    part->vertexEnd = n;
    part->vertexScratch.resize(n);
    // For splitVertices, -1 means that no effect entry has claimed the vertex yet.
    for (int& entry : part->vertexScratch) entry = -1;
    part->buildStamp = stamp;
    totals.vertices += n;
    // Counts triangles that may still be left out, so the total is an upper bound for sizing the
    // index list.
    totals.triangles += part->triangles.count;
  }
  return totals;
}

// The parts' points in world space and their triangles in the combined
// numbering, perTriangle entries each (a fourth entry is -1).
void gatherParts(M_<Art*>& parts, M_<Vec3<float>>& points, M_<int>& index, int perTriangle) {
  const unsigned stamp = ++g_buildStamp;
  // All parts are stamped and numbered before the first corner is looked at, because a triangle
  // may name a part further down the list.
  const BuildTotals totals = numberParts(parts, stamp);
  // Both lists get their full size before raw pointers into them are taken; growing them inside
  // the loop could leave those pointers dangling.
  index.resize(perTriangle * totals.triangles);
  points.resize(totals.vertices);
  Vec3<float>* point = points.data;
  int* entry = index.data;
  for (Art* part : parts) {
    const Matrix& world = part->worldMatrix;
    for (const Vec3<float>& p : part->coord.value) Matrix::transformPoint(*point++, world, p.x, p.y, p.z);
    int leftOut = 0;
    const Art* firstOutside = nullptr;
    for (int t = 0; t < part->triangles.count; ++t) {
      const S_Triangle& triangle = part->triangles.data[t];
      if (const S_Corner* outside = cornerOutsideBuild(triangle)) {
        // Only the first triangle left out supplies the name for the log line, and that name may
        // be null when its corner has no owner.
        if (leftOut++ == 0) firstOutside = outside->owner;
        continue;
      }
      for (const S_Corner& corner : triangle.corners) {
        checkCorner(*part, t, corner);
        *entry++ = corner.owner->firstVertex + corner.vertex;
      }
      if (perTriangle == 4) *entry++ = -1;
    }
    if (leftOut) logTrianglesLeftOut(*part, leftOut, firstOutside);
  }
  // Cuts off the room kept for triangles left out. With 10 triangles of which 2 are left out, a
  // face set shrinks from 40 entries to 32.
  index.resize(int(entry - index.data));
}

}  // namespace

// Answers for the latest build only, so finish the walks over one built index list before building
// from another list of parts.
bool isBuiltTriangle(const S_Triangle& triangle) {
  return !cornerOutsideBuild(triangle);
}

int builtTriangleCount(const Art& part) {
  int count = 0;
  for (const S_Triangle& triangle : part.triangles) count += isBuiltTriangle(triangle);
  return count;
}

// Gathers the parts first, then either leaves the normals to the parts or smooths the combined
// points and hands the result back. The node check comes before gatherParts, so a geometry without
// its nodes throws with the parts still unnumbered.
void buildFromParts(VertexGeometry& geometry, M_<Art*>& parts) {
  Coordinate* coordinate = coordinateOf(geometry);
  Normal* normal = normalOf(geometry);
  if (!coordinate || !normal)
    throw ModelError{String("a geometry built from parts needs a Coordinate and a Normal")};
  const IndexLists lists = indexListsOf(geometry);
  gatherParts(parts, coordinate->point.value, *lists.index, lists.perTriangle);

  const bool faceSet = lists.perTriangle == 4;
  // The first part's model decides for the whole list, so the parts should belong to one model.
  Quiltex* model = parts.count ? parts.data[0]->model : nullptr;
  if (faceSet && model && (model->buildNormals.value || model->surfaceNormals.value)) {
    // On this path the combined list is only brought to the number of points; no normals are
    // smoothed across parts or handed back.
    normal->vector.value.resize(coordinate->point.value.count);
    for (Art* part : parts)
      if (part->typeId() == ImmediatePart::classTypeId) part->computeOwnNormals();
    return;
  }
  // The points are in world space by now, so the normals handed back are too, unlike those from
  // computePartNormals.
  computeNormals(geometry);
  handNormalsBack(normal->vector.value, parts);
}

void buildFromParts(Mesh& mesh, M_<Art*>& parts) {
  // A mesh takes three entries a triangle with no -1 between them, and the model's normal settings
  // are not consulted: the normals are smoothed in each case.
  gatherParts(parts, mesh.coord.value, mesh.coordIndex.value, 3);
  mesh.computeNormals();
  handNormalsBack(mesh.normal.value, parts);
}

// ---------------------------------------------------------------------------
// [SECTION] Splitting and grouping for export
// ---------------------------------------------------------------------------

namespace {

// The effect's entries and the parts' per-vertex lists of the same kind.
template <class T>
struct EntryKind {
  M_<T>* values;
  // A pointer to member, so that one template can fill either the colours or the texture
  // coordinates of whichever part owns a corner.
  M_<T> Art::*perVertex;
};

// Deals the part's vertices to the groups of its coordGroup sizes in order;
// the vertices after the last group get the group number past the last.
void dealVertexGroups(Art& part) {
  const M_<int>& sizes = part.coordGroup.value;
  part.groupOrder.resize(part.vertexCount());
  int group = 0;
  int left = sizes.count ? sizes.data[0] : 0;
  for (int& entry : part.groupOrder) {
    // A loop rather than a single test, so groups of size 0 are stepped over. Sizes {2, 0, 1} and
    // 5 vertices give the group numbers 0, 0, 2, 3, 3.
    while (group < sizes.count && left <= 0) {
      ++group;
      left = group < sizes.count ? sizes.data[group] : 0;
    }
    entry = group;
    --left;
  }
  part.extraGroups.resize(0);
  part.splitSources.resize(0);
}

// Gives each vertex one effect entry. The first entry to reach a vertex takes it in place; a
// further entry gets a copy of the vertex at the end of the owner's lists. In a part with 4
// vertices, if vertex 2 is met with entries 7 and then 9, 7 keeps vertex 2 and 9 gets new vertex
// 4. The index entries written are local to the owner until renumberIntoGroupOrder runs.
template <class T>
void splitVertices(M_<Art*>& parts, const IndexLists& lists, EntryKind<T> kind) {
  M_<T>& values = *kind.values;
  // Maps an effect entry to the owner's vertex that shows it. The key is the entry number alone,
  // so an entry is expected to serve a single vertex of a single part.
  M_<int> remap;
  remap.resize(values.count);
  for (int& r : remap) r = -1;
  int* entry = lists.index->data;
  for (Art* part : parts) {
    for (int t = 0; t < part->triangles.count; ++t) {
      // A triangle that was left out has no place in the index list, so it must be skipped without
      // moving entry.
      if (!isBuiltTriangle(part->triangles.data[t])) continue;
      for (const S_Corner& corner : part->triangles.data[t].corners) {
        Art& owner = *corner.owner;
        const int v = corner.vertex;
        const int k = corner.effectIndex;
        if (k < 0 || k >= values.count)
          throw ModelError{String("part ") + part->displayName() + ", triangle " + String(t) + ": entry " +
                           String(k) + " is outside the " + String(values.count) + " entries of its effect"};
        if (remap.data[k] != -1) {
          *entry++ = remap.data[k];
          continue;
        }
        M_<T>& perVertex = owner.*kind.perVertex;
        if (owner.vertexScratch[unsigned(v)] == -1) {
          owner.vertexScratch.data[v] = k;
          perVertex[unsigned(v)] = values.data[k];
          remap.data[k] = v;
          *entry++ = v;
          continue;
        }
        // Taken before the point is appended, so it is the number the copy will have.
        const int copy = owner.vertexCount();
        remap.data[k] = copy;
        *entry++ = copy;
        perVertex.append(values.data[k]);
        owner.splitSources.append(v);
        owner.coord.value.append(owner.coord.value[unsigned(v)]);
        owner.normal.value.append(owner.normal.value[unsigned(v)]);
        // The copy joins the group of the vertex it came from. All the appends in this block
        // belong together, as the lists are read by the same copy number later.
        owner.extraGroups.append(owner.groupOrder[unsigned(v)]);
      }
      if (lists.perTriangle == 4) ++entry;
    }
  }
}

// The colour list of a ColorEffect or the texture-coordinate list of a
// TextureEffect, by their places in the types' field declarations.
Field* entryListOf(Effect* effect) {
  // The fields are found by position, so a change in the order of either effect's field
  // declarations must be carried over here.
  if (isColorEffect(effect)) return effect->field(21);
  if (isTextureEffect(effect)) return effect->field(22);
  return nullptr;
}

// The entries become places in the owners' group order, in combined numbering.
void renumberIntoGroupOrder(M_<Art*>& parts, const IndexLists& lists) {
  // Relies on vertexScratch now giving each vertex its place in the group order. If vertex 4 has
  // place 2 in a part that starts at 10, its entry becomes 12.
  int* entry = lists.index->data;
  for (Art* part : parts) {
    for (const S_Triangle& triangle : part->triangles) {
      if (!isBuiltTriangle(triangle)) continue;
      for (const S_Corner& corner : triangle.corners) {
        Art& owner = *corner.owner;
        *entry = owner.vertexScratch[unsigned(*entry)] + owner.firstVertex;
        ++entry;
      }
      if (lists.perTriangle == 4) ++entry;
    }
  }
}

}  // namespace

// The order is fixed: deal the vertices to groups, split, number the groups, renumber the index.
// Each step reads lists the one before it filled, and each finishes for all parts first, since
// corners may name vertices of other parts.
void splitAndGroup(VertexGeometry& geometry, Quiltex& model) {
  M_<Art*>& parts = model.flatParts;
  if (parts.count == 0) return;
  // The first part's effect stands for the whole model. With a mono-colour effect there are no
  // entries to split by, and the index keeps its built numbering.
  Effect* effect = parts.data[0]->effectiveEffect;
  if (isMonoColorEffect(effect)) return;
  const IndexLists lists = indexListsOf(geometry);
  int triangles = 0;
  for (Art* part : parts) triangles += builtTriangleCount(*part);
  // Compares lengths only. It also stops a list that has been shortened by compact since the
  // build.
  if (lists.index->count != lists.perTriangle * triangles)
    throw ModelError{String("the geometry was not built from the model's parts")};
  for (Art* part : parts) dealVertexGroups(*part);

  Field* entries = entryListOf(effect);
  // The type code is tested before the static_cast, which has no check of its own.
  if (entries && entries->typeCode() == MFColor)
    splitVertices(
        parts, lists,
        EntryKind<Color3f>{&static_cast<FD<Color3f, Multiple>*>(entries)->value, &Art::vertexColors});
  else if (entries && entries->typeCode() == MFVec2f)
    splitVertices(parts, lists,
                  EntryKind<Vec2<float>>{&static_cast<FD<Vec2<float>, Multiple>*>(entries)->value,
                                         &Art::vertexTexCoords});
  else
    throw ModelError{String("the parts' effect gives neither colours nor texture coordinates")};
  model.numberVertexGroups();
  renumberIntoGroupOrder(parts, lists);
}

void Quiltex::numberVertexGroups() {
  int total = 0;
  for (Art* part : flatParts) {
    // The counts now include split copies, so the starts move: if a first part with 4 vertices
    // gained one copy, the second starts at 5 instead of 4.
    part->firstVertex = total;
    total += part->vertexCount();
    part->orderVertexGroups();
  }
}

// Lists the vertices group by group, each group's copies after its original vertices. With
// groupSizes {2}, 4 recorded vertices and one copy in group 0, the order is 0, 1, 4, 2, 3, the
// sizes become {3, 2} and vertexScratch becomes {0, 1, 3, 4, 2}.
void Art::orderVertexGroups() {
  const int recorded = vertexEnd;
  M_<int> sizes = groupSizes;
  int grouped = 0;
  for (int size : groupSizes) grouped += size;
  if (grouped > recorded)
    throw ModelError{String("part ") + displayName() + ": its vertex groups hold more than its " +
                     String(recorded) + " vertices"};
  // Vertices in no group form a last group of their own. Its number agrees with the one from
  // dealVertexGroups as long as groupSizes and coordGroup hold equally many groups.
  sizes.append(recorded - grouped);

  // Each group's vertex numbers, counting across the groups, then the split copies.
  M_<M_<int>> members;
  members.resize(sizes.count);
  int next = 0;
  for (int j = 0; j < sizes.count; ++j)
    for (int i = 0; i < sizes.data[j]; ++i) members.data[j].append(next++);
  for (int k = 0; k < extraGroups.count; ++k) {
    const int group = extraGroups.data[k];
    if (group < 0 || group >= sizes.count)
      throw ModelError{String("part ") + displayName() + ": split copy " + String(k) + " names group " +
                       String(group) + " of " + String(sizes.count)};
    members.data[group].append(recorded + k);
    ++sizes.data[group];
  }

  // From here extraGroups holds the size of each group, no longer the group of each copy. A second
  // call therefore needs dealVertexGroups and the split to run again first.
  extraGroups = sizes;
  groupOrder.resize(0);
  for (const M_<int>& group : members) groupOrder.appendArray(group);
  if (groupOrder.count != vertexCount())
    throw ModelError{String("part ") + displayName() + ": " + String(groupOrder.count) +
                     " vertices in groups, but the part has " + String(vertexCount())};
  // Turns vertexScratch from claimed effect entries into the inverse of groupOrder: from vertex
  // number to place.
  vertexScratch.resize(groupOrder.count);
  for (int i = 0; i < groupOrder.count; ++i) vertexScratch.data[groupOrder.data[i]] = i;
}

// ---------------------------------------------------------------------------
// [SECTION] Segmenting and compacting
// ---------------------------------------------------------------------------

namespace {

// The cached shape of the effect, made (and bound to the shared geometry's
// colours or texture coordinates) the first time a part names the effect.
VertexGeometry& geometryOfEffectShape(Effect& effect, VertexGeometry& shared, M_<Ptr<Node>>& shapes,
                                      bool generateNormals) {
  if (!effect.exportShape) {
    Ptr<Shape> shape = new Shape();
    Ptr<VertexGeometry> geometry;
    if (dynamic_cast<IndexedFaceSet*>(&shared)) {
      auto* faces = new IndexedFaceSet();
      if (!generateNormals) faces->creaseAngle.value = 3.14f;
      geometry = faces;
    } else {
      geometry = new IndexedTriangleSet();
    }
    // Both geometries hold the same coordinate and normal nodes, so index runs can move to the new
    // one without renumbering.
    geometry->coord.value = shared.coord.value;
    geometry->normal.value = shared.normal.value;
    shape->geometry.value = geometry.get();
    shapes.append(shape.get());
    effect.prepareExportShape(*shape);
    effect.bindExportGeometry(*geometry, shared);
    effect.exportShape = shape.get();
  }
  auto* geometry =
      dynamic_cast<VertexGeometry*>(static_cast<Shape&>(*effect.exportShape).geometry.value.get());
  if (!geometry) throw ModelError{String("an effect's export shape has no geometry")};
  return *geometry;
}

void appendRange(M_<int>& to, const M_<int>& from, int start, int n) {
  // Checked before anything is appended, so a run that is too long leaves the target list
  // unchanged.
  if (start + n > from.count) throw ModelError{String("an index run lies past the end of the index list")};
  for (int i = start; i < start + n; ++i) to.append(from.data[i]);
}

}  // namespace

// Walks the part tree depth first, each part before its children, while offset moves along the
// index list. The parts must have been built in that same order, or runs would be taken from the
// wrong part.
void segmentPart(VertexGeometry& geometry, Art& part, M_<Ptr<Node>>& shapes, int& offset,
                 Effect* effectInForce, bool generateNormals) {
  // Returns without moving offset and without visiting the children, so the index list must hold
  // no triangles for this part or those below it.
  if (!part.show && part.userParts.count == 1) return;
  Effect* own = asEffect(part.effect.value);
  if (own) effectInForce = own;
  VertexGeometry* target = &geometry;
  // An own effect makes its shape on demand. An inherited one is used only if its shape exists
  // already; otherwise the triangles stay in the shared geometry.
  if (own)
    target = &geometryOfEffectShape(*own, geometry, shapes, generateNormals);
  else if (effectInForce && effectInForce->exportShape)
    target =
        dynamic_cast<VertexGeometry*>(static_cast<Shape&>(*effectInForce->exportShape).geometry.value.get());
  if (!target) target = &geometry;

  const IndexLists from = indexListsOf(geometry);
  const int n = builtTriangleCount(part) * from.perTriangle;
  if (target != &geometry) {
    const IndexLists to = indexListsOf(*target);
    appendRange(*to.index, *from.index, offset, n);
    if (from.colorIndex && from.colorIndex->count) appendRange(*to.colorIndex, *from.colorIndex, offset, n);
    if (from.texCoordIndex && from.texCoordIndex->count)
      appendRange(*to.texCoordIndex, *from.texCoordIndex, offset, n);
    // Written last, because it overwrites the first index of the run just copied. Three face-set
    // triangles leave -12. With n at 0 the write would hit the next part's first index, hence the
    // test.
    if (n > 0) from.index->data[offset] = -n;
  }
  offset += n;
  // The effect is passed by value, so an effect set by one child does not reach its siblings.
  part.forEachChild(
      [&](Art& child) { segmentPart(geometry, child, shapes, offset, effectInForce, generateNormals); });
}

Ptr<VertexGeometry> geometryOfTriangleRun(VertexGeometry& shared, int first, int count) {
  Ptr<VertexGeometry> run;
  if (dynamic_cast<IndexedFaceSet*>(&shared))
    run = new IndexedFaceSet();
  else
    run = new IndexedTriangleSet();
  // Both nodes are of the same class, so equal field numbers mean the same field. This copies the
  // full index lists as well, which is why they are emptied below before the run is appended.
  for (int i = 0; i < shared.fieldCount(); ++i) copyFieldValue(*shared.field(i), *run->field(i));
  const IndexLists from = indexListsOf(shared);
  const IndexLists to = indexListsOf(*run);
  // Triangles become entries: first 2 and count 3 in a face set mean 12 entries from entry 8 on.
  const int start = first * from.perTriangle;
  const int n = count * from.perTriangle;
  to.index->resize(0);
  appendRange(*to.index, *from.index, start, n);
  if (from.colorIndex && from.colorIndex->count) {
    to.colorIndex->resize(0);
    appendRange(*to.colorIndex, *from.colorIndex, start, n);
  }
  if (from.texCoordIndex && from.texCoordIndex->count) {
    to.texCoordIndex->resize(0);
    appendRange(*to.texCoordIndex, *from.texCoordIndex, start, n);
  }
  return run;
}

// Closes the gaps in place, which works because write never gets ahead of read. In a face set, -8
// followed by seven old entries and then 4, 5, 6, -1 ends as 4, 5, 6, -1.
void compact(VertexGeometry& geometry) {
  const IndexLists lists = indexListsOf(geometry);
  M_<int>& index = *lists.index;
  const bool withColours = lists.colorIndex && lists.colorIndex->count;
  const bool withTexCoords = lists.texCoordIndex && lists.texCoordIndex->count;
  const int per = lists.perTriangle;
  int write = 0;
  int read = 0;
  while (read < index.count) {
    // The wider type lets even the lowest int be negated and subtracted without overflow.
    const long long value = index.data[read];
    // Looked at only where a triangle would start. A face set's closing -1 is consumed with its
    // triangle in the copy loop, so it is not mistaken for a skip.
    if (value < 0) {
      if (read - value > index.count)
        throw ModelError{String("a skip entry runs past the end of the index list")};
      read += int(-value);
      continue;
    }
    if (read + per > index.count) throw ModelError{String("the index list ends inside a triangle")};
    for (int k = 0; k < per; ++k, ++read, ++write) {
      index.data[write] = index.data[read];
      if (withColours) (*lists.colorIndex)[unsigned(write)] = (*lists.colorIndex)[unsigned(read)];
      if (withTexCoords) (*lists.texCoordIndex)[unsigned(write)] = (*lists.texCoordIndex)[unsigned(read)];
    }
  }
  const int skipped = index.count - write;
  index.resize(write);
  // The skip entry stands in the coordinate index alone; the parallel lists lose the same
  // positions and so the same number of entries.
  if (withColours) lists.colorIndex->resize(lists.colorIndex->count - skipped);
  if (withTexCoords) lists.texCoordIndex->resize(lists.texCoordIndex->count - skipped);
}

// ---------------------------------------------------------------------------
// [SECTION] One vertex per colour or texture-coordinate index
// ---------------------------------------------------------------------------

namespace {

// Changes only the entry index and the entries; the coordinate index stays. If vertices 5, 6 and 7
// all use entry 0 of a one-entry list, 5 keeps it, 6 gets copy 1 and 7 gets copy 2.
template <class T>
void splitEntriesPerVertex(const M_<int>& coordIndex, M_<int>& entryIndex, M_<T>& entries) {
  if (entryIndex.count != coordIndex.count)
    throw ModelError{String("the index list does not run parallel to the coordinate indices")};
  struct Copy {
    int source;
    int vertex;
    int copy;
  };
  // The vertex that owns each entry, or -1. It grows along with entries, so it also serves as the
  // bound for the index check.
  M_<int> claimedBy;
  claimedBy.resize(entries.count);
  for (int& vertex : claimedBy) vertex = -1;
  M_<Copy> copies;
  for (int i = 0; i < coordIndex.count; ++i) {
    const int vertex = coordIndex.data[i];
    if (vertex < 0) continue;
    const int k = entryIndex.data[i];
    if (k < 0 || k >= claimedBy.count)
      throw ModelError{String("index ") + String(k) + " is outside the " + String(claimedBy.count) +
                       " entries"};
    if (claimedBy.data[k] == -1) claimedBy.data[k] = vertex;
    if (claimedBy.data[k] == vertex) continue;
    int target = -1;
    // At most one record can match, since a copy is made only when this search finds none.
    for (const Copy& copy : copies)
      if (copy.source == k && copy.vertex == vertex) target = copy.copy;
    if (target < 0) {
      target = entries.count;
      entries.append(entries.data[k]);
      claimedBy.append(vertex);
      copies.append({k, vertex, target});
    }
    entryIndex.data[i] = target;
  }
}

}  // namespace

void splitColorsPerVertex(IndexedFaceSet& faces) {
  auto* colours = dynamic_cast<Color*>(faces.color.value.get());
  // What is thrown is a pointer to the face set, so a handler for ModelError does not catch it.
  if (!colours) throw static_cast<Node*>(&faces);
  splitEntriesPerVertex(faces.coordIndex.value, faces.colorIndex.value, colours->color.value);
}

void splitTexCoordsPerVertex(IndexedFaceSet& faces) {
  auto* texCoords = dynamic_cast<TextureCoordinate*>(faces.texCoord.value.get());
  if (!texCoords) throw static_cast<Node*>(&faces);
  splitEntriesPerVertex(faces.coordIndex.value, faces.texCoordIndex.value, texCoords->point.value);
}

bool isUniformColor(const M_<Color3f>& colours) {
  // An empty list never enters the loop, so the first colour is not read when there is none.
  for (const Color3f& colour : colours)
    if (!(colour == colours.data[0])) return false;
  return true;
}
