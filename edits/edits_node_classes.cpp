#include "edits/edits_node_classes.h"

#include "core/node_factory.h"
#include "edits/copy_part.h"
#include "edits/mesh_edits.h"

void registerEditsNodeClasses() {
  registerNodeClass<DelPoly>();
  registerNodeClass<DelPlane>();
  registerNodeClass<DelSphere>();
  registerNodeClass<JoinVertex>();
  registerNodeClass<JoinCloseVertex>();
  registerNodeClass<TransferVertex>();
  registerNodeClass<TransferOwnership>();
  registerNodeClass<CopyPart>();
}
