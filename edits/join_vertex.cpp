// Vertex joins: JoinVertex makes the triangles that used vertices of a source part use given vertices
// of a part instead (or only moves the vertices onto each other), finding the pairs by coordinates
// while its in field is TRUE; JoinCloseVertex joins the vertices that lie close in world space.

#include <set>
#include <vector>

#include "core/editor_state.h"
#include "edits/close_points.h"
#include "edits/mesh_edits.h"
#include "edits/part_corners.h"
#include "model/art.h"
#include "model/quiltex.h"

JoinEditState g_joinEdit;
EDITOR_STATE(g_joinEdit)

namespace {

using Pairs = std::vector<std::pair<int, int>>;

String joinText(const Art& part) {
  return String("join into part ") + part.displayName();
}

// The points of the part, in its own coordinates or through its world matrix.
M_<Vec3<float>> pointsOf(Art& part, bool inWorld) {
  M_<Vec3<float>> points = part.coord.value;
  if (inWorld) Matrix::transformPoints(part.worldMatrix, points);
  return points;
}

// Every pair (j, i), j a point of from and i one of to with another index, within range; by j, then i.
Pairs allClosePairs(const M_<Vec3<float>>& from, const M_<Vec3<float>>& to, float range) {
  const ClosePoints grid(to, range);
  Pairs pairs;
  std::vector<int> near;
  for (int j = 0; j < from.count; ++j) {
    grid.near(from.data[j], near);
    for (int i : near)
      if (i != j) pairs.emplace_back(j, i);
  }
  return pairs;
}

// Drops pairs until no vertex is both a source and a destination: taking pairs from the last, every
// pair whose destination is the taken pair's source goes.
void thinPairs(Pairs& pairs) {
  for (int taken = int(pairs.size()) - 1; taken >= 0; --taken) {
    const int source = pairs[size_t(taken)].first;
    for (int p = int(pairs.size()) - 1; p >= 0; --p) {
      if (pairs[size_t(p)].second != source) continue;
      pairs.erase(pairs.begin() + p);
      if (p < taken) --taken;
    }
    if (taken >= int(pairs.size())) taken = int(pairs.size());
  }
}

// The pairs as corner indices (sources counted from from's first corner, destinations from to's); a
// pair with a vertex that no corner uses is dropped.
void storeAsCorners(const Pairs& pairs, Art& from, Art& to, M_<int>& sources, M_<int>& destinations) {
  VertexCorners fromCorners, toCorners;
  findCornersOfVertices(from, fromCorners);
  findCornersOfVertices(to, toCorners);
  sources.resize(0);
  destinations.resize(0);
  for (const auto& [s, d] : pairs) {
    if (!fromCorners.found[size_t(s)] || !toCorners.found[size_t(d)]) continue;
    sources.append(fromCorners.corner[size_t(s)]);
    destinations.append(toCorners.corner[size_t(d)]);
  }
}

// One resolved pair: the source vertex and the destination vertex.
struct VertexPair {
  int source;
  int destination;
};

void checkInside(const Art& part, int vertex, M_<Vec3<float>>& list) {
  if (vertex < 0 || vertex >= part.vertexCount()) throw &list;
}

}  // namespace

JoinVertex::JoinVertex() {
  setFields(&move, &srcColor, &dstColor, &srcCoord, &dstCoord, &in, &range, &source, &part, &setup);
}

bool JoinVertex::usesPart(Art* target, M_<Art*>&) {
  return target && (source.value.get() == target || part.value.get() == target);
}

void JoinVertex::matchWithinPart(Art& target) {
  const M_<Vec3<float>>& points = target.coord.value;
  Pairs pairs = allClosePairs(points, points, range.value);
  thinPairs(pairs);
  storeAsCorners(pairs, target, target, srcCoord.value, dstCoord.value);
}

void JoinVertex::matchAcrossParts(Art& from, Art& target, bool inWorld, float within) {
  const M_<Vec3<float>> fromPoints = pointsOf(from, inWorld);
  const M_<Vec3<float>> targetPoints = pointsOf(target, inWorld);
  const ClosePoints grid(targetPoints, within);
  Pairs pairs;
  std::vector<int> near;
  for (int j = 0; j < fromPoints.count; ++j) {
    grid.near(fromPoints.data[j], near);
    if (!near.empty()) pairs.emplace_back(j, near.front());  // the lowest part vertex
  }
  storeAsCorners(pairs, from, target, srcCoord.value, dstCoord.value);
}

namespace {

// The pairs of the node's corner lists as vertices, checked: each inside its part, and within one
// part no destination that is also joined away.
std::vector<VertexPair> resolvePairs(M_<int>& sources, M_<int>& destinations, Art& from, Art& target) {
  std::vector<VertexPair> pairs(size_t(sources.count));
  for (int i = 0; i < sources.count; ++i) {
    pairs[size_t(i)].source = from.resolveCornerVertex(sources.data[i]);
    checkInside(from, pairs[size_t(i)].source, from.coord.value);
    pairs[size_t(i)].destination = target.resolveCornerVertex(destinations[unsigned(i)]);
    checkInside(target, pairs[size_t(i)].destination, target.coord.value);
  }
  if (&from != &target) return pairs;
  std::set<int> joined;
  for (const VertexPair& pair : pairs) joined.insert(pair.source);
  for (const VertexPair& pair : pairs)
    if (joined.count(pair.destination))
      throw ModelError{joinText(target) + ": vertex " + String(pair.destination) +
                       " is both joined away and joined into"};
  return pairs;
}

// A table over the part's vertices, -1 everywhere.
M_<int>& clearedTable(Art& part) {
  M_<int>& table = part.vertexScratch;
  table.resize(part.vertexCount());
  for (int& entry : table) entry = -1;
  return table;
}

// Every corner of the part's users on a vertex with a table entry: rewrite(corner, entry).
template <class Rewrite>
void rewriteUserCorners(Art& part, const M_<int>& table, Rewrite rewrite) {
  for (int u = part.userParts.count - 1; u >= 0; --u) {
    Art& user = *part.userParts.data[u];
    for (int k = user.triangles.count * 3 - 1; k >= 0; --k) {
      S_Corner& corner = user.triangles.data[k / 3].corners[k % 3];
      if (corner.owner != &part) continue;
      const int entry = table[unsigned(corner.vertex)];
      if (entry != -1) rewrite(corner, entry);
    }
  }
}

// The source's corners on joined vertices go to the destination, the effect index given by effect.
template <class Effect>
void moveSourceCorners(Art& from, Art& target, const std::vector<VertexPair>& pairs, Effect effect) {
  M_<int>& table = clearedTable(from);
  for (const VertexPair& pair : pairs) table.data[pair.source] = pair.destination;
  rewriteUserCorners(from, table, [&](S_Corner& corner, int destination) {
    corner.effectIndex = effect(corner);
    corner.owner = &target;
    corner.vertex = destination;
  });
}

template <class T>
void compactList(M_<T>& list, const M_<int>& marks) {
  int kept = 0;
  for (int v = 0; v < list.count; ++v)
    if (v >= marks.count || marks.data[v] == 0) list.data[kept++] = list.data[v];
  list.resize(kept);
}

// Removes the joined source vertices: table[v] becomes v's new index.
void compactJoinedVertices(Art& from, const std::vector<VertexPair>& pairs, bool patchForm) {
  M_<int>& marks = from.vertexScratch;
  marks.resize(from.vertexCount());
  for (int& mark : marks) mark = 0;
  for (const VertexPair& pair : pairs) marks.data[pair.source] = 1;
  compactList(from.coord.value, marks);
  compactList(from.normal.value, marks);
  compactList(from.meshedPatches, marks);
  if (patchForm) {
    compactList(from.uvCoord.value, marks);
    compactList(from.vertexPatches, marks);
  }
  int removed = 0;
  for (int v = 0; v < marks.count; ++v) {
    const bool joined = marks.data[v] != 0;
    marks.data[v] = v - removed;
    if (joined) ++removed;
  }
}

// After the corners moved: the joined source vertices go, the source's corners are renumbered and
// the triangles re-homed by the ownership rule.
void finishJoin(Art& from, const std::vector<VertexPair>& pairs) {
  compactJoinedVertices(from, pairs, from.model && from.model->bnspe.value);
  from.renumberUserCorners(from.vertexScratch);
  from.rehomeUserTriangles();
}

}  // namespace

void JoinVertex::doBuild() {
  Art* target = asPart(part.value.get());
  if (!target) return;
  const bool bnspe = target->model && target->model->bnspe.value;
  if (!g_joinEdits && !bnspe) return;
  Art* from = asPart(source.value.get());
  if (!from) from = target;
  if (in.value) {
    srcCoord.value.resize(0);
    dstCoord.value.resize(0);
    if (from == target)
      matchWithinPart(*target);
    else
      matchAcrossParts(*from, *target, false, range.value);
  }
  if (srcCoord.value.count == 0 || dstCoord.value.count == 0) return;
  if (move.value) return moveOntoDestinations(*from, *target);
  const Quiltex* model = target->model;
  if (model && (model->buildNormals.value || model->surfaceNormals.value))
    return joinKeepingNormals(*from, *target);
  joinPairs(*from, *target);
}

void JoinVertex::moveOntoDestinations(Art& from, Art& target) {
  const bool bnspe = target.model && target.model->bnspe.value;
  const std::vector<VertexPair> pairs = resolvePairs(srcCoord.value, dstCoord.value, from, target);
  for (int i = int(pairs.size()) - 1; i >= 0; --i) {
    const VertexPair& pair = pairs[size_t(i)];
    if (bnspe)
      from.uvCoord.value[unsigned(pair.source)] = target.uvCoord.value[unsigned(pair.destination)];
    else
      from.coord.value.data[pair.source] = target.coord.value.data[pair.destination];
  }
}

void JoinVertex::joinKeepingNormals(Art& from, Art& target) {
  const std::vector<VertexPair> pairs = resolvePairs(srcCoord.value, dstCoord.value, from, target);
  for (int i = int(pairs.size()) - 1; i >= 0; --i) {
    const VertexPair& pair = pairs[size_t(i)];
    from.coord.value.data[pair.source] = target.coord.value.data[pair.destination];
    Vec3<float>& a = from.normal.value[unsigned(pair.source)];
    Vec3<float>& b = target.normal.value[unsigned(pair.destination)];
    Vec3<float> sum{a.x + b.x, a.y + b.y, a.z + b.z};
    Vec3<float>::normalize(sum, sum);
    a = sum;
    b = sum;
  }
}

void JoinVertex::joinWithDestColors(Art& from, Art& target) {
  const std::vector<VertexPair> pairs = resolvePairs(srcCoord.value, dstCoord.value, from, target);
  std::vector<int> effects(size_t(from.vertexCount()), -1);
  for (int i = 0; i < int(pairs.size()); ++i)
    effects[size_t(pairs[size_t(i)].source)] = target.resolveCornerEffect(dstCoord.value.data[i]);
  moveSourceCorners(from, target, pairs,
                    [&](const S_Corner& corner) { return effects[size_t(corner.vertex)]; });
  finishJoin(from, pairs);
}

void JoinVertex::joinKeepingColors(Art& from, Art& target) {
  const std::vector<VertexPair> pairs = resolvePairs(srcCoord.value, dstCoord.value, from, target);
  moveSourceCorners(from, target, pairs, [](const S_Corner& corner) { return corner.effectIndex; });
  finishJoin(from, pairs);
}

void JoinVertex::joinWithSourceColors(Art& from, Art& target) {
  const std::vector<VertexPair> pairs = resolvePairs(srcCoord.value, dstCoord.value, from, target);
  M_<int>& effects = clearedTable(target);
  for (int i = 0; i < int(pairs.size()); ++i)
    effects.data[pairs[size_t(i)].destination] = from.resolveCornerEffect(srcCoord.value.data[i]);
  rewriteUserCorners(target, effects, [](S_Corner& corner, int effect) { corner.effectIndex = effect; });
  moveSourceCorners(from, target, pairs, [](const S_Corner& corner) { return corner.effectIndex; });
  finishJoin(from, pairs);
}

void JoinVertex::joinPairs(Art& from, Art& target) {
  if (!srcColor.value)
    joinWithDestColors(from, target);
  else if (dstColor.value)
    joinKeepingColors(from, target);
  else
    joinWithSourceColors(from, target);
}

void JoinVertex::joinCorners(Art& from, Art& target, int sourceCorner, int destinationCorner) {
  Ptr<JoinVertex> join = new JoinVertex();
  join->source.value = &from;
  join->part.value = &target;
  join->srcCoord.value.append(sourceCorner);
  join->dstCoord.value.append(destinationCorner);
  join->doBuild();
}

// ---------------------------------------------------------------------------
// JoinCloseVertex

JoinCloseVertex::JoinCloseVertex() {
  setFields(&srcColor, &dstColor, &joinRange, &source, &part, &setup);
}

bool JoinCloseVertex::usesPart(Art* target, M_<Art*>& relatedParts) {
  return collectPartListIfUsesPart(target, source.value, relatedParts) ||
         collectPartListIfUsesPart(target, part.value, relatedParts);
}

namespace {

// The worker's part references are let go after every run.
struct ReleaseJoinParts {
  JoinVertex& join;
  ~ReleaseJoinParts() {
    join.source.value.release();
    join.part.value.release();
  }
};

}  // namespace

void JoinCloseVertex::joinCloseVerticesWithin(Art& target, Art& other, float range, bool srcColor,
                                              bool dstColor) {
  Ptr<JoinVertex> join = new JoinVertex();
  join->source.value = &other;
  join->part.value = &target;
  join->srcColor.value = srcColor;
  join->dstColor.value = dstColor;
  Pairs pairs = allClosePairs(pointsOf(other, true), pointsOf(target, true), range);
  thinPairs(pairs);
  storeAsCorners(pairs, other, target, join->srcCoord.value, join->dstCoord.value);
  join->doBuild();
}

void JoinCloseVertex::doBuild() {
  Ptr<JoinVertex>& worker = g_joinEdit.closeVertexWorker;
  if (part.value.count == 0) return;
  if (!worker) worker = new JoinVertex();
  worker->srcColor.value = srcColor.value;
  worker->dstColor.value = dstColor.value;
  Art* first = asPart(part.value.data[0].get());
  if (first && first->model) first->model->updateInverseWorldMatrices(Matrix{});
  for (int a = 0; a < part.value.count; ++a) {
    Art* target = asPart(part.value.data[a].get());
    if (!target) continue;
    Art* from = a < source.value.count ? asPart(source.value.data[a].get()) : nullptr;
    if (!from || from == target) {
      joinCloseVerticesWithin(*target, *target, joinRange.value, srcColor.value, dstColor.value);
      continue;
    }
    const ReleaseJoinParts release{*worker};
    worker->srcCoord.value.resize(0);
    worker->dstCoord.value.resize(0);
    worker->part.value = target;
    worker->source.value = from;
    worker->matchAcrossParts(*from, *target, true, joinRange.value);
    worker->doBuild();
  }
}
