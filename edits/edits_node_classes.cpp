/*
 * Registers the edit node classes with the node factory, one template call for each class. The
 * class itself is the template argument, so its declaration has to come from one of the headers
 * included here. A class added to this list therefore needs both its header and its own call.
 */
#include "edits/edits_node_classes.h"

#include "core/node_factory.h"
#include "edits/branch_join.h"
#include "edits/copy_part.h"
#include "edits/mesh_edits.h"
#include "edits/place.h"
#include "edits/project_onto_tri.h"
#include "edits/structure_nodes.h"
#include "edits/texture_morph_edits.h"
#include "edits/transfer_bcyl.h"
#include "edits/triangle_topology.h"

void registerEditsNodeClasses() {
  registerNodeClass<DelPoly>();
  registerNodeClass<DelPlane>();
  registerNodeClass<DelSphere>();
  registerNodeClass<JoinVertex>();
  registerNodeClass<JoinCloseVertex>();
  registerNodeClass<TransferVertex>();
  registerNodeClass<TransferOwnership>();
  registerNodeClass<CopyPart>();
  registerNodeClass<Place>();
  registerNodeClass<CenterJoint>();
  registerNodeClass<PlaceTexture>();
  registerNodeClass<CopyToMorph>();
  registerNodeClass<RelateMorpher>();
  // Each direction of the branch join is a class of its own, so the six take six registrations.
  registerNodeClass<BranchJoinNegX>();
  registerNodeClass<BranchJoinPosX>();
  registerNodeClass<BranchJoinNegY>();
  registerNodeClass<BranchJoinPosY>();
  registerNodeClass<BranchJoinNegZ>();
  registerNodeClass<BranchJoinPosZ>();
  registerNodeClass<ProjectOntoTri>();
  registerNodeClass<SwapTriDivide>();
  registerNodeClass<SplitTri>();
  registerNodeClass<GenPoly>();
  registerNodeClass<TransferBCyl>();
  registerNodeClass<MirrorEdit>();
  registerNodeClass<MirrorGroup>();
  registerNodeClass<PolyToNurbs>();
}
