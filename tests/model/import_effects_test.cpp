/*
 * Checks how an effect kind is chosen from an Appearance's texture and material, and how a part's
 * points are laid out in texture space. The mapping tests share a fixture whose model holds one
 * TextureEffect: triangleOver builds a part of one triangle, generatePartTextureMapping gives its
 * corners texture coordinates, and uvOf reads them back, so it must come after that call.
 */
#include "model/import_effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/node_type_registry.h"
#include "model/mono_color_effect.h"
#include "model/texture_effect.h"
#include "nodes/appearance.h"
#include "tests/model/model_fixture.h"

namespace {

TEST(EffectFromAppearance, ATextureGivesATextureEffectAndAMaterialItsColour) {
  EXPECT_EQ(effectFromAppearance(nullptr).get(), nullptr);
  Ptr<Material> notAnAppearance = new Material();
  EXPECT_EQ(effectFromAppearance(notAnAppearance.get()).get(), nullptr);

  Ptr<Appearance> look = new Appearance();
  Ptr<ImageTexture> image = new ImageTexture();
  // Two urls show that only the first one reaches the effect, which holds a single url.
  image->url.value = M_<String>{"bark.png", "spare.png"};
  look->texture.value = image.get();
  Ptr<Effect> made = effectFromAppearance(look.get());
  auto* textured = dynamic_cast<TextureEffect*>(made.get());
  ASSERT_NE(textured, nullptr);
  EXPECT_EQ(textured->url.value, String("bark.png"));
  // With no url at all the image still decides the kind: a TextureEffect comes back, its url
  // empty.
  image->url.value = M_<String>{};
  made = effectFromAppearance(look.get());
  textured = dynamic_cast<TextureEffect*>(made.get());
  ASSERT_NE(textured, nullptr);
  EXPECT_EQ(textured->url.value, String(""));

  // A texture that is not an image gives a coloured effect, in the default colour without a material.
  look->texture.value = new Material();
  made = effectFromAppearance(look.get());
  auto* plain = dynamic_cast<MonoColorEffect*>(made.get());
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->diffuse.value, kDefaultDiffuse);
  Ptr<Material> red = new Material();
  red->diffuseColor.value = {1, 0, 0};
  look->material.value = red.get();
  made = effectFromAppearance(look.get());
  plain = dynamic_cast<MonoColorEffect*>(made.get());
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->diffuse.value, (Color3f{1, 0, 0}));
}

class PartTextureMapping : public ::testing::Test, public ModelFixture {
 protected:
  // The texture member is already constructed when this body runs, so the model can take it here.
  // The count guard keeps the node types from being registered again for each test.
  PartTextureMapping() {
    if (builtInTypeCount == 0) registerNodeTypes();
    model->effect.set(texture.get());
  }

  // A part of one triangle over the three points.
  Part& triangleOver(std::vector<Vec3<float>> points) {
    // The part starts with no points, so the three appended ones get the indices 0, 1 and 2 that
    // the triangle names.
    Part& part = addTop("p", 0);
    for (const Vec3<float>& p : points) part.coord.value.append(p);
    addOwnTriangle(part, 0, 1, 2);
    model->rebuildParts();
    return part;
  }

  // A corner reaches its coordinate through effectIndex, not through its point index.
  Vec2<float> uvOf(Part& part, int corner) {
    return texture->texCoord.value[unsigned(part.triangles[0u].corners[corner].effectIndex)];
  }

  Ptr<TextureEffect> texture = new TextureEffect();
};

TEST_F(PartTextureMapping, TheLongerSideOfTheFlattestViewSpansTheTexture) {
  struct Case {
    const char* what;
    std::vector<Vec3<float>> points;
  };
  const Case cases[] = {
      {"flat in z, wider in x", {{0, 0, 0}, {2, 0, 0}, {0, 1, 0}}},
      {"flat in z, taller in y", {{0, 0, 0}, {1, 0, 0}, {0, 2, 0}}},
      {"flat in y, wider in x", {{0, 0, 0}, {2, 0, 0}, {0, 0, 1}}},
      {"flat in y, deeper in z", {{0, 0, 0}, {1, 0, 0}, {0, 0, 2}}},
      {"flat in x, taller in y", {{0, 0, 0}, {0, 2, 0}, {0, 0, 1}}},
      {"flat in x, deeper in z", {{0, 0, 0}, {0, 1, 0}, {0, 0, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Part& part = triangleOver(c.points);
    generatePartTextureMapping(part);
    // The start values lie outside the expected 0 to 1 range, so the first corner replaces all
    // four.
    float uLow = 9, uHigh = -9, vLow = 9, vHigh = -9;
    for (int k = 0; k < 3; ++k) {
      const Vec2<float> uv = uvOf(part, k);
      uLow = std::min(uLow, uv.x), uHigh = std::max(uHigh, uv.x);
      vLow = std::min(vLow, uv.y), vHigh = std::max(vHigh, uv.y);
    }
    // The longer side runs along u whichever axis it comes from: with x spanning 1 and y spanning
    // 2, y fills u from end to end and x takes 1 / 2 = 0.5 of v.
    EXPECT_NEAR(uHigh - uLow, 1, 1e-5f);
    EXPECT_NEAR(vHigh - vLow, 0.5f, 1e-5f);
    EXPECT_NEAR(std::min(uLow, vLow), 0, 1e-5f);
  }
}

TEST_F(PartTextureMapping, APartFlatInZKeepsItsXAndY) {
  Part& part = triangleOver({{0, 0, 0}, {2, 0, 0}, {0, 1, 0}});
  generatePartTextureMapping(part);
  // Both axes are divided by the longer extent, 2: x = 2 becomes 1 and y = 1 becomes 0.5.
  EXPECT_EQ(uvOf(part, 1), (Vec2<float>{1, 0}));
  EXPECT_EQ(uvOf(part, 2), (Vec2<float>{0, 0.5f}));
}

TEST_F(PartTextureMapping, EqualExtentsKeepTheDefaultRectangle) {
  // Each axis spans 0 to 1, so no view is flatter than another. The result is plain x and y, and
  // the third corner, which differs only in z, lands on (0, 0).
  Part& part = triangleOver({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  generatePartTextureMapping(part);
  EXPECT_EQ(uvOf(part, 0), (Vec2<float>{1, 0}));
  EXPECT_EQ(uvOf(part, 1), (Vec2<float>{0, 1}));
  EXPECT_EQ(uvOf(part, 2), (Vec2<float>{0, 0}));
}

TEST_F(PartTextureMapping, WithoutATextureEffectOnTheModelTheExchangeIsLogged) {
  Part& part = triangleOver({{0, 0, 0}, {1, 0, 0}, {0, 2, 0}});
  Ptr<TextureEffect> own = new TextureEffect();
  model->effect.set(nullptr);
  // Set after triangleOver has rebuilt the parts; the part now has a texture effect while the
  // model has none.
  part.effectiveEffect = own.get();
  generatePartTextureMapping(part);
  ASSERT_EQ(newLogLines().size(), 1u);
  EXPECT_NE(newLogLines()[0].find("not exchanged"), std::string::npos);
}

}  // namespace
