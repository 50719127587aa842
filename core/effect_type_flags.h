#pragma once

// The material fields that only the POV-Ray output uses. The effect types
// declare them beside shininess, which only the real-time view uses; the
// control panels show one set or the other through the DISABLE flag of the
// declarations.

#include "core/array.h"
#include "core/node_type_declaration.h"

constexpr int kPovRayMaterialFieldCount = 14;
inline constexpr char kPovRayMaterialFieldNames[kPovRayMaterialFieldCount][16] = {
    "brilliance", "phong",   "phong_size", "roughness", "crand",       "conserve_energy", "reflection",
    "fresnel",    "falloff", "exponent",   "metallic",  "iridescence", "thickness",       "turbulence"};
inline constexpr char kPovRayReplacedFieldName[16] = "shininess";

// Shows the POV-Ray-only material fields of a declaration list and hides
// shininess when on, the reverse when off. Nothing else of a record changes.
void setPovRayMaterialFieldsEnabled(M_<Properties>& list, bool on);

// The same for the registered ColorEffect and TextureEffect types, so that it
// holds for every node of those types at once. A type table that does not hold
// them yet throws the table.
void setEffectTypesPovRayMaterialFieldsEnabled(bool on);
