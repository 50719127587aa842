/*
 * Makes the build classes known to the node factory, with one registerNodeClass call for each
 * class. The calls need the complete class types, which is why the header of each build is
 * included here. A build class added later needs both its include and its own call in this
 * function.
 */
#include "build/build_node_classes.h"

#include "build/bendy_lathe.h"
#include "build/bezier_lathe_build.h"
#include "build/box_rectangle_builds.h"
#include "build/color_sweep.h"
#include "build/cylinder_cone_builds.h"
#include "build/group_build.h"
#include "build/nurbs_lathe.h"
#include "build/ring_build.h"
#include "build/sphere_torus_builds.h"
#include "build/subdivision_build.h"
#include "build/tape_measure.h"
#include "core/node_factory.h"

void registerBuildNodeClasses() {
  registerNodeClass<GroupBuild>();
  registerNodeClass<SCGroupBuild>();
  registerNodeClass<ExitBuild>();
  registerNodeClass<ColorSweep>();
  registerNodeClass<TapeMeasure>();
  registerNodeClass<SphereBuild>();
  registerNodeClass<CylinderBuild>();
  registerNodeClass<ConeBuild>();
  registerNodeClass<TorusBuild>();
  registerNodeClass<BoxBuild>();
  registerNodeClass<RectangleBuild>();
  registerNodeClass<NurbsLathe>();
  registerNodeClass<BendyLathe>();
  registerNodeClass<RingBuild>();
  registerNodeClass<Subdivision>();
  registerNodeClass<BezierLatheBuild>();
}
