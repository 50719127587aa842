/*
 * Sets up TextureMappers for Stems, including a temporary Stem that textures a disc.
 */
#include "model/art.h"
#include "model/stem.h"
#include "model/texture_effect.h"
#include "model/texture_mapper.h"

void TextureEffect::prepareStem(Stem& stem) {
  stem.uWrap.set(false);
  stem.textureMapper.value.append(new TextureMapper());
}

void TextureEffect::mapDiscTexture(Art& part, float a, float angle) {
  Ptr<Stem> stem = new Stem();
  stem->part.value.append(&part);
  Ptr<TextureMapper> mapper = new TextureMapper();
  // Left on, this would let projectStemGrid replace the size set here; a = 3 gives a 6 by 6
  // square.
  mapper->autoSize3d.value = false;
  mapper->size3d.value = {2 * a, 2 * a};
  mapper->position3d.value = {-a, a, 0};
  mapper->orientation.value = {1, 0, 0, angle};
  stem->textureMapper.value.append(mapper.get());
  stem->build();
}
