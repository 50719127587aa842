#include "nurbs/fuse_surface.h"

#include "core/node.h"
#include "core/node_type_ids.h"

bool isFuseSurface(const Node* node) {
  return node && node->typeId() == int(NodeTypeId::FuseSurface);
}

void snapFuseSurfaceUV(Node&, const M_<Vec3<float>>&) {}

void storeFuseUnitHeights(Node&, const M_<Vec3<float>>&) {}

void fuseSurfacePoints(NurbsPatch&, M_<Vec3<float>>&, Node&) {}

FuseSurface::FuseSurface() {
  setFields(&baseCoord, &diff, &sumDiff, &averageDiff, &vSpan, &numOf, &qty, &orientation, &bond,
            &coordChange, &spread, &spreadRes, &polyMapAid, &polyMapAidMirror, &srcMatch, &dstMatch, &in,
            &range, &snap, &evolve, &pointChange, &patch);
}
