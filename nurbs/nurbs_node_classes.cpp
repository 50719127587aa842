/*
 * Hands six classes to the node factory, one template instantiation each; the includes supply the
 * complete types this needs.
 */
#include "nurbs/nurbs_node_classes.h"

#include "core/node_factory.h"
#include "nurbs/fuse_surface.h"
#include "nurbs/nurbs_patch.h"

void registerNurbsNodeClasses() {
  registerNodeClass<NurbsPatch>();
  registerNodeClass<ColorPatch>();
  registerNodeClass<NurbsLine>();
  registerNodeClass<Strand>();
  registerNodeClass<Lock>();
  registerNodeClass<FuseSurface>();
}
