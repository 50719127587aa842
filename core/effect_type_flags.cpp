#include "core/effect_type_flags.h"

// No declaration lists are registered yet, so there is nothing to switch.
void setEffectTypesPovRayMaterialFieldsEnabled(bool) {}
