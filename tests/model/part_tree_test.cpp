// The model's flattened part tree: flat order, vertex ranges, world matrices
// and their inverses, the joint and translation walks, effect hand-down and
// the pivot walks.

#include <gtest/gtest.h>

#include <cmath>

#include "model/color_effect.h"
#include "model/quiltex.h"
#include "nodes/indexed_geometry.h"
#include "tests/model/model_fixture.h"

namespace {

using V = Vec3<float>;

// Parts A (children B, C) and D at the top, with 4, 3, 0 and 5 vertices.
struct FourParts : ModelFixture {
  // Members initialise in declaration order, so a must stand before b and c, whose initialisers
  // pass it on as their parent. Built this way the depth-first order is A, B, C, D, and the flat
  // indices used below are 0 to 3 in that order.
  Part& a = addTop("A", 4);
  Part& b = addChild(a, "B", 3);
  Part& c = addChild(a, "C", 0);
  Part& d = addTop("D", 5);
};

TEST(PartNumbering, FlatOrderIsDepthFirstAndVertexRangesFollowItWithoutGaps) {
  FourParts f;
  f.model->rebuildParts();
  ASSERT_EQ(f.model->flatParts.count, 4);
  Art* expected[] = {&f.a, &f.b, &f.c, &f.d};
  // Ranges are half-open and each starts where the one before ends: A 0 to 4, B 4 + 3 = 7, C has
  // no vertices and so starts and ends at 7, D 7 + 5 = 12.
  const int ranges[][2] = {{0, 4}, {4, 7}, {7, 7}, {7, 12}};
  for (int i = 0; i < 4; ++i) {
    Art& part = *f.model->flatParts[unsigned(i)];
    EXPECT_EQ(&part, expected[i]);
    EXPECT_EQ(part.flatIndex, i);
    EXPECT_EQ(part.firstVertex, ranges[i][0]) << part.name.text();
    EXPECT_EQ(part.vertexEnd, ranges[i][1]) << part.name.text();
    EXPECT_EQ(part.model, f.model.get());
    EXPECT_EQ(part.renderMesh.get(), f.model->renderMesh.get());
  }
  EXPECT_EQ(f.b.parentPart, &f.a);
  EXPECT_EQ(f.d.parentPart, nullptr);
  EXPECT_TRUE(f.model->meshDirty);

  // Renumbering alone moves no range.
  f.b.coord.value.resize(10);
  // B now holds ten coordinates, so recomputed ranges would put D's first vertex at 4 + 10 = 14.
  // It stays 7, because this call only rewrites the flat list and the indices.
  f.model->renumberParts();
  EXPECT_EQ(f.model->flatParts.count, 4);
  EXPECT_EQ(f.d.flatIndex, 3);
  EXPECT_EQ(f.d.firstVertex, 7);
}

TEST(PartNumbering, AModelWithoutPartsChangesNothing) {
  ModelFixture f;
  // A marker value: a rebuild that went on to compute the model matrix would overwrite the 5.
  f.model->modelMatrix.m[0] = 5;
  f.model->rebuildParts();
  EXPECT_EQ(f.model->flatParts.count, 0);
  EXPECT_FALSE(f.model->meshDirty);
  EXPECT_EQ(f.model->modelMatrix.m[0], 5);
}

TEST(PartNumbering, APartListedTwiceIsPlacedOnceAndLogged) {
  ModelFixture f;
  Part& a = f.addTop("A", 1);
  Part& b = f.addChild(a, "B", 1);
  b.part.value.append(&a);  // a cycle
  // B is now a repeat too, so the tree holds two: A below B, and B again at the top.
  f.model->skeleton.value.append(&b);
  f.model->rebuildParts();
  EXPECT_EQ(f.model->flatParts.count, 2);
  EXPECT_EQ(b.parentPart, &a);
  const auto lines = f.newLogLines();
  // One line for each repeat. A's comes first because the walk goes down through B before it
  // reaches the second top entry.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "part A is listed twice in the part tree; the repeat is left out");
  // Every walk ends.
  f.model->updateWorldMatrices(Matrix{});
  f.model->applyEffectToParts();
  b.part.value[0] = nullptr;  // counted references in a cycle would never be freed
}

TEST(PartNumbering, ARememberedOrIKDraggedPartThatLeftTheTreeIsForgotten) {
  FourParts f;
  f.model->rebuildParts();
  f.model->currentPart = &f.a;
  f.model->currentPartIndex = 2;  // A has two children
  f.model->rebuildParts();
  EXPECT_EQ(f.model->currentPart, &f.a);
  // The rebuild keeps the remembered part as long as it is in the tree, but the index that goes
  // with it returns to 0.
  EXPECT_EQ(f.model->currentPartIndex, 0);
  f.model->currentPart = &f.b;
  f.model->ikDragPart = &f.b;
  f.model->rebuildParts();
  EXPECT_EQ(f.model->ikDragPart, &f.b) << "still in the tree: the IK drag keeps it";
  // Emptying A's child list takes B out of the tree. From here the test only compares the two
  // remembered pointers with null and does not read B again.
  f.a.part.value.resize(0);
  f.model->rebuildParts();
  EXPECT_EQ(f.model->currentPart, nullptr);
  EXPECT_EQ(f.model->ikDragPart, nullptr);
}

TEST(PartMatrices, AScaledAndMovedModelPlacesItsPartsAndMapsBack) {
  ModelFixture f;
  Part& part = f.addTop("part", 1);
  f.model->scale.value = {2, 2, 2};
  f.model->translation.value = {1, 0, 0};
  f.model->rebuildParts();
  Matrix expected;
  expected.setScale(2, 2, 2);
  // Translation sits in elements 12 to 14. The part has no transform of its own, so its world
  // matrix equals the model's: x = 1 goes to 2 * 1 + 1 = 3, and the inverse takes 3 back to (3 -
  // 1) / 2 = 1.
  expected.m[12] = 1;
  EXPECT_EQ(part.worldMatrix, expected);
  expectNear(transformedPoint(f.model->inverseModelMatrix, {3, 0, 0}), {1, 0, 0});
  expectNear(transformedPoint(part.inverseWorldMatrix, {3, 0, 0}), {1, 0, 0});
}

TEST(PartMatrices, EveryInverseWorldMatrixUndoesItsWorldMatrix) {
  FourParts f;
  f.model->scale.value = {2, 1, 0.5f};
  f.model->rotation.value = {0, 1, 0, 0.7f};
  f.model->translation.value = {1, -2, 3};
  f.a.pivotPoint.value = {0.5f, 0, 1};
  f.a.rotation.value = {1, 0, 0, 1.2f};
  f.a.scale.value = {1, 3, 1};
  f.b.pivotPoint.value = {0, 1, 0};
  f.b.translation.value = {0, 0, 2};
  f.b.rotation.value = {0, 0, 1, -0.4f};
  f.d.scale.value = {0.25f, 0.25f, 0.25f};
  f.model->rebuildParts();
  f.model->updateWorldMatrices(Matrix{});
  f.model->updateInverseWorldMatrices(Matrix{});
  // Three different non-zero coordinates, so that a swapped axis or a lost sign in either matrix
  // shows in the round trip.
  const V probe{0.3f, -1.1f, 2.5f};
  for (Art* part : f.model->flatParts) {
    // World matrix first, then its inverse. C has no transform of its own, so it checks that the
    // parent's is handed down in both walks.
    expectNear(transformedPoint(part->inverseWorldMatrix, transformedPoint(part->worldMatrix, probe)), probe);
  }
  // A pivot turns the part about the pivot: the pivot stays where it is.
  expectNear(transformedPoint(f.a.worldMatrix, f.a.worldCentre),
             transformedPoint(f.model->modelMatrix, f.a.worldCentre));
  // The centre is the sum of the pivots down the tree, (0.5, 0, 1) + (0, 1, 0). B's translation of
  // 2 along z and A's rotation and scale do not enter it.
  expectNear(f.b.worldCentre, {0.5f, 1, 1});
}

TEST(PartMatrices, TranslationWalksAccumulateOnlyTranslations) {
  FourParts f;
  f.a.translation.value = {1, 0, 0};
  // A rotation that the translation walks must pass over.
  f.a.rotation.value = {0, 0, 1, 1};
  f.b.translation.value = {0, 2, 0};
  f.model->rebuildParts();
  f.model->resetPartTranslationMatrices();
  expectNear(transformedPoint(f.b.worldMatrix, {0, 0, 0}), {1, 2, 0});
  // The origin alone could not show a stray rotation in B's matrix. This point can: with only
  // translations it moves by (1, 2, 0) to (2, 2, 0), while A's turn of one radian would swing its
  // x offset off the axis.
  expectNear(transformedPoint(f.b.worldMatrix, {1, 0, 0}), {2, 2, 0});
  // Started at A, this walk takes A's own translation negated and adds the child's as it stands:
  // A's origin lands at (-1, 0, 0), B's at (-1, 0, 0) + (0, 2, 0).
  f.a.updateLocalTranslationMatrix(Matrix{});
  expectNear(transformedPoint(f.a.worldMatrix, {0, 0, 0}), {-1, 0, 0});
  expectNear(transformedPoint(f.b.worldMatrix, {0, 0, 0}), {-1, 2, 0});
}

TEST(PartMatrices, JointWalksCombineRotationsDownTheTree) {
  FourParts f;
  const float quarter = float(M_PI / 2);
  f.a.rotation.value = {0, 0, 1, quarter};
  f.b.rotation.value = {0, 0, 1, quarter};
  // With ik and pin set, the joint walk puts ikRot in place of B's rotation. The angles tell the
  // two apart: B's own quarter turn would bring its total to a half turn, the ikRot brings it to
  // three quarters.
  f.b.ik.value = true;
  f.b.pin.value = true;
  f.b.ikRot.value = {0, 0, 1, 2 * quarter};
  f.model->rebuildParts();
  M_<Rotation4d> world, inverse;
  f.model->updateJointWorldMatrices(world);
  // One record for each part, at its flat index, so world[0] is A and world[1] is B.
  ASSERT_EQ(world.count, 4);
  EXPECT_NEAR(world[0].angle, M_PI / 2, 1e-6);
  // B's rotation became its ikRot: a half turn after A's quarter turn.
  EXPECT_EQ(f.b.rotation.value, f.b.ikRot.value);
  EXPECT_NEAR(world[1].angle, 3 * M_PI / 2, 1e-5);
  // Runs after the world walk, which has already changed B's rotation, so both records describe
  // the same pose.
  f.model->updateJointInverseMatrices(inverse);
  // The inverse record undoes the world record.
  const Vec3<double> x{1, 0, 0};
  Vec3<double> there = world[1].rotateVector(x);
  Vec3<double> back = inverse[1].rotateVector(there);
  EXPECT_NEAR(back.x, 1, 1e-6);
  EXPECT_NEAR(back.y, 0, 1e-6);
}

// ---------------------------------------------------------------------------
// Effects

// Stands in for the single-colour effect, which an own effect beats.
class MonoEffect : public NodeClass<MonoEffect, Effect, NodeTypeId::MonoColorEffect, 0> {};

TEST(PartEffects, InheritingAndResolvingDecideBetweenTheModelsEffectAndThePartsOwn) {
  struct Case {
    const char* what;
    bool modelMono;
    bool modelHasEffect;
    bool inheritGivesOwn;
  } cases[] = {
      {"a colour effect of the model wins when inherited", false, true, false},
      {"an own effect beats an inherited single-colour effect", true, true, true},
      {"with no effect to inherit the part's own colours it", false, false, true},
  };
  for (const Case& c : cases) {
    ModelFixture f;
    Part& arm = f.addTop("arm", 1);
    Part& hand = f.addChild(arm, "hand", 1);
    // The two branches have different pointer types, so one needs the cast to give the conditional
    // a common type. The Ptr holds the effect even in the row where the model never gets it.
    Ptr<Effect> modelEffect = c.modelMono ? static_cast<Effect*>(new MonoEffect()) : new ColorEffect();
    Ptr<ColorEffect> own = new ColorEffect();
    if (c.modelHasEffect) f.model->effect.value = modelEffect.get();
    arm.effect.value = own.get();
    f.model->rebuildParts();
    Effect* inherited = c.modelHasEffect ? modelEffect.get() : nullptr;
    EXPECT_EQ(arm.effectiveEffect, c.inheritGivesOwn ? own.get() : inherited) << c.what;
    // The hand has no effect of its own and takes whatever its parent ended up with.
    EXPECT_EQ(hand.effectiveEffect, arm.effectiveEffect) << c.what;
    // Resolving is the second step and turns the preference round: a part's own effect now wins in
    // each row, whatever the rebuild had handed down.
    f.model->resolvePartEffects();
    EXPECT_EQ(arm.effectiveEffect, own.get()) << c.what;
    EXPECT_EQ(hand.effectiveEffect, own.get()) << c.what;
  }
}

TEST(PartEffects, GatheringListsEachEffectWithItsPartsAndShownTriangles) {
  FourParts f;
  Ptr<ColorEffect> modelEffect = new ColorEffect();
  Ptr<ColorEffect> own = new ColorEffect();
  f.model->effect.value = modelEffect.get();
  f.b.effect.value = own.get();
  ModelFixture::addOwnTriangle(f.a, 0, 1, 2);
  ModelFixture::addOwnTriangle(f.b, 0, 1, 2);
  ModelFixture::addOwnTriangle(f.b, 2, 1, 0);
  ModelFixture::addOwnTriangle(f.d, 0, 1, 2);
  f.d.show = false;
  f.model->rebuildParts();
  for (int round = 0; round < 2; ++round) {  // gathering again starts afresh
    f.model->gatherEffectParts();
    ASSERT_EQ(f.model->effects.count, 2);
    EXPECT_EQ(f.model->effects[0], modelEffect.get());
    EXPECT_EQ(f.model->effects[1], own.get());
    // C is listed although it has no triangles, and D although it is hidden; only the triangle
    // total leaves D out. B is missing because its own effect took it over. Totals that were not
    // reset would read 2 and 4 in the second round.
    EXPECT_EQ(modelEffect->parts, (M_<Art*>{&f.a, &f.c, &f.d}));
    EXPECT_EQ(modelEffect->triangleTotal, 1);  // D is hidden
    EXPECT_EQ(own->parts, (M_<Art*>{&f.b}));
    EXPECT_EQ(own->triangleTotal, 2);
  }
}

// ---------------------------------------------------------------------------
// Export numbering and pivots

TEST(PartWalks, ExportNumberingLeavesOutHiddenPartsThatNoOtherPartUses) {
  FourParts f;
  ModelFixture::addOwnTriangle(f.d, 0, 1, 2);
  ModelFixture::addOwnTriangle(f.b, 0, 1, 2);
  // A triangle of A with a corner on B's vertex 0: this is what makes A a user of B.
  ModelFixture::addTriangle(f.a, &f.a, 0, &f.a, 1, &f.b, 0);
  f.model->rebuildParts();
  // Must follow the triangles, since the export walk decides about hidden parts from these user
  // lists.
  f.model->rebuildVertexUserLists();
  f.d.show = false;  // used by itself only
  f.b.show = false;  // used by itself and by A
  // The export walk appends to the flat list, so it has to start empty. The counter is shared by
  // reference and runs on from one top part to the next.
  f.model->flatParts.resize(0);
  int counter = 0;
  f.model->forEachTopPart([&](Art& part) { part.renumberForExport(counter); });
  // C stays although it has neither vertices nor triangles: being shown is enough. Hidden B stays
  // for A's sake, and hidden D goes.
  EXPECT_EQ(f.model->flatParts, (M_<Art*>{&f.a, &f.b, &f.c}));
}

TEST(PartWalks, PivotWalksAddUpOffsetsAndBakeThemIntoTheCoordinates) {
  FourParts f;
  f.model->rebuildParts();
  bool anySet = false;
  f.model->forEachTopPart([&](Art& part) { part.anyPivotSet(anySet); });
  EXPECT_FALSE(anySet);
  f.a.pivotPoint.value = {1, 0, 0};
  f.b.pivotPoint.value = {0, 1, 0};
  f.model->forEachTopPart([&](Art& part) { part.anyPivotSet(anySet); });
  EXPECT_TRUE(anySet);

  // The argument is the offset gathered above this part. Each part takes its own pivot as
  // translation, and its coordinates move back by the sum of the pivots so far. B's vertex 1 goes
  // from (1, 0, 0) to (0, -1, 0), and the translations (1, 0, 0) and (0, 1, 0) bring it back to
  // where it was.
  f.a.bakePivot({0, 0, 0});
  EXPECT_EQ(f.a.translation.value, (V{1, 0, 0}));
  EXPECT_EQ(f.a.coord.value[1], (V{0, 0, 0}));  // was (1, 0, 0)
  EXPECT_EQ(f.b.translation.value, (V{0, 1, 0}));
  EXPECT_EQ(f.b.coord.value[1], (V{0, -1, 0}));  // moved by -(1, 1, 0)
}

// A side name starts with a small l or r, and the next character must not be a small letter: a
// capital or a digit will do, which keeps words such as "right" out.
TEST(PartWalks, SideNames) {
  struct Case {
    const char* name;
    bool side;
  } cases[] = {{"lArm", true},   {"rLeg", true},   {"r2x", true},   {"rl", false},
               {"spine", false}, {"right", false}, {"LArm", false}, {"", false}};
  for (const Case& c : cases) {
    Part part;
    part.name = c.name;
    EXPECT_EQ(hasLeftRightSideName(part), c.side) << c.name;
  }
  Part right;
  right.name = "rA";
  EXPECT_TRUE(right.isRightSidePart());
  // The name still fits, but a part with mirror off does not count as a right side part.
  right.mirror.value = false;
  EXPECT_FALSE(right.isRightSidePart());
}

}  // namespace

namespace {

TEST(PartLifetimes, ADeletedPartOrEffectLeavesNoPointerBehind) {
  ModelFixture f;
  Part& kept = f.addTop("kept", 3);
  ModelFixture::addOwnTriangle(kept, 0, 1, 2);
  Ptr<Part> doomed = new Part();
  doomed->coord.value.resize(3);
  // The doomed part borrows a vertex of the kept one, so it enters kept's user list and has to be
  // taken out of it again.
  ModelFixture::addTriangle(*doomed, doomed.get(), 0, doomed.get(), 1, &kept, 2);
  f.model->skeleton.value.insert(0, doomed.get());
  Ptr<ColorEffect> colours = new ColorEffect();
  Ptr<ColorEffect> own = new ColorEffect();
  kept.effect.value = own.get();
  f.model->effect.set(colours.get());
  f.model->rebuildVertexUserLists();
  f.model->gatherEffectParts();
  f.model->currentPart = doomed.get();
  ASSERT_EQ(kept.userParts.count, 2);

  // Kept for comparing addresses only; it must not be dereferenced once the part is freed.
  Art* gone = doomed.get();
  // The test's own reference goes first, so that clearing the skeleton slot drops the last one and
  // deletes the part.
  doomed.release();
  f.model->skeleton.value[0] = nullptr;  // the last holder lets go
  EXPECT_EQ(f.model->flatParts, (M_<Art*>{&kept}));
  EXPECT_EQ(kept.userParts, (M_<Art*>{&kept}));
  EXPECT_EQ(f.model->currentPart, nullptr);
  for (Art* part : colours->parts) EXPECT_NE(part, gone);
  // A change to the effect after the deletion has to get by without the dead part. No expectation
  // follows; running through is the check.
  colours->diffuse.set({0, 0, 1});

  kept.effect.value = nullptr;  // the part's own effect goes
  own.release();
  // The pointer is cleared and does not fall back on the model's effect, which still exists.
  EXPECT_EQ(kept.effectiveEffect, nullptr);
  EXPECT_EQ(f.model->effects, (M_<Effect*>{colours.get()}));

  // Parts outliving their model are told it is gone.
  Ptr<Art> survivor = &kept;
  f.model.release();
  EXPECT_EQ(survivor->model, nullptr);
}

}  // namespace
