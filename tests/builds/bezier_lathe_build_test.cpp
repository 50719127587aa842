/*
 * Checks a lathe shaped by a profile of points that is divided into segments, each with its own
 * patch and Stem. The segment sizes, the fixed flags and the band counts describe one division
 * from several sides, and the tests change one of them and watch the others follow. Where two
 * segments meet, a join welds the seam by pairs of corner numbers. Setting the points or the part
 * regenerates the patches, while values written directly wait for update().
 */
#include "builds/bezier_lathe_build.h"

#include <gtest/gtest.h>

#include <cmath>

#include "builds/shape_build.h"
#include "core/node_type_registry.h"
#include "edits/mesh_edits.h"
#include "model/stem.h"
#include "model/texture_mapper.h"
#include "nurbs/nurbs_patch.h"
#include "platform/message_box.h"
#include "tests/core/vector_checks.h"
#include "tests/model/model_fixture.h"

namespace {

class BezierLatheBuilds : public ::testing::Test, public ModelFixture {
 protected:
  BezierLatheBuilds() {
    if (builtInTypeCount == 0) registerNodeTypes();
  }

  // A null target leaves the lathe without a part, which the test of missing input needs.
  BezierLatheBuild& addLathe(Art* target) {
    Ptr<BezierLatheBuild> lathe = new BezierLatheBuild();
    model->build.value.append(lathe.get());
    if (target) lathe->part.set(target);
    return *lathe;
  }

  void cycle() {
    // The part list is rebuilt first because the tests add parts and builds by hand, and the later
    // steps work on what is listed.
    model->rebuildParts();
    model->linkMirrorPartners();
    model->runBuildCycle();
  }
};

TEST_F(BezierLatheBuilds, TheFirstPointMakesOneSegmentWithItsPatchAndStem) {
  BezierLatheBuild lathe;
  EXPECT_EQ(lathe.addPoint(), 2);
  EXPECT_EQ(lathe.dbands.value, (M_<int>{16, 16, 16}));
  ASSERT_EQ(lathe.patchCount(), 1);
  EXPECT_EQ(firstStem(*lathe.primaryPatch())->bands.value, (M_<int>{16}));
  int group = 2, value = 5;
  lathe.setFieldInt(group, value);
  lathe.addPoint();  // the new point is current; the rest of the element list stays
  group = 0;
  EXPECT_EQ(lathe.fieldInt(group), 1);
  group = 2;
  EXPECT_EQ(lathe.fieldInt(group), 5);
  EXPECT_EQ(lathe.fieldInts(), nullptr);
  group = 3;
  // The element list has entries 0 to 2; asking for entry 3 throws a pointer to the list.
  EXPECT_THROW(lathe.fieldInt(group), M_<int>*);
}

TEST_F(BezierLatheBuilds, ACubicSegmentIsOneSpanAndAnEndOnTheAxisCloses) {
  Part& vase = addTop("vase", 0);
  BezierLatheBuild& lathe = addLathe(&vase);
  // Written before the points are set, because setting them regenerates the patches and divides
  // the profile by these sizes.
  lathe.nopfs.value = {4};
  lathe.point.set({{0, 0}, {0.3f, 0.2f}, {0.4f, 0.6f}, {0.2f, 1}});
  ASSERT_EQ(lathe.patchCount(), 1);
  NurbsPatch& patch = *lathe.primaryPatch();
  EXPECT_EQ(patch.dim.value, (Vec2<float>{9, 4}));
  // Four points at order 4 need 4 + 4 = 8 knots. All of them lie at the two ends, so there is one
  // span and the patch follows the cubic exactly.
  EXPECT_EQ(patch.vKnot.value, (M_<float>{0, 0, 0, 0, 1, 1, 1, 1}));
  EXPECT_EQ(patch.order.value.y, 4);
  EXPECT_EQ(patch.point.value.count, 36);
  EXPECT_TRUE(patch.beginSP.value);
  EXPECT_TRUE(firstStem(patch)->beginSP.value);
  EXPECT_FALSE(patch.endSP.value);
  // The ends of a segment are fixed and the points between them only shape the curve, so one
  // segment of four has flags at its first and last point.
  EXPECT_EQ(lathe.fix.value, (M_<bool>{true, false, false, true}));
  EXPECT_EQ(lathe.seamJoin.get(), nullptr);
  // The surface at v = 1 is the top ring.
  const Vec3<float> top = patch.pointAtUV(0, 1);
  EXPECT_NEAR(std::sqrt(top.x * top.x + top.z * top.z), 0.2f, 1e-5f);
  EXPECT_NEAR(top.y, 1, 1e-5f);

  cycle();
  EXPECT_GT(vase.triangles.count, 0);
  expectNear(vase.coord.value[0u], {0, 0, 0});  // the closed bottom is one vertex
}

TEST_F(BezierLatheBuilds, ANewSegmentReplacesThePatchesAndBandsFollowTheCurrentPoint) {
  Part& vase = addTop("vase", 0);
  BezierLatheBuild& lathe = addLathe(&vase);
  lathe.nopfs.value = {3};
  lathe.point.set({{0.2f, 0}, {0.4f, 0.5f}, {0.2f, 1}});
  // Holding the old patch keeps it alive, so a new patch can't be given the same address and pass
  // for the old one.
  const Ptr<NurbsPatch> before = lathe.patches[0u];
  lathe.fix.value = {true, true, true};  // the middle point now joins two segments
  lathe.bands.value = {16, 4};
  lathe.update();
  ASSERT_EQ(lathe.patchCount(), 2);
  EXPECT_NE(lathe.patches[0u].get(), before.get());
  EXPECT_EQ(lathe.nopfs.value, (M_<int>{2, 2}));
  // One count per point: a point takes the bands of the segment it begins, and the last point
  // those of the segment it ends. Bands {16, 4} over three points read {16, 4, 4}.
  EXPECT_EQ(lathe.dbands.value, (M_<int>{16, 4, 4}));
  ASSERT_NE(lathe.seamJoin.get(), nullptr);

  int group = 0, current = 1;
  lathe.setFieldInt(group, current);
  // Of the edited list only the entry of the current point counts. Point 1 begins the second
  // segment, so its 7 goes there, and the rest of bands is unchanged.
  lathe.dbands.set({16, 7, 4});
  EXPECT_EQ(lathe.bands.value, (M_<int>{16, 7}));
  EXPECT_EQ(firstStem(*lathe.patches[1u])->bands.value, (M_<int>{7}));
}

TEST_F(BezierLatheBuilds, RemovingTheJoiningPointMergesTwoSegmentsAndTheirBandCounts) {
  Part& vase = addTop("vase", 0);
  BezierLatheBuild& lathe = addLathe(&vase);
  lathe.nopfs.value = {3};
  lathe.point.set({{0.2f, 0}, {0.4f, 0.5f}, {0.2f, 1}});
  lathe.fix.value = {true, true, true};
  lathe.bands.value = {16, 4};
  lathe.update();
  ASSERT_EQ(lathe.patchCount(), 2);
  int group = 0, current = 1;
  lathe.setFieldInt(group, current);
  ListElementOperations& operations = lathe;
  ASSERT_TRUE(operations.changeGroupLength(lathe.fieldIndex(&lathe.point), 0));
  EXPECT_EQ(lathe.point.value.count, 2);
  // The merged segment keeps the count of the first of the two, and the 4 is dropped.
  EXPECT_EQ(lathe.bands.value, (M_<int>{16}));
  EXPECT_EQ(lathe.patchCount(), 1);
  EXPECT_EQ(lathe.dbands.value, (M_<int>{16, 16}));

  lathe.removeSelectedPoint();
  lathe.removeSelectedPoint();
  EXPECT_EQ(lathe.point.value.count, 0);
  EXPECT_EQ(lathe.bands.value, (M_<int>{16})) << "an emptied curve starts again from one band count";
}

TEST_F(BezierLatheBuilds, FixingAPointSplitsItsSegmentAndUnfixingJoinsThemAgain) {
  Part& vase = addTop("vase", 0);
  BezierLatheBuild& lathe = addLathe(&vase);
  lathe.nopfs.value = {4};
  lathe.point.set({{0.2f, 0}, {0.4f, 0.3f}, {0.4f, 0.6f}, {0.2f, 1}});
  lathe.bands.value = {8};
  lathe.update();
  int group = 0, current = 1;
  lathe.setFieldInt(group, current);
  auto toggle = [&] {
    // Permission is asked before the flag changes, with its present value. A refusal leaves both
    // the flags and the bands alone.
    if (!lathe.allowFixToggle(lathe.fix.value[1u])) return false;
    M_<bool> flags = lathe.fix.value;
    flags.data[1] = !flags.data[1];
    lathe.fix.set(flags);
    lathe.update();
    return true;
  };

  ASSERT_TRUE(toggle());
  // The first part of the split segment keeps its 8 bands and the new one gets 16. Point 1 belongs
  // to both, so four points are counted as 2 + 3.
  EXPECT_EQ(lathe.bands.value, (M_<int>{8, 16}));
  EXPECT_EQ(lathe.nopfs.value, (M_<int>{2, 3}));
  EXPECT_EQ(lathe.patchCount(), 2);
  EXPECT_EQ(lathe.dbands.value, (M_<int>{8, 16, 16, 16}));

  ASSERT_TRUE(toggle());
  EXPECT_EQ(lathe.bands.value, (M_<int>{8}));
  EXPECT_EQ(lathe.nopfs.value, (M_<int>{4}));
  EXPECT_EQ(lathe.patchCount(), 1);

  RecordingMessageSink sink;
  // The refusal is told in a message box, which the recording sink takes in place of a window. The
  // sink is a local, so the previous one must be put back before the test ends.
  MessageSink* previous = setMessageSink(&sink);
  current = 3;
  lathe.setFieldInt(group, current);
  EXPECT_FALSE(lathe.allowFixToggle(true)) << "the last point stays fixed";
  setMessageSink(previous);
  EXPECT_EQ(sink.requests().size(), 1u);
  EXPECT_EQ(lathe.bands.value, (M_<int>{8}));
}

TEST_F(BezierLatheBuilds, TwoSegmentsShareTheirSeamVertices) {
  Part& vase = addTop("vase", 0);
  BezierLatheBuild& lathe = addLathe(&vase);
  lathe.bands.value = {4, 4};
  lathe.staves.value = 8;
  lathe.nopfs.value = {2, 2};
  lathe.point.set({{0.2f, 0}, {0.3f, 0.5f}, {0.2f, 1}});
  cycle();
  // Eight staves have nine columns of points, the last one closing the ring, and each column needs
  // a pair.
  ASSERT_EQ(lathe.seamJoin->srcCoord.value.count, 9);
  EXPECT_FALSE(lathe.seamJoin->in.value);
  // Every triangle corner on the seam ring (height 0.5) uses one vertex per position around it.
  int ringCorners = 0;
  M_<int> ringVertices;
  for (const S_Triangle& triangle : vase.triangles)
    for (const S_Corner& corner : triangle.corners) {
      const Vec3<float>& p = corner.owner->coord.value[unsigned(corner.vertex)];
      if (std::fabs(p.y - 0.5f) > 1e-5f) continue;
      ++ringCorners;
      bool known = false;
      for (int v : ringVertices) known = known || v == corner.vertex;
      if (!known) ringVertices.append(corner.vertex);
    }
  // Makes sure that vertices are really used by several corners; with nine corners or fewer the
  // count of distinct vertices would prove little.
  EXPECT_GT(ringCorners, 9);
  EXPECT_EQ(ringVertices.count, 9) << "the two segments' rings are welded into one";
}

TEST_F(BezierLatheBuilds, SeamPairsNumberCornersSixPerCellFromTheLastColumnOn) {
  struct Case {
    M_<int> bands;
    int staves;
    float bottomX;
    int pairs;
    // The first three pairs (source, destination), then the last.
    int expected[8];
  };
  // With 16 bands and 16 staves the first segment has 6 * 16 * 16 = 1536 corners. Source 1629 is
  // 1536 + 6 * 15 + 3, in the last column of the second segment's first row; destination 1534 is
  // 1440 + 6 * 15 + 4, in the last row below the seam. Columns 1 to 15 follow at offsets 2 and 5
  // (1544 and 1451), then column 0 (1538 and 1445), which makes 17 pairs.
  const Case cases[] = {
      // Open bottom: the seam's first row starts at corner 6 * 16 * 16.
      {{16, 16}, 16, 0.2f, 17, {1629, 1534, 1544, 1451, 1550, 1457, 1538, 1445}},
      // Closed bottom: the first row is a fan of 8 triangles, 24 corners fewer.
      {{4, 3}, 8, 0, 9, {213, 166, 176, 131, 182, 137, 170, 125}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.staves);
    Part& vase = addTop("vase", 0);
    BezierLatheBuild& lathe = addLathe(&vase);
    lathe.bands.value = c.bands;
    lathe.staves.value = c.staves;
    lathe.nopfs.value = {2, 2};
    lathe.point.set({{c.bottomX, 0}, {0.3f, 0.5f}, {0.2f, 1}});
    cycle();
    const M_<int>& from = lathe.seamJoin->srcCoord.value;
    const M_<int>& onto = lathe.seamJoin->dstCoord.value;
    ASSERT_EQ(from.count, c.pairs);
    ASSERT_EQ(onto.count, c.pairs);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(from[unsigned(i)], c.expected[2 * i]) << i;
      EXPECT_EQ(onto[unsigned(i)], c.expected[2 * i + 1]) << i;
    }
    EXPECT_EQ(from[unsigned(c.pairs - 1)], c.expected[6]);
    EXPECT_EQ(onto[unsigned(c.pairs - 1)], c.expected[7]);
    // Each pair ends on one vertex at the seam's height.
    for (int i = 0; i < c.pairs; ++i) {
      // A corner number counts three to a triangle: 1629 is corner 0 of triangle 543.
      const S_Corner& a = vase.triangles[unsigned(from[unsigned(i)] / 3)].corners[from[unsigned(i)] % 3];
      const S_Corner& b = vase.triangles[unsigned(onto[unsigned(i)] / 3)].corners[onto[unsigned(i)] % 3];
      EXPECT_EQ(a.vertex, b.vertex) << i;
      EXPECT_NEAR(vase.coord.value[unsigned(b.vertex)].y, 0.5f, 1e-5f) << i;
    }
    // The model is emptied so that the next case starts again from corner 0 with its own vase and
    // lathe.
    model->build.value.resize(0);
    model->skeleton.value.resize(0);
  }
}

TEST_F(BezierLatheBuilds, OneTextureMapperServesEverySegment) {
  Part& vase = addTop("vase", 0);
  BezierLatheBuild& lathe = addLathe(&vase);
  Ptr<TextureMapper> mapper = new TextureMapper();
  lathe.textureMapper.value.append(mapper.get());
  lathe.bands.value = {2, 2};
  lathe.nopfs.value = {2, 2};
  lathe.point.set({{0.2f, 0}, {0.3f, 0.5f}, {0.2f, 1}});
  for (const Ptr<NurbsPatch>& patch : lathe.patches)
    EXPECT_EQ(firstStem(*patch)->textureMapper.value[0u].get(), mapper.get());

  // Written straight into the list, so the Stems keep their old mapper until update() looks at it.
  lathe.textureMapper.value[0u] = &vase;  // not a mapper: the build's colour sweep paints instead
  lathe.update();
  EXPECT_NE(firstStem(*lathe.patches[0u])->textureMapper.value[0u].get(), &vase);
}

TEST_F(BezierLatheBuilds, NothingHappensWithoutAPartOrPoints) {
  BezierLatheBuild& lathe = addLathe(nullptr);
  lathe.nopfs.value = {2};
  lathe.point.set({{0.2f, 0}, {0.3f, 0.5f}});
  EXPECT_EQ(lathe.patchCount(), 0);
  EXPECT_THROW(lathe.primaryPatch(), M_<Ptr<NurbsPatch>>*);
  lathe.doBuild();
  Part& vase = addTop("vase", 0);
  // Assigning the part is what starts the division, so the wrong size lies unnoticed until then.
  // What is thrown is a list of flags, the type of fix.
  lathe.nopfs.value = {5};  // more points than the profile has
  EXPECT_THROW(lathe.part.set(&vase), M_<bool>*);
}

}  // namespace
