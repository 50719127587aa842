#pragma once

// Replaying a build list: each build's setup function, then the build itself,
// in list order, until an enabled ExitBuild raises the stop flag.

#include "core/array.h"
#include "core/ptr.h"
#include "nodes/build.h"

class Node;

// Runs the builds of the list in order; nodes that are not builds are passed
// over. The count is read again after every build, and the run ends as soon as
// the stop flag is raised. The flag is not cleared first, so a group of builds
// inside a list stops its enclosing list too.
void runBuildList(const M_<Ptr<Node>>& builds);

// The replay of a model's build list: clears the stop flag, then runs the list.
void replayBuildList(const M_<Ptr<Node>>& builds);
