#pragma once

// FuseSurface: joins the points sampled on a patch to another surface.

#include "core/array.h"
#include "core/field.h"
#include "core/on_set_field.h"
#include "core/values.h"
#include "nodes/list_element_operations.h"
#include "nodes/node_class.h"
#include "nodes/visual_aid.h"
#include "nurbs/patch_evaluation.h"

class Node;
class NurbsPatch;

// The node held by a patch's fuseSurface field, when it is a FuseSurface.
bool isFuseSurface(const Node* node);
// Called by a patch that moulds points onto itself, before it does: the FuseSurface attached to it
// (its own fuseSurface, or the one that builds the patch's Stem for a Stem-mode fuse) keeps the
// points' heights and, when it evolves, their unmoulded (u, v).
void snapFuseSurfaceUV(Node& fuseSurface, const M_<Vec3<float>>& list);
void storeFuseUnitHeights(Node& fuseSurface, const M_<Vec3<float>>& list);
// The patch mode: the points the patch sampled or moulded are pulled onto the FuseSurface's surface.
void fuseSurfacePoints(NurbsPatch& patch, M_<Vec3<float>>& list, Node& fuseSurface);
// The FuseSurface that a Stem-mode fuse attaches to the patch it rebuilds (none otherwise): it keeps
// the heights and positions of that patch's moulding.
Node* attachedFuseSurface(const NurbsPatch& patch);
// While it lives, the FuseSurface is the one attached to the patch.
class ScopedFuseAttachment {
 public:
  ScopedFuseAttachment(const NurbsPatch& patch, Node& fuseSurface);
  ~ScopedFuseAttachment();
  ScopedFuseAttachment(const ScopedFuseAttachment&) = delete;
  ScopedFuseAttachment& operator=(const ScopedFuseAttachment&) = delete;

 private:
  const NurbsPatch* previousPatch_;
  Node* previousNode_;
};

// A 2-D poly-map point to the patch's (u, v): as it is, or through a pole's disc.
enum class PoleMap { none, north, south };

// FuseSurface: joins the tessellated mesh of one surface to another. It keeps one 2-D poly-map point
// per fused vertex (baseCoord); every fuse moves each point one search step towards the place on the
// other surface nearest its vertex and pulls the vertex onto that surface, the less the higher the
// vertex stands above the seam (heights, up to vSpan). It sits in a patch's fuseSurface field (the
// patch mode: the patch's moulded points are pulled onto `patch`) or in a Stem's fuse list (the Stem
// mode, model/stem_fuse.cpp: the mesh of `patch`'s first Stem is pulled onto the Stem's patch).
class FuseSurface : public NodeClass<FuseSurface, Node, NodeTypeId::FuseSurface, 22, 2>,
                    public VisualAid,
                    public ListElementOperations {
 public:
  FuseSurface();

  // The length arrows of baseCoord add or remove one group of qty points: up repeats the last group
  // (with qty 0 only numOf grows), down drops it (qty 0 keeps the points and lowers numOf; the last
  // group empties the list and resets numOf to 1 and qty to 0). An empty list changes nothing; qty
  // above the list's length throws the list.
  bool changeGroupLength(int firstField, int part) override;

  // qty: one up appends a copy of the last point ((0.5, 0.5) on an empty list), other values resize
  // the list; ignored unless numOf is 1 (and -1 while qty is 0).
  void setQty(const int& q);
  // numOf: one up repeats the last group, one down drops it (the last group empties the list and
  // resets numOf and qty), other values resize to qty per group; ignored while qty is below 1.
  void setNumOf(const int& n);
  // spread: a request for the next fuse, stored TRUE whatever the value.
  void setSpread(const bool&);
  // The poly-map drawings of the aid are exclusive, here and among the FuseSurfaces of the tree.
  void setPolyMapAid(const bool& on);
  void setPolyMapAidMirror(const bool& on);

  FD<Vec2<float>, Multiple> baseCoord;
  FD<float, Single> diff;
  FD<float, Single> sumDiff;
  FD<float, Single> averageDiff;
  FD<float, Single> vSpan{0.5f};
  OnSet<FuseSurface, int, Single, &FuseSurface::setNumOf> numOf{this, 1};
  OnSet<FuseSurface, int, Single, &FuseSurface::setQty> qty{this, 0};
  FD<Rotation, Single> orientation;
  FD<bool, Single> bond{true};
  // The declared step: the writers leave out a value equal to it, so a node must start with it to
  // read back as written.
  FD<float, Single> coordChange{0.01f};
  OnSet<FuseSurface, bool, Single, &FuseSurface::setSpread> spread{this, false};
  FD<int, Single> spreadRes{100};
  OnSet<FuseSurface, bool, Single, &FuseSurface::setPolyMapAid> polyMapAid{this, false};
  OnSet<FuseSurface, bool, Single, &FuseSurface::setPolyMapAidMirror> polyMapAidMirror{this, false};
  FD<int, Multiple> srcMatch;
  FD<int, Multiple> dstMatch;
  FD<bool, Single> in;
  FD<float, Single> range{0.001f};
  FD<bool, Single> snap;
  FD<bool, Single> evolve;
  FD<float, Single> pointChange{0.001f};
  FD<Ptr<Node>, Single> patch;

  // Working state: one height and one unmoulded (u, v) per fused vertex, and the source of the last
  // Stem-mode fuse (not held: used within that fuse's spread; a patch-mode fuse forgets it).
  M_<float> heights;
  M_<Vec3<float>> positions;
  NurbsPatch* sourcePatch = nullptr;
  Node* sourceStem = nullptr;
  // Set while the node fuses, so that a fuse reached again through the surfaces it rebuilds stops.
  bool fusing = false;

  // The heights of the first min(baseCoord, points) points: each y in (0, 1] is kept.
  void storeUnitHeights(const M_<Vec3<float>>& points);
  // One search step of vertex e's poly-map point on the surface, then (with pull) the vertex pulled
  // towards the surface by its height.
  void pullStep(int e, PatchPointEvaluator& surface, M_<Vec3<float>>& points, PoleMap map, bool pull);
  // The patch mode: the points of patch s pulled onto `patch` (a NurbsPatch or a Stem's surface).
  void fuseOntoPatch(NurbsPatch& s, M_<Vec3<float>>& points);
  // srcMatch and dstMatch: the pairs (source vertex j, baseCoord i) closer than range in x and y,
  // against the Stem's first source (an ImmediatePart) or, without sources, its coord list.
  void buildMatches(Node& stem);
  // With snap: every matched source vertex (or coord entry) takes its baseCoord point.
  void writeMatchesBack(Node& stem);
  // One pass of the evolve search: each odd control point of t's first row tries the offset and
  // keeps it when the summed distance of the first qty points to their positions falls below best.
  void tryControlPointMoves(NurbsPatch& t, const Vec3<float>& offset, const M_<Vec3<float>>& points, float& best);
  // The six passes of the evolve search on t, then sumDiff, averageDiff and t regenerated.
  void evolveControlPoints(NurbsPatch& t, const M_<Vec3<float>>& points, float best);
  // baseCoord recomputed from the vertices: each takes the grid (u, v) of the source patch nearest
  // its vertex.
  void spreadBaseCoords(const M_<Vec3<float>>& vertices, PoleMap map);
  // The selected row's handles follow when they show this node.
  void refreshShownAid();
};

// For every i of target below the count of uv, from the last: the (a / r, b / r), a and b in
// 0 .. r - 1, at which the patch lies strictly nearest target[i] (first found on ties; the best
// starts at the origin). r is held to 1 .. 1000.
void nearestGridUV(NurbsPatch& patch, int r, const M_<Vec3<float>>& target, M_<Vec2<float>>& uv);

// The pole map a Stem asks for through its northPole and southPole (north first).
PoleMap poleMapOf(Node& stem);
Vec2<float> throughPoleMap(PoleMap map, Vec2<float> point);
