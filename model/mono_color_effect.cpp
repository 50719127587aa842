/*
 * Lists the effect's fields and gives parts their colour entries, which go to each part's own
 * effective effect, not necessarily this object; parts with another effect type are skipped.
 */
#include "model/mono_color_effect.h"

#include "model/art.h"

MonoColorEffect::MonoColorEffect() {
  listSurfaceFields(*this, &color);
}

void MonoColorEffect::assignPartEntries(M_<Art*>& list) {
  for (int p = 0; p < list.count; ++p) {
    Art& part = *list[unsigned(p)];
    auto* target = dynamic_cast<MonoColorEffect*>(part.effectiveEffect);
    if (!target) continue;
    target->color.value.grow(part.vertexCount());
    pointCornersAtCombinedVertices(part);
  }
}
