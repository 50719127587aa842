/*
 * Turns an imported appearance into an effect, and gives a part a flat texture mapping laid across
 * the two longer sides of its box. The mapping measures the part's corners, sets up a temporary
 * Stem and TextureMapper from that box and lets the Stem build. For some proportions it then swaps
 * u and v in the part's slice of its model's texture entries.
 */
#include "model/import_effects.h"

#include <algorithm>
#include <utility>

#include "core/debug_log.h"
#include "model/art.h"
#include "model/mono_color_effect.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "model/texture_effect.h"
#include "model/texture_mapper.h"
#include "nodes/appearance.h"

Ptr<Effect> effectFromAppearance(Node* node) {
  auto* appearance = dynamic_cast<Appearance*>(node);
  if (!appearance) return nullptr;
  // An ImageTexture wins over a Material, whose colour is then not read. With neither, the
  // MonoColorEffect keeps the diffuse it was constructed with.
  if (auto* image = dynamic_cast<ImageTexture*>(appearance->texture.value.get())) {
    Ptr<TextureEffect> effect = new TextureEffect();
    if (image->url.value.count > 0) effect->url.set(image->url.value[0u]);
    return effect.get();
  }
  Ptr<MonoColorEffect> effect = new MonoColorEffect();
  if (auto* material = dynamic_cast<Material*>(appearance->material.value.get()))
    effect->diffuse.set(material->diffuseColor.value);
  return effect.get();
}

namespace {

struct Box {
  Vec3<float> min{0, 0, 0};
  Vec3<float> max{0, 0, 0};
};

// The box of the vertices the part's corners name, holding the origin.
Box cornerBox(Art& part) {
  // Starting from zero means vertices with x from 2 to 5 give an extent of 5, not 3, and no extent
  // is ever negative.
  Box box;
  for (int k = part.triangles.count * 3 - 1; k >= 0; --k) {
    const S_Corner& corner = part.triangles.data[k / 3].corners[k % 3];
    if (!corner.owner) throw ModelError{String("part ") + part.name + ": a triangle corner has no part"};
    const Vec3<float>& p = corner.owner->coord.at(corner.vertex);
    box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z)};
    box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z)};
  }
  return box;
}

// Exchanges u and v of the part's entries in the model's texture list.
void exchangeUV(Art& part) {
  auto* texture = part.model ? dynamic_cast<TextureEffect*>(part.model->effect.value.get()) : nullptr;
  if (!texture) {
    appendDebugLog(String("part ") + part.name +
                   ": its model has no TextureEffect, so u and v of its texture mapping are not exchanged");
    return;
  }
  M_<Vec2<float>>& entries = texture->texCoord.value;
  const int end = std::min(part.entryEnd, entries.count);
  // Goes over entries, not corners, so an entry shared by several corners is swapped just once.
  for (int i = std::max(part.firstEntry, 0); i < end; ++i) std::swap(entries.data[i].x, entries.data[i].y);
}

}  // namespace

void generatePartTextureMapping(Art& part) {
  Ptr<Stem> stem = new Stem();
  stem->part.value.append(&part);
  Ptr<TextureMapper> mapper = new TextureMapper();
  mapper->autoSize3d.set(false);

  const Box box = cornerBox(part);
  const float dx = box.max.x - box.min.x, dy = box.max.y - box.min.y, dz = box.max.z - box.min.z;
  float s1 = 1, s2 = 1;
  bool exchange = false;
  // Only a strictly smallest extent picks a branch. In a 2 by 2 by 5 box none runs, and the mapper
  // keeps its default orientation, position3d and size3d.
  if (dx < dy && dx < dz) {
    mapper->orientation.set(Rotation{0, 1, 0, -1.5708f});
    mapper->position3d.set({box.min.y, box.min.z, 0});
    mapper->size3d.set({dy, dz});
    // The longer side gets 1 and the shorter its ratio: dy 2 and dz 4 give s1 0.5. The divisor
    // cannot be zero, as both sides exceed dx.
    if (dz > dy) {
      s1 = dy / dz;
    } else {
      s2 = dz / dy;
      exchange = true;
    }
  } else if (dy < dz && dy < dx) {
    mapper->orientation.set(Rotation{1, 0, 0, 1.5708f});
    mapper->position3d.set({box.min.x, box.min.z, 0});
    mapper->size3d.set({dx, dz});
    if (dz > dx) {
      s1 = dx / dz;
      exchange = true;
    } else {
      s2 = dz / dx;
    }
  } else if (dz < dx && dz < dy) {
    mapper->position3d.set({box.min.x, box.min.y, 0});
    mapper->size3d.set({dx, dy});
    if (dy > dx) {
      s1 = dx / dy;
      exchange = true;
    } else {
      s2 = dy / dx;
    }
  }
  mapper->size2d.set({s1, s2});

  stem->textureMapper.value.append(mapper.get());
  stem->build();
  if (!exchange) return;
  stem->textureMapper.value.append(mapper.get());
  stem->build();
  exchangeUV(part);
}
