#include "nodes/build.h"

#include "core/layer_operations.h"

bool g_stopBuildCycle = false;

Build::~Build() {
  if (partnerBuild && partnerBuild->partnerBuild == this) partnerBuild->partnerBuild = nullptr;
}

// The scene reader reads the setup handler (sceneio/script_declarations.cpp).
void Build::readMemberFunction(const String& text, int& pos, Node* context) {
  layerOperation(g_layerOperations.readBuildMemberFunction)(*this, text, pos, context);
}
