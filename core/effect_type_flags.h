#pragma once

// Shows the POV-Ray-only material fields of the ColorEffect and TextureEffect
// types (and hides shininess) when on, the reverse when off, in the registered
// declaration lists of those types.
void setEffectTypesPovRayMaterialFieldsEnabled(bool on);
