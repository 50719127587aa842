#include "nodes/build.h"

bool g_stopBuildCycle = false;

Build::~Build() {
  if (partnerBuild && partnerBuild->partnerBuild == this) partnerBuild->partnerBuild = nullptr;
}
