#include "build/build_node_classes.h"

#include "build/color_sweep.h"
#include "build/group_build.h"
#include "build/tape_measure.h"
#include "core/node_factory.h"

void registerBuildNodeClasses() {
  registerNodeClass<GroupBuild>();
  registerNodeClass<SCGroupBuild>();
  registerNodeClass<ExitBuild>();
  registerNodeClass<ColorSweep>();
  registerNodeClass<TapeMeasure>();
}
