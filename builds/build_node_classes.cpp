/*
 * Makes the build node classes named here known to the node factory, by one instantiation of
 * registerNodeClass for each class. No objects or state are kept here; the effect lies wholly in
 * what the factory records during the call.
 */
#include "builds/build_node_classes.h"

#include "builds/bendy_lathe.h"
#include "builds/bezier_lathe_build.h"
#include "builds/box_rectangle_builds.h"
#include "builds/color_sweep.h"
#include "builds/cylinder_cone_builds.h"
#include "builds/group_build.h"
#include "builds/hair.h"
#include "builds/hair_tools.h"
#include "builds/nurbs_lathe.h"
#include "builds/ring_build.h"
#include "builds/sphere_torus_builds.h"
#include "builds/subdivision_build.h"
#include "builds/tape_measure.h"
#include "core/node_factory.h"

// Each class is passed as a template argument, so its declaration has to come from one of the
// headers included above; a class added to the list needs both.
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
  registerNodeClass<Hair>();
  registerNodeClass<Region>();
  registerNodeClass<Seed>();
  registerNodeClass<InsertLock>();
  registerNodeClass<RingletGenerator>();
}
