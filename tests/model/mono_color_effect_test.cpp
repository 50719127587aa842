/*
 * Checks how a colour effect hands out entries to the parts that use it. Two hand-built parts with
 * triangles reaching into each other stand in for a model, so firstVertex and effectiveEffect are
 * set here instead of by a rebuild. Assigning entries grows the colour list and writes an index
 * into each corner, and the tests read both back.
 */
#include "model/mono_color_effect.h"

#include <gtest/gtest.h>

#include "model/art.h"
#include "tests/nodes/node_class_cases.h"
#include "tests/nodes/node_class_checks.h"

namespace {

// The shared check with brilliance at its declared 0; the class starts it at 1.
Node* effectWithDeclaredBrilliance() {
  auto* effect = new MonoColorEffect;
  effect->brilliance.value = 0;
  return effect;
}

TEST(MonoColorEffect, FollowsItsDeclarationButStartsBrilliantAndEmpty) {
  expectClassFollowsDeclaration({"MonoColorEffect", effectWithDeclaredBrilliance, 1});
  MonoColorEffect effect, declared;
  declared.brilliance.value = 0;
  EXPECT_EQ(effect.brilliance.value, 1);
  EXPECT_EQ(effect.entryCount(), 0);
  String written;
  // Writes only when the value differs from the reference, so a non-empty text shows that
  // brilliance 1 would be saved.
  effect.brilliance.writeValueIfDifferent(written, declared.brilliance, 0);
  EXPECT_GT(written.length(), 0);

  effect.setFirstFieldInt(4);
  int group = 0;
  EXPECT_EQ(effect.fieldInt(group), 4);
}

struct Parts {
  Parts() {
    for (int i = 0; i < 3; ++i) small->coord.value.append({float(i), 0, 0});
    for (int i = 0; i < 5; ++i) large->coord.value.append({float(i), 1, 0});
    small->firstVertex = 0;
    // Has to equal small's vertex count, because corner indexes are computed from it.
    large->firstVertex = 3;
    small->effectiveEffect = effect;
    large->effectiveEffect = effect;
    // The small part's triangle bridges into the large part.
    small->triangles.append(triangle({small, 0}, {small, 2}, {large, 4}));
    large->triangles.append(triangle({large, 0}, {large, 1}, {large, 2}));
    large->triangles.append(triangle({large, 2}, {large, 3}, {small, 1}));
  }
  static S_Triangle triangle(S_Corner a, S_Corner b, S_Corner c) {
    S_Triangle t;
    t.corners[0] = a;
    t.corners[1] = b;
    t.corners[2] = c;
    return t;
  }
  Ptr<MonoColorEffect> effect = new MonoColorEffect;
  Ptr<Part> small = new Part, large = new Part;
};

int index(const Art& part, int t, int c) {
  return part.triangles.data[t].corners[c].effectIndex;
}

TEST(MonoColorEffect, GivesEachPartWhiteEntriesAndItsCornersTheirCombinedVertex) {
  Parts p;
  M_<Art*> list = {p.small.get(), p.large.get()};
  p.effect->color.value = {{0, 0, 1}};
  p.effect->assignPartEntries(list);
  // The blue entry already present stays first, and one entry per vertex is added behind it.
  ASSERT_EQ(p.effect->entryCount(), 1 + 3 + 5);
  for (int i = 1; i < 9; ++i) EXPECT_EQ(p.effect->color.value[unsigned(i)], (Color3f{1, 1, 1})) << i;
  EXPECT_EQ(index(*p.small, 0, 0), 0);
  EXPECT_EQ(index(*p.small, 0, 1), 2);
  // A corner's index is its owner's firstVertex plus its vertex: vertex 4 of large gives 3 + 4 =
  // 7, even in a triangle held by small.
  EXPECT_EQ(index(*p.small, 0, 2), 3 + 4);
  EXPECT_EQ(index(*p.large, 0, 1), 3 + 1);
  EXPECT_EQ(index(*p.large, 1, 2), 1);
}

TEST(MonoColorEffect, LeavesPartsOfOtherEffectsAndRefusesACornerWithoutAPart) {
  Parts p;
  p.large->effectiveEffect = nullptr;
  p.large->triangles.data[0].corners[0].effectIndex = -1;
  M_<Art*> list = {p.large.get(), p.small.get()};
  p.effect->assignPartEntries(list);
  // Only small's vertices get entries, although its triangle reaches into large.
  EXPECT_EQ(p.effect->entryCount(), 3);
  EXPECT_EQ(index(*p.large, 0, 0), -1);

  p.small->triangles.data[0].corners[1].owner = nullptr;
  EXPECT_THROW(p.effect->assignPartEntries(list), ModelError);
}

}  // namespace
