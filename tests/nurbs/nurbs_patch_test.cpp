/*
 * Drives patch nodes and their variants through the calls an editor would make, mostly on small
 * flat grids whose results can be worked out by hand. Points live twice: each patch holds its own
 * weighted and design lists, while cpIndex ties every patch position to a point in the shared
 * model, so loading, storing and grid edits go through that model. Cached state follows only after
 * update or regenerate, which is why tests fill dim, weights and points first and regenerate last.
 * Errors are thrown as pointers, so EXPECT_THROW names pointer types.
 */
#include "nurbs/nurbs_patch.h"

#include <gtest/gtest.h>

#include "core/debug_log.h"
#include "core/mirror_partners.h"
#include "core/unsupported_operation.h"
#include "model/quiltex.h"
#include "nurbs/knots.h"
#include "nurbs/patch_stem.h"
#include "nurbs/point_math.h"

namespace {

using V3 = Vec3<float>;

// Stands in for a Stem: counts its builds on a patch and holds an insideOut field.
class StemDouble : public Node, public PatchStem {
 public:
  // The index is ignored, so a request for any field gives the one flag; the same holds for the
  // other node type below.
  Field* field(int) override { return &insideOut; }
  int fieldCount() const override { return 1; }
  int typeId() const override { return int(NodeTypeId::Stem); }
  void buildOnPatch(NurbsPatch& patch) override {
    ++builds;
    builtOn = &patch;
  }
  FD<bool, Single>& insideOutField() override { return insideOut; }
  FD<bool, Single> insideOut;
  int builds = 0;
  NurbsPatch* builtOn = nullptr;
};

// A node whose type id is not that of a Stem. Placed in a stem list it shows that building and
// flag changes pass over entries of other types, and its flag must stay as constructed.
class PlainNode : public Node {
 public:
  Field* field(int) override { return &flag; }
  int fieldCount() const override { return 1; }
  int typeId() const override { return 0; }
  FD<bool, Single> flag;
};

// A flat nU x nV patch of weight 1 with quadratic spline knots, owned by the model, its points
// numbered into the model from `first`.
void makeFlatPatch(NurbsPatch& patch, Quiltex& model, int nU, int nV, int first) {
  patch.model = &model;
  // Joined ends would overwrite the last column with the first, and without showAll regeneration
  // would move junction points to midpoints; both are set so that the grid keeps exactly the
  // points appended below.
  patch.uJoinEnds.value = false;
  patch.showAll.value = true;
  patch.dim.value = {float(nU), float(nV)};
  // The model lists are sized to end with this patch's block, so several patches on one model must
  // be made in rising order of `first`. With 3 x 3 at 0 and then 3 x 3 at 9 the model ends with 18
  // points; the reverse order would cut it back to 9.
  model.cp.value.resize(first + nU * nV);
  model.cw.value.resize(first + nU * nV);
  for (int r = 0; r < nV; ++r)
    for (int c = 0; c < nU; ++c) {
      patch.designPoint.value.append({float(c), float(r), 0});
      patch.weight.value.append(1);
      patch.cpIndex.value.append(first + r * nU + c);
    }
  makeQuadraticBezierSplineKnots(patch.uKnot.value, nU);
  makeQuadraticBezierSplineKnots(patch.vKnot.value, nV);
  // The order matters: the weighted points are computed from the design points first, then copied
  // into the model, and the caches are rebuilt last from the finished lists.
  patch.weightPoints();
  patch.copyPointsAndWeightsToModel();
  patch.regenerate();
}

TEST(NurbsPatchFamily, FieldTableEndsAndInheritedFields) {
  NurbsPatch patch;
  // Index 24 is the first one past a table of 24 entries, and the refusal throws a pointer to the
  // table itself.
  EXPECT_THROW(patch.field(24), const MField<24>*);
  NurbsLine line;
  EXPECT_EQ(line.field(6), &line.uJoinEnds);  // joinEnds is the inherited field object
}

TEST(NurbsPatchFamily, ConstructedWithTheDeclaredDefaults) {
  NurbsPatch patch;
  // Order 3 goes with the degree of 2 expected below, since a degree is one less than its order.
  EXPECT_EQ(patch.order.value, (Vec2<float>{3, 3}));
  EXPECT_TRUE(patch.uJoinEnds.value);
  EXPECT_TRUE(patch.cage.value);
  EXPECT_EQ(patch.dim.value, (Vec2<float>{0, 0}));
  EXPECT_EQ(patch.point.value.count, 0);
  EXPECT_EQ(patch.scale.value, (V3{1, 1, 1}));
  EXPECT_EQ(patch.ownerBuild, &patch);
  EXPECT_EQ(patch.primaryPatch(), &patch);
  EXPECT_EQ(patch.editPositions.count, 4);
  EXPECT_EQ(patch.uDegree, 2);
  // The default of this flag differs between the kinds: a plain patch starts with joined ends, a
  // line and a strand start open.
  EXPECT_FALSE(NurbsLine().uJoinEnds.value);
  EXPECT_EQ(NurbsLine().steps.value, 64);
  Strand strand;
  EXPECT_FALSE(strand.uJoinEnds.value);
  EXPECT_EQ(strand.patchCount(), 2);
  EXPECT_NE(strand.companion.get(), nullptr);
  EXPECT_EQ(Lock().editPositions.count, 5);
  int group = 4;
  EXPECT_THROW(patch.fieldInt(group), M_<int>*);
}

TEST(NurbsPatchFamily, DimIgnoresItsSetAndPointsRegenerate) {
  NurbsPatch patch;
  // Going through set leaves dim unchanged, so the other tests write to dim.value directly.
  patch.dim.set({5, 5});
  EXPECT_EQ(patch.dim.value, (Vec2<float>{0, 0}));

  // Dimensions, weights and the open ends must be in place before point.set, because that call
  // runs the update at once. Each weighted point is then divided by its own weight: (4, 0, 8) with
  // weight 4 gives the design point (1, 0, 2).
  patch.dim.value = {2, 1};
  patch.weight.value.append(2);
  patch.weight.value.append(4);
  M_<V3> weighted;
  weighted.append({2, 2, 2});
  weighted.append({4, 0, 8});
  patch.uJoinEnds.value = false;
  patch.point.set(weighted);  // the weighted list's set runs the update
  ASSERT_EQ(patch.designPoint.value.count, 2);
  EXPECT_EQ(patch.designPoint.value[1u], (V3{1, 0, 2}));
}

TEST(NurbsPatchFamily, ColorPatchSizesItsColoursWhite) {
  ColorPatch patch;
  patch.uJoinEnds.value = false;
  patch.dim.value = {3, 3};
  // One colour is given for nine points. The update must keep this red entry and fill only the
  // missing eight with white.
  patch.color.value.append(Color3f{1, 0, 0});
  for (int i = 0; i < 9; ++i) patch.point.value.append({float(i), 0, 0}), patch.weight.value.append(1);
  patch.update();
  ASSERT_EQ(patch.color.value.count, 9);
  EXPECT_EQ(patch.color.value[0u], (Color3f{1, 0, 0}));
  EXPECT_EQ(patch.color.value[8u], (Color3f{1, 1, 1}));
}

TEST(NurbsPatchFamily, PointsLoadAndStoreThroughTheModel) {
  Quiltex model;
  // Model point i lies at x = i with weight i + 1, so each loaded value tells which model entry it
  // came from.
  for (int i = 0; i < 5; ++i) model.cp.value.append({float(i), 0, 0}), model.cw.value.append(1.0f + i);
  NurbsPatch patch;
  patch.model = &model;
  patch.uJoinEnds.value = false;
  patch.showAll.value = true;
  patch.dim.value = {3, 3};
  // Repeated entries make several patch positions share one model point: positions 4, 5 and 6 all
  // use model point 4. Its weighted x of 4 over weight 5 gives the design x of 0.8 checked below.
  const int indices[] = {0, 1, 2, 3, 4, 4, 4, 1, 0};
  for (int i : indices) patch.cpIndex.value.append(i);
  patch.loadPointsFromModel();
  ASSERT_EQ(patch.point.value.count, 9);
  EXPECT_EQ(patch.point.value[5u], patch.point.value[6u]);
  EXPECT_EQ(patch.point.value[7u], (V3{1, 0, 0}));
  EXPECT_EQ(patch.weight.value[8u], 1);
  EXPECT_EQ(patch.designPoint.value[4u], (V3{0.8f, 0, 0}));  // update ran

  NurbsPatch other;
  other.model = &model;
  other.uJoinEnds.value = false;
  other.dim.value = {1, 1};
  other.cpIndex.value.append(4);
  // The first argument is a position in the patch, here one whose model index is also 4. The model
  // changes at once, but another patch using that point sees the new value only after its own
  // load.
  patch.setControlPoint(4, 7, 8, 9);
  EXPECT_EQ(model.cp.value[4u], (V3{7, 8, 9}));
  other.loadPointsFromModel();
  EXPECT_EQ(other.point.value[0u], (V3{7, 8, 9}));
  using IndexField = FD<int, Multiple>;
  // Position 9 is one past the nine entries of cpIndex, and it is the index field that is thrown,
  // not its list.
  EXPECT_THROW(patch.setControlPoint(9, 0, 0, 0), IndexField*);

  patch.cpIndex.value.append(0);  // longer than dim u x dim v
  EXPECT_THROW(patch.loadPointsFromModel(), M_<V3>*);
  NurbsPatch orphan;
  // A patch without a model has nothing to load from and throws itself.
  EXPECT_THROW(orphan.loadPointsFromModel(), NurbsPatch*);
}

TEST(NurbsPatchFamily, BuildRunsOnlyStemsAndInsideOutReachesThem) {
  NurbsPatch patch;
  patch.doBuild();  // an empty stem list builds nothing
  Ptr<StemDouble> stem(new StemDouble);
  Ptr<PlainNode> plain(new PlainNode);
  patch.stem.value.append(Ptr<Node>(plain.get()));
  patch.stem.value.append(Ptr<Node>(stem.get()));
  patch.doBuild();  // only the Stem builds, on this patch
  EXPECT_EQ(stem->builds, 1);
  EXPECT_EQ(stem->builtOn, &patch);
  EXPECT_FALSE(patch.effectiveInsideOut());  // the first entry is no Stem: the patch's own flag
  // The call turns on the patch's own flag and that of the Stem in its list, although the Stem is
  // not the first entry.
  patch.setInsideOutWithStems();
  EXPECT_TRUE(patch.insideOut.value);
  EXPECT_TRUE(stem->insideOut.value);
  EXPECT_FALSE(plain->flag.value);

  NurbsPatch other;
  // Here the first entry is a Stem, so the effective answer comes from the Stem's flag and not
  // from the patch's own, which is still false.
  other.stem.value.append(Ptr<Node>(stem.get()));
  EXPECT_TRUE(other.effectiveInsideOut());
  EXPECT_FALSE(other.insideOut.value);
}

TEST(NurbsPatchFamily, GenerateUsesTheMatrixOnlyForAMovedPatch) {
  Quiltex model;
  NurbsPatch patch;
  makeFlatPatch(patch, model, 3, 3, 0);
  // The matrix is deliberately out of step with the identity transform fields. Sampling must leave
  // it out, so (0.5, 0.5) gives 0.25 * 0 + 0.5 * 1 + 0.25 * 2 = 1 on each axis.
  patch.matrix.setTranslation(10, 0, 0);  // an older matrix than the identity fields
  M_<V3> list;
  list.append({0.5f, 0.5f, 0});
  patch.apply(list, 0);
  EXPECT_EQ(list[0u], (V3{1, 1, 0}));

  // With a translation in the fields the same sample is moved, giving x = 1 + 10 = 11. The list
  // entry is set back first because apply replaces the parameters with the point.
  patch.translation.value = {10, 0, 0};
  list[0u] = {0.5f, 0.5f, 0};
  patch.apply(list, 0);
  EXPECT_EQ(list[0u], (V3{11, 1, 0}));
  EXPECT_EQ(patch.lastSampleReport.refusal, SplineFault::none);
}

TEST(NurbsPatchFamily, AnInvalidPatchIsRefusedAndReported) {
  Quiltex model;
  NurbsPatch patch;
  makeFlatPatch(patch, model, 3, 3, 0);
  patch.name = String("lArm");
  // Only the order is spoiled after a valid build, and 17 is one above the limit. The fault is
  // recorded by regenerate, so that call must come before the sampling.
  patch.order.value = {17, 3};
  patch.regenerate();
  EXPECT_EQ(patch.splineFault, SplineFault::orderOutOfRange);
  M_<V3> list;
  list.append({0.5f, 0.5f, 0});
  patch.evaluateUVList(list, 0);
  EXPECT_EQ(patch.lastSampleReport.refusal, SplineFault::orderOutOfRange);
  // A refused list keeps its input, here still the parameters and not a point.
  EXPECT_EQ(list[0u], (V3{0.5f, 0.5f, 0}));
  const M_<String>& log = debugLogLines();
  // The log can hold lines from earlier work, so only its last line is compared.
  ASSERT_GT(log.count, 0);
  EXPECT_STREQ(log[unsigned(log.count - 1)].text(),
               "NurbsPatch lArm not sampled: order must be a whole number from 2 to 16");
  EXPECT_EQ(patch.normalAtUV(0.5f, 0.5f), (V3{0, 0, 1}));
}

TEST(NurbsPatchFamily, GridOperationsShareTheModelsPoints) {
  Quiltex model;
  NurbsPatch left, right;
  makeFlatPatch(left, model, 3, 3, 0);
  makeFlatPatch(right, model, 3, 3, 9);
  model.patches.append(&left);
  model.patches.append(&right);
  left.mirror.value = true;
  left.mirrorPartner = &right;  // twins name each other, as the pairing leaves them
  right.mirrorPartner = &left;
  // Both twins get one new column of three points, so the model grows from 18 to 18 + 2 * 3 = 24.
  EXPECT_EQ(left.insertColumn(0, 0.5f, false), 4);
  EXPECT_EQ(right.dim.value.x, 4);
  EXPECT_EQ(model.cp.value.count, 24);

  // Removing the middle line: column 2's model points become column 0's, in every patch.
  right.cpIndex.value[0u] = left.cpIndex.value[2u];
  const int far = left.cpIndex.value[2u];
  const int near = left.cpIndex.value[0u];
  // After the insertion, column 2 of the left patch is its former column 1, so in the first row
  // index 1 is replaced by index 0. The right patch was given that same index above to show that
  // the replacement reaches it too.
  left.bridgeColumnIndices(1);
  EXPECT_EQ(left.cpIndex.value[2u], near);
  EXPECT_EQ(right.cpIndex.value[0u], near);
  EXPECT_NE(far, near);

  Vec2<float> dims{4, 3};
  // Index 5 is row 1, column 1 of a grid 4 wide. The new row goes in after row 1 and the point
  // moves on to row 2, so the index becomes 2 * 4 + 1 = 9. The map has 12 entries, as many as the
  // grid had points before the step.
  int index = 5;
  M_<int> map;
  left.stepGridToDims(0.5f, dims, index, map, {4, 4});
  EXPECT_EQ(left.dim.value.y, 4);
  EXPECT_EQ(right.dim.value.y, 4);  // the partner grows with it
  EXPECT_EQ(index, 9);
  EXPECT_EQ(map.count, 12);

  NurbsPatch orphan;
  EXPECT_THROW(orphan.insertColumnAt(0, 0.5f), NurbsPatch*);
}

TEST(NurbsPatchFamily, RingBuilderRegeneratesTheTarget) {
  Quiltex model;
  NurbsPatch surface, target;
  makeFlatPatch(surface, model, 3, 3, 0);
  makeFlatPatch(target, model, 5, 4, 9);
  M_<Vec2<float>> path;
  // The path runs along v = 0.5 at u = 0.1, 0.3, 0.5 and 0.7, one position for each of the
  // target's four rows. The flat surface maps (u, v) to (2u, 2v, 0).
  for (int i = 0; i < 4; ++i) path.append({0.1f + 0.2f * i, 0.5f});
  int next = 0;
  NurbsPatch::ringRowsOnSurface(surface, next, path, target);
  // The running path index comes back advanced by the four positions used.
  EXPECT_EQ(next, 4);
  // Entry 15 is the start of row 3 in a grid 5 wide.
  const V3 centre = target.point.value[15u];
  EXPECT_NEAR(centre.x, 0.7f * 2, 1e-5f);  // the last row is the pole at the last path position
  // The first point checked lies 0.001 away from the surface point of the first path position,
  // (0.2, 1, 0).
  EXPECT_NEAR(minus(target.designPoint.value[0u], V3{0.2f, 1, 0}).length(), 0.001f, 1e-5f);
}

}  // namespace

namespace {

TEST(NurbsPatchFamily, QuadraticUKnotsForThePatchAndItsPartner) {
  NurbsPatch patch, partner;
  patch.dim.value = {5, 2};
  partner.dim.value = {7, 2};
  patch.mirrorPartner = &partner;
  partner.mirrorPartner = &patch;
  patch.makeQuadraticUKnots();
  // Each vector has three knots more than its own patch has columns: 5 + 3 here and 7 + 3 for the
  // partner, so the partner's knots are not a copy.
  EXPECT_EQ(patch.uKnot.value.count, 8);
  EXPECT_EQ(partner.uKnot.value.count, 10);
  EXPECT_EQ(classifyKnotVector(partner.uKnot.value, 7), kQuadraticBezierSplineKnots);
}

// Partners name each other or nobody: pairing again drops the old partner's link, and a patch
// that dies first clears its partner's, in either order.
TEST(NurbsPatchFamily, MirrorPartnersNeverKeepAOneWayLink) {
  for (const bool newPartnerDiesFirst : {true, false}) {
    // Raw pointers let the test choose which patch dies first.
    auto* left = new NurbsPatch;
    auto* oldRight = new NurbsPatch;
    auto* newRight = new NurbsPatch;
    pairMirrorPartners(*left, *oldRight);
    pairMirrorPartners(*left, *newRight);
    EXPECT_EQ(oldRight->mirrorPartner, nullptr);
    EXPECT_EQ(newRight->mirrorPartner, left);
    if (newPartnerDiesFirst) {
      delete newRight;
      EXPECT_EQ(left->mirrorPartner, nullptr);
      delete left;
    } else {
      delete left;
      EXPECT_EQ(newRight->mirrorPartner, nullptr);
      delete newRight;
    }
    // The second pairing has already unlinked this patch, so its deletion comes last in both
    // orders.
    delete oldRight;
  }
}

TEST(NurbsPatchFamily, ColorPatchBlendsItsColourGrid) {
  ColorPatch patch;
  patch.dim.value = {3, 2};
  patch.color.value.append(Color3f{0, 0, 0});
  patch.color.value.append(Color3f{1, 0, 0});  // the rest grows white
  const Color3f corner = patch.colorAtUV(0, 0);
  EXPECT_EQ(corner, (Color3f{0, 0, 0}));
  // On three columns u = 0.25 lies at 0.25 * 2 = 0.5, halfway from black to red.
  const Color3f between = patch.colorAtUV(0.25f, 0);
  EXPECT_FLOAT_EQ(between.r, 0.5f);
  EXPECT_FLOAT_EQ(between.g, 0);
  const Color3f far = patch.colorAtUV(1, 1);  // the last column and row blend from the cell before
  EXPECT_EQ(far, (Color3f{1, 1, 1}));
  // This lands exactly on the red column, halfway between the red first row and the white second
  // one, so red stays 1 and green is 0.5.
  const Color3f middle = patch.colorAtUV(0.5f, 0.5f);
  EXPECT_FLOAT_EQ(middle.r, 1);
  EXPECT_FLOAT_EQ(middle.g, 0.5f);
  EXPECT_EQ(patch.color.value.count, 6);
}

}  // namespace

namespace {

// Dimensions read from a file that leave no cell to blend, or that no patch may have, give the
// first colour instead of reading outside the grid or overflowing its size.
TEST(NurbsPatchFamily, ColorPatchWithoutACellGivesItsFirstColour) {
  // The first three leave no pair of columns or rows to blend between. The fourth has sides that
  // fit an int but a product of 2^48 that does not, and in the last one side alone is beyond a
  // 32-bit int.
  const Vec2<float> dims[] = {{1, 1}, {0, 4}, {-3, 2}, {16777216.0f, 16777216.0f}, {3e9f, 2}};
  for (const Vec2<float>& dim : dims) {
    ColorPatch patch;
    patch.dim.value = dim;
    patch.color.value.append(Color3f{0.5f, 0.25f, 0});
    EXPECT_EQ(patch.colorAtUV(0.5f, 0.5f), (Color3f{0.5f, 0.25f, 0})) << dim.x << " x " << dim.y;
    // The colour list must not be grown to such dimensions either.
    EXPECT_EQ(patch.color.value.count, 1);
  }
}

}  // namespace
