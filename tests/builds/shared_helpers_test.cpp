/*
 * Checks small helpers that the builds share. The first two tests need no model: name order, list
 * and vector comparison, and the node type table. The rest use a fixture with a model and check
 * how parts, patches and stems are filled. They pass explicit start positions and then look at the
 * slots inside and next to the written range, so a shifted write shows. Bad input must throw,
 * either a ModelError or a pointer to an integer list field.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/node_type_registry.h"
#include "core/string_order.h"
#include "model/art.h"
#include "model/color_effect.h"
#include "model/stem.h"
#include "model/texture_effect.h"
#include "model/texture_mapper.h"
#include "nodes/polymap.h"
#include "nurbs/nurbs_patch.h"
#include "tests/model/model_fixture.h"

namespace {

using IntListField = FD<int, Multiple>;

TEST(SharedHelpers, NamesOrderIgnoringCaseAndListsDiffer) {
  struct Case {
    const char* a;
    const char* b;
    bool less;
  };
  // Names that differ only in case tie, so abc and ABC are not less in either order. A prefix
  // comes before the longer name. The byte 0x80 sorts before a, as it does when read as the signed
  // value -128 against 97.
  const Case cases[] = {{"abc", "ABD", true},  {"ABD", "abc", false}, {"abc", "ABC", false},
                        {"ABC", "abc", false}, {"ab", "abc", false},  {"abc", "ab", false},
                        {"a_", "A0", false},   {"\x80", "a", true},   {"", "", false}};
  for (const Case& c : cases) EXPECT_EQ(lessIgnoringCase(c.a, c.b), c.less) << c.a << " < " << c.b;

  const M_<String> names = {"one", "two"};
  EXPECT_FALSE(differs(names, M_<String>{"one", "two"}));
  EXPECT_TRUE(differs(names, M_<String>{"one"}));
  EXPECT_TRUE(differs(names, M_<String>{"one", "twO"}));
  EXPECT_TRUE(differs(names, M_<String>{"one", "two "}));

  // NaN is unequal to itself, so a vector holding one must differ even from the same object.
  const Vec2<float> nan{std::nanf(""), 0};
  EXPECT_TRUE(nan != nan);
  EXPECT_FALSE((Vec2<float>{1, 2}) != (Vec2<float>{1, 2}));
}

TEST(SharedHelpers, AProtoInterfaceJoinsTheRegistryCounted) {
  const int before = nodeTypeTable.count;
  Ptr<ProtoInterface> interface = new ProtoInterface;
  appendProtoInterface(interface.get());
  EXPECT_EQ(nodeTypeTable.count, before + 1);
  EXPECT_EQ(interface->refCount, 2);
  // The table outlives this test, so its entry is taken out again. Shrinking leaves the pointer in
  // the slot, and the reference counted above is released by hand.
  nodeTypeTable.resize(before);
  nodeTypeTable.data[before].release();
}

class PartHelpers : public ::testing::Test, public ModelFixture {};

TEST_F(PartHelpers, TheFirstOwnerIsFirstInFlatOrderAndAnEarlierCornerWinsATie) {
  Part& a = addTop("a", 3);
  Part& b = addTop("b", 3);
  Part& c = addTop("c", 3);
  a.flatIndex = 4;
  b.flatIndex = 2;
  c.flatIndex = 2;
  S_Triangle triangle;
  triangle.corners[0].owner = &a;
  triangle.corners[1].owner = &b;
  triangle.corners[2].owner = &c;
  // b and c tie at flat index 2, ahead of a at 4, and b wins because it sits at corner 1.
  EXPECT_EQ(&firstOwner(triangle), &b);
  triangle.corners[2].owner = nullptr;
  EXPECT_THROW(firstOwner(triangle), ModelError);
}

TEST_F(PartHelpers, APolymapWritesWholeTrianglesThroughItsRcList) {
  Part& target = addTop("target", 6);
  Ptr<Polymap> map = new Polymap;
  map->coord.value = {{0, 0}, {1, 0}, {0, 1}};
  map->rc.value = {5, 4};
  map->coordIndex.value = {0, 1, 2, 2, 3, 4};  // 3 and 4 stand for rc[0] and rc[1]
  target.triangles.resize(3);
  // Vertices start at 10, triangles at 1 and effect entries at 100. The last three indices 2, 3, 4
  // resolve to 2, 5, 4 and give vertices 12, 15, 14, while the effect entry keeps the unresolved
  // index: 100 + 3.
  map->appendTrianglesToPart(target, 10, 1, 100);
  const S_Triangle& second = target.triangles[2u];
  EXPECT_EQ(second.corners[0].vertex, 12);
  EXPECT_EQ(second.corners[1].vertex, 15);
  EXPECT_EQ(second.corners[2].vertex, 14);
  EXPECT_EQ(second.corners[1].effectIndex, 103);
  EXPECT_EQ(second.corners[2].owner, &target);
  EXPECT_EQ(target.triangles[0u].corners[0].owner, nullptr) << "the triangle before is left alone";

  map->coordIndex.value.append(0);  // seven entries: refused before a triangle is written
  target.triangles.resize(0);
  target.triangles.resize(3);
  EXPECT_THROW(map->appendTrianglesToPart(target, 0, 0, 0), ModelError);
  EXPECT_EQ(target.triangles[0u].corners[0].owner, nullptr);

  map->coordIndex.value = {0, 1, 9};
  // With three points, index 9 would need rc[6], but rc has two values. The next call asks for a
  // position past the end of the list.
  EXPECT_THROW(map->resolveCoordIndex(2), IntListField*);
  EXPECT_THROW(map->resolveCoordIndex(3), IntListField*);
  map->coordIndex.value = {-1};
  EXPECT_THROW(map->resolveCoordIndex(0), IntListField*);
}

TEST_F(PartHelpers, AColorPatchColoursTheVerticesItGenerates) {
  Ptr<ColorPatch> patch = new ColorPatch;
  patch->dim.value = {2, 2};
  patch->color.value = {{1, 0, 0}, {0, 1, 0}};  // short: padded with white
  EXPECT_EQ(patch->colorAtUV(0, 0), (Color3f{1, 0, 0}));
  EXPECT_EQ(patch->colorAtUV(1, 1), (Color3f{1, 1, 1}));
  EXPECT_EQ(patch->color.value.count, 4);

  Part& target = addTop("target", 0);
  Ptr<ColorEffect> effect = new ColorEffect;
  effect->color.value.resize(5);
  target.effectiveEffect = effect.get();
  const M_<Vec3<float>> points = {{9, 9, 9}, {0, 0, 0}, {1, 0, 0}, {0.5f, 0, 0}};
  // Starts at point 1 and entry 2, so point 0 is skipped. Point 3 lies at u = 0.5, halfway between
  // red and green.
  patch->colourGeneratedVertices(target, points, 1, 2);
  EXPECT_EQ(effect->color.value[2u], (Color3f{1, 0, 0}));
  EXPECT_EQ(effect->color.value[3u], (Color3f{0, 1, 0}));
  EXPECT_EQ(effect->color.value[4u], (Color3f{0.5f, 0.5f, 0}));
  EXPECT_EQ(effect->color.value[0u], (Color3f{1, 1, 1}));

  Ptr<NurbsPatch> plain = new NurbsPatch;  // a plain patch gives no colours
  effect->color.value[2u] = {0, 0, 1};
  plain->colourGeneratedVertices(target, points, 1, 2);
  EXPECT_EQ(effect->color.value[2u], (Color3f{0, 0, 1}));
}

TEST_F(PartHelpers, TheTextureEffectPreparesStems) {
  Ptr<TextureEffect> effect = new TextureEffect;
  Ptr<Stem> stem = new Stem;
  stem->uWrap.value = true;
  effect->prepareStem(*stem);
  EXPECT_FALSE(stem->uWrap.value);
  ASSERT_EQ(stem->textureMapper.value.count, 1);
  auto* mapper = dynamic_cast<TextureMapper*>(stem->textureMapper.value[0u].get());
  ASSERT_NE(mapper, nullptr);
  EXPECT_TRUE(mapper->flat.value);
}

}  // namespace
