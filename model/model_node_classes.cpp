/*
 * Hands node classes to the node factory by type, one template call per class, so the header that
 * defines a class has to be included here before its call.
 */
#include "model/model_node_classes.h"

#include "core/node_factory.h"
#include "model/art.h"
#include "model/color_effect.h"
#include "model/mono_color_effect.h"
#include "model/morpher.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "model/texture_effect.h"
#include "model/texture_mapper.h"

void registerModelNodeClasses() {
  registerNodeClass<Quiltex>();
  registerNodeClass<Part>();
  registerNodeClass<ImmediatePart>();
  registerNodeClass<ColorEffect>();
  registerNodeClass<TextureEffect>();
  registerNodeClass<MonoColorEffect>();
  registerNodeClass<TextureMapper>();
  registerNodeClass<Stem>();
  registerNodeClass<Morpher>();
}
