/*
 * Replays and registers a nested list of builds, and lets an enabled build raise the global flag
 * that stops the replay.
 */
#include "builds/group_build.h"

#include "builds/build_list.h"

GroupBuild::GroupBuild() {
  setFields(&marker, &setup, &part, &build);
}

void GroupBuild::doBuild() {
  runBuildList(build.value);
}

void GroupBuild::registerWithModel(Quiltex& model) {
  // Entries that are no Build are skipped.
  for (int i = 0; i < build.value.count; ++i)
    if (auto* entry = dynamic_cast<Build*>(build.value[unsigned(i)].get())) entry->registerWithModel(model);
}

ExitBuild::ExitBuild() {
  setFields(&enabled, &setup);
}

void ExitBuild::doBuild() {
  if (enabled.value) g_stopBuildCycle = true;
}
