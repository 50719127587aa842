#include "builds/build_list.h"

#include "nodes/build.h"
#include "script/setup_function.h"

void runBuildList(const M_<Ptr<Node>>& builds) {
  for (int i = 0; i < builds.count; ++i) {
    // Kept alive by this holder, in case its own setup or build edits the list.
    Ptr<Node> node = builds.data[i];
    auto* build = dynamic_cast<Build*>(node.get());
    if (!build) continue;
    if (FD<Ptr<Node>, Single>* setup = build->setupField()) runSetupFunction(setup->value.get());
    build->doBuild();
    if (g_stopBuildCycle) return;
  }
}

void replayBuildList(const M_<Ptr<Node>>& builds) {
  g_stopBuildCycle = false;
  runBuildList(builds);
}
