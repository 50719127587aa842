/*
 * Runs a group's nested build list; an enabled ExitBuild raises the global g_stopBuildCycle.
 */
#include "build/group_build.h"

#include "build/build_list.h"

GroupBuild::GroupBuild() {
  setFields(&marker, &setup, &part, &build);
}

void GroupBuild::doBuild() {
  runBuildList(build.value);
}

ExitBuild::ExitBuild() {
  setFields(&enabled, &setup);
}

void ExitBuild::doBuild() {
  if (enabled.value) g_stopBuildCycle = true;
}
