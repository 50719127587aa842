/*
 * Checks how an effect is turned into export nodes: prepareExportShape gives a fresh Shape an
 * Appearance, whose Material takes the effect's surface values and whose texture is set only for a
 * TextureEffect. giveSurface loads the three effect kinds with the same values, so one table of
 * cases can compare them all. A second test looks at the image's url list alone.
 */
#include <gtest/gtest.h>

#include "model/color_effect.h"
#include "model/mono_color_effect.h"
#include "model/texture_effect.h"
#include "nodes/appearance.h"
#include "nodes/shape.h"
#include "tests/core/vector_checks.h"

namespace {

// Works on each effect type that has these fields. The ambient channels average (.3 + .6 + .9) / 3
// = .6, the single ambientIntensity expected of the material.
template <class E>
void giveSurface(E& effect) {
  effect.name = "Skin";
  effect.ambient.value = {.3f, .6f, .9f};
  effect.diffuse.value = {1, 0, 0};
  effect.emissive.value = {0, .5f, 0};
  effect.shininess.value = .7f;
  effect.specular.value = {0, 0, 1};
  effect.transparency.value = .25f;
}

TEST(ExportAppearance, EachEffectGivesItsShapeAMaterialMadeFromItsSurface) {
  Ptr<ColorEffect> colours = new ColorEffect();
  Ptr<MonoColorEffect> mono = new MonoColorEffect();
  Ptr<TextureEffect> texture = new TextureEffect();
  giveSurface(*colours);
  giveSurface(*mono);
  giveSurface(*texture);
  const struct {
    Effect* effect;
    Color3f diffuse;
  } cases[] = {
      {colours.get(), {1, 0, 0}},
      {mono.get(), {1, 0, 0}},
      {texture.get(), {.8f, .8f, .8f}},  // the image gives the colour: the material keeps its own
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.effect->typeId());
    Ptr<Shape> shape = new Shape();
    c.effect->prepareExportShape(*shape);
    // The cast gives null for a missing or different node, and the ASSERT_NE ends the test before
    // the pointer is used.
    auto* appearance = dynamic_cast<Appearance*>(shape->appearance.value.get());
    ASSERT_NE(appearance, nullptr);
    auto* material = dynamic_cast<Material*>(appearance->material.value.get());
    ASSERT_NE(material, nullptr);
    EXPECT_FLOAT_EQ(material->ambientIntensity.value, .6f);
    expectNearColour(material->diffuseColor.value, c.diffuse);
    expectNearColour(material->emissiveColor.value, {0, .5f, 0});
    expectNearColour(material->specularColor.value, {0, 0, 1});
    EXPECT_FLOAT_EQ(material->shininess.value, .7f);
    EXPECT_FLOAT_EQ(material->transparency.value, .25f);
    EXPECT_EQ(material->name, String("Skin"));  // the name moves to the material
    EXPECT_EQ(appearance->texture.value.get() != nullptr, c.effect == texture.get());
  }
}

TEST(ExportAppearance, ATextureEffectsUrlBecomesTheImagesOnlyUrl) {
  for (const char* url : {"", "skin.png"}) {
    SCOPED_TRACE(url);
    Ptr<TextureEffect> texture = new TextureEffect();
    texture->url.value = url;
    Ptr<Shape> shape = new Shape();
    texture->prepareExportShape(*shape);
    auto& appearance = dynamic_cast<Appearance&>(*shape->appearance.value);
    auto* image = dynamic_cast<ImageTexture*>(appearance.texture.value.get());
    ASSERT_NE(image, nullptr);
    // An empty url must still yield an ImageTexture, but with no entry in its list rather than one
    // blank entry.
    if (*url == 0) {
      EXPECT_EQ(image->url.value.count, 0);
    } else {
      ASSERT_EQ(image->url.value.count, 1);
      EXPECT_EQ(image->url.value[0u], String(url));
    }
  }
}

}  // namespace
