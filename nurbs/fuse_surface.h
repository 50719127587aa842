#pragma once

// FuseSurface: joins the points sampled on a patch to another surface. The patch calls these
// around its sampling; they do nothing until the fusing is built.

#include "core/array.h"
#include "core/field.h"
#include "core/values.h"
#include "nodes/node_class.h"
#include "nodes/visual_aid.h"

class Node;
class NurbsPatch;

// The node held by a patch's fuseSurface field, when it is a FuseSurface.
bool isFuseSurface(const Node* node);
// With the FuseSurface's snap on, keeps the incoming (u, v) entries.
void snapFuseSurfaceUV(Node& fuseSurface, const M_<Vec3<float>>& list);
// Keeps the y values of the list that lie in (0, 1].
void storeFuseUnitHeights(Node& fuseSurface, const M_<Vec3<float>>& list);
// Moves the sampled points towards the FuseSurface's target surface.
void fuseSurfacePoints(NurbsPatch& patch, M_<Vec3<float>>& list, Node& fuseSurface);

// FuseSurface: the settings with which a patch's stems fuse onto another surface; it sits in the
// fuseSurface field of a patch. Its field handlers and the fusing itself are not part of this
// version: the fields are read, kept and written.
class FuseSurface : public NodeClass<FuseSurface, Node, NodeTypeId::FuseSurface, 22, 2>, public VisualAid {
 public:
  FuseSurface();

  FD<Vec2<float>, Multiple> baseCoord;
  FD<float, Single> diff;
  FD<float, Single> sumDiff;
  FD<float, Single> averageDiff;
  FD<float, Single> vSpan{0.5f};
  FD<int, Single> numOf{1};
  FD<int, Single> qty;
  FD<Rotation, Single> orientation;
  FD<bool, Single> bond{true};
  FD<float, Single> coordChange{0.01f};
  FD<bool, Single> spread;
  FD<int, Single> spreadRes{100};
  FD<bool, Single> polyMapAid;
  FD<bool, Single> polyMapAidMirror;
  FD<int, Multiple> srcMatch;
  FD<int, Multiple> dstMatch;
  FD<bool, Single> in;
  FD<float, Single> range{0.001f};
  FD<bool, Single> snap;
  FD<bool, Single> evolve;
  FD<float, Single> pointChange{0.001f};
  FD<Ptr<Node>, Single> patch;
};
