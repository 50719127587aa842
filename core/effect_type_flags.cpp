/*
 * Walks property declarations and flips their DISABLE bit by exact name match, so unmatched
 * records pass through untouched.
 */
#include "core/effect_type_flags.h"

#include "core/node_type_ids.h"
#include "core/node_type_registry.h"

namespace {

void markDisabled(int& flags, bool disabled) {
  // Sets or clears just this bit, so other flags survive and repeating a call changes nothing.
  flags = disabled ? flags | DISABLE : flags & ~DISABLE;
}

}  // namespace

void setPovRayMaterialFieldsEnabled(M_<Properties>& list, bool on) {
  for (int i = list.count - 1; i >= 0; --i) {
    Properties& record = list.data[i];
    for (int n = kPovRayMaterialFieldCount - 1; n >= 0; --n)
      if (record.name == kPovRayMaterialFieldNames[n]) markDisabled(record.flags, !on);
    // Opposite sense to the loop above: with on true, "phong" gets disabled = false while
    // "shininess" gets disabled = true.
    if (record.name == kPovRayReplacedFieldName) markDisabled(record.flags, on);
  }
}

void setEffectTypesPovRayMaterialFieldsEnabled(bool on) {
  setPovRayMaterialFieldsEnabled(nodeTypeTable[int(NodeTypeId::ColorEffect)]->declarations, on);
  setPovRayMaterialFieldsEnabled(nodeTypeTable[int(NodeTypeId::TextureEffect)]->declarations, on);
}
