#include "nodes/build.h"

#include "core/layer_operations.h"
#include "core/mirror_partners.h"


Build::~Build() { dropMirrorPartner(*this, &Build::partnerLink); }

void Build::setMirrorPartner(Build* partner) {
  if (partner)
    pairMirrorPartners(*this, *partner, &Build::partnerLink);
  else
    dropMirrorPartner(*this, &Build::partnerLink);
}

// The scene reader reads the setup handler (sceneio/script_declarations.cpp).
void Build::readMemberFunction(const String& text, int& pos, Node* context) {
  layerOperation(g_layerOperations.readBuildMemberFunction)(*this, text, pos, context);
}

// A field set on a build reaches its model's change path (model/).
void Build::refreshGeneratedPatches() {
  layerOperation(g_layerOperations.refreshGeneratedPatches)(*this);
}
