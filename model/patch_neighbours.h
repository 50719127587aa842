#pragma once

// The patch across each edge of a patch, found through the model's control-cage table, and the
// conversion of a place on the edge into (u, v) on that patch. Along an edge the control points are
// taken as a quadratic Bezier spline: segment d owns the points 2d, 2d + 1 and 2d + 2 along it, and
// its middle point 2d + 1 is the one looked up in the cage. A missing neighbour, or a twin that does
// not lie on its own patch's border, is an ordinary false; the caller keeps the vertex as it is.

#include "core/array.h"
#include "core/values.h"

class Art;
class NurbsPatch;
class Quiltex;

// The four edges of a patch, in the order they are always tried: u-min is column 0, u-max column
// nU - 1, v-min row 0, v-max row nV - 1.
enum class PatchEdge { uMin, uMax, vMin, vMax };
inline constexpr PatchEdge kPatchEdges[] = {PatchEdge::uMin, PatchEdge::uMax, PatchEdge::vMin,
                                            PatchEdge::vMax};

// A place lies on an edge when its u (or v) is below kNearEdgeLow (the min edge) or above
// kNearEdgeHigh (the max edge).
inline constexpr float kNearEdgeLow = 0.0001f;
inline constexpr float kNearEdgeHigh = 0.9999f;
bool liesOnEdge(PatchEdge edge, Vec2<float> uv);

// The patch across an edge and the (u, v) on it that matches a place on the edge.
struct AcrossEdge {
  NurbsPatch* patch = nullptr;
  Vec2<float> uv;
};

// The middle control point of the edge segment that holds the place, with the place's parameter t
// within the segment (0 at the segment's start joint, 1 at its end). False for an edge of fewer
// than three points, which has no segment.
struct EdgeSegmentPoint {
  int index = -1;
  float t = 0;
  int step = 1;  // the index step to the next point along the edge
};
bool edgeSegmentPoint(NurbsPatch& patch, PatchEdge edge, Vec2<float> uv, EdgeSegmentPoint& out);

// Twin searches over the whole cage table: face groups in table order, inside each its edge slots
// in order and then its centre slot, every slot walked last entry first.
// The first slot holding (patch, index) that also holds a point of another patch: that point.
bool findTwinInOtherPatch(Quiltex& model, NurbsPatch* patch, int index, NurbsPatch*& outPatch, int& outIndex);
// The first edge slot holding (patch, index) that holds any other point (another patch, or the same
// patch with another index, as a closed seam does): that point.
bool findTwinOnCageEdge(Quiltex& model, NurbsPatch* patch, int index, NurbsPatch*& outPatch, int& outIndex);
// Whether some slot (edge or centre; centre only for the second) holds (patch, index) and a point
// of other.
bool groupOfPointHasPatch(Quiltex& model, NurbsPatch* patch, int index, NurbsPatch* other);
bool centreGroupHasPatch(Quiltex& model, NurbsPatch* patch, int index, NurbsPatch* other);

// The patch across the edge at the place uv (its twin searched in edge and centre slots), and the
// place on it.
bool findPatchAcrossEdgeAt(Quiltex& model, NurbsPatch& patch, PatchEdge edge, Vec2<float> uv,
                           AcrossEdge& out);
// The same for entry b of a (u, v) list and a parallel patch list, both rewritten in place; an
// entry outside either list throws that list.
bool findPatchAcrossEdge(Quiltex& model, NurbsPatch& patch, PatchEdge edge, M_<Vec2<float>>& uvs,
                         M_<NurbsPatch*>& owners, int b);
// Converts the place through the twin on the cage edge (so a patch closed in u finds its own seam),
// then joins the corner's vertex with the neighbour's vertex there; whether a join happened.
bool joinAcrossEdge(Quiltex& model, NurbsPatch& patch, PatchEdge edge, Vec2<float> uv, Art& part,
                    int triangle, int corner);
// Whether the candidate shares a cage slot with the edge's control point at the place; at a
// segment's start or end joint the joint's centre slots are asked first.
bool isNeighbourAcrossEdge(Quiltex& model, NurbsPatch& patch, PatchEdge edge, Vec2<float> uv,
                           NurbsPatch* candidate);

// The same operations named per edge.
inline bool findPatchAcrossUMinEdge(Quiltex& m, NurbsPatch& p, M_<Vec2<float>>& uvs, M_<NurbsPatch*>& o,
                                    int b) {
  return findPatchAcrossEdge(m, p, PatchEdge::uMin, uvs, o, b);
}
inline bool findPatchAcrossUMaxEdge(Quiltex& m, NurbsPatch& p, M_<Vec2<float>>& uvs, M_<NurbsPatch*>& o,
                                    int b) {
  return findPatchAcrossEdge(m, p, PatchEdge::uMax, uvs, o, b);
}
inline bool findPatchAcrossVMinEdge(Quiltex& m, NurbsPatch& p, M_<Vec2<float>>& uvs, M_<NurbsPatch*>& o,
                                    int b) {
  return findPatchAcrossEdge(m, p, PatchEdge::vMin, uvs, o, b);
}
inline bool findPatchAcrossVMaxEdge(Quiltex& m, NurbsPatch& p, M_<Vec2<float>>& uvs, M_<NurbsPatch*>& o,
                                    int b) {
  return findPatchAcrossEdge(m, p, PatchEdge::vMax, uvs, o, b);
}
