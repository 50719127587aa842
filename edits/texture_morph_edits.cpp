/*
 * Build steps that edit texture coordinates and morph data in place, skipping nodes of the wrong
 * type. CopyToMorph stores absolute positions; RelateMorpher later subtracts the part's vertices
 * as they then stand. Each RelateMorpher run subtracts again, so a stored shape needs exactly one.
 */
#include "edits/texture_morph_edits.h"

#include <cmath>

#include "model/art.h"
#include "model/morpher.h"
#include "model/texture_effect.h"

void PlaceTexture::doBuild() {
  const float c = std::cos(rotation.value), s = std::sin(rotation.value);
  const float sx = scale.value.x, sy = scale.value.y;
  // Scale, then rotation, then translation, for the row vector (u, v, 1).
  const float m00 = sx * c, m01 = sx * s;
  // With scale (2, 1), a quarter turn and translation (1, 0), (1, 0) becomes (2, 0), then (0, 2),
  // then (1, 2).
  const float m10 = -sy * s, m11 = sy * c;
  const float m20 = translation.value.x, m21 = translation.value.y;
  for (int i = 0; i < part.value.count; ++i) {
    Art* each = asPart(part.value.data[i].get());
    auto* effect = each ? dynamic_cast<TextureEffect*>(each->effectiveEffect) : nullptr;
    if (!effect) continue;
    M_<Vec2<float>>& coords = effect->texCoord.value;
    // A part listed twice has its range transformed twice.
    for (int k = each->firstEntry; k < each->entryEnd; ++k) {
      Vec2<float>& t = coords[unsigned(k)];
      t = {t.x * m00 + t.y * m10 + m20, t.x * m01 + t.y * m11 + m21};
    }
  }
}

void CopyToMorph::doBuild() {
  Art* source = asPart(part.value.get());
  Morpher* target = asMorpher(morpher.value.get());
  if (!source || !target) return;
  // The list takes the part's vertex count, which RelateMorpher requires.
  target->displacement.value = source->coord.value;
}

void RelateMorpher::doBuild() {
  Art* target = asPart(part.value.get());
  if (!target) return;
  const M_<Vec3<float>>& vertices = target->coord.value;
  M_<Ptr<Node>>& morphers = target->morpher.value;
  for (int m = morphers.count - 1; m >= 0; --m) {
    Morpher* each = asMorpher(morphers.data[m].get());
    // Equal counts keep the shared index j inside both lists.
    if (!each || each->displacement.value.count != vertices.count) continue;
    M_<Vec3<float>>& d = each->displacement.value;
    for (int j = 0; j < d.count; ++j)
      d.data[j] = {d.data[j].x - vertices.data[j].x, d.data[j].y - vertices.data[j].y,
                   d.data[j].z - vertices.data[j].z};
  }
}
