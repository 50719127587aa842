/*
 * Replays small build lists and checks which builds run, in what order, and where an enabled
 * ExitBuild ends the run. Each NotingBuild adds its label to the shared g_log, so a replay leaves
 * a string to compare, and the log must be cleared before the next one. g_stopBuildCycle is global
 * as well and stays set after a replay that stopped. Other tests compare the build classes with
 * their declarations and try the linked fields of ColorSweep.
 */
#include "builds/build_list.h"

#include <gtest/gtest.h>

#include <string>

#include "builds/color_sweep.h"
#include "builds/group_build.h"
#include "nodes/interpolators.h"
#include "tests/nodes/node_class_checks.h"

namespace {

std::string g_log;

// A build that notes its name when it runs.
class NotingBuild : public Build {
 public:
  explicit NotingBuild(const char* label) : label(label) {}
  void doBuild() override { g_log += label; }
  // No index is valid while fieldCount() is 0, so a call here is an error.
  Field* field(int) override { throw this; }
  int fieldCount() const override { return 0; }
  int typeId() const override { return 0; }
  // The text is not copied, so it must outlive the build, as a string literal does.
  const char* label;
};

Ptr<Node> group(std::initializer_list<Node*> builds) {
  auto* group = new GroupBuild();
  for (Node* build : builds) group->build.value.append(build);
  return group;
}

Ptr<Node> exitBuild(bool enabled) {
  auto* exit = new ExitBuild();
  exit->enabled.value = enabled;
  return exit;
}

// A model's list A, group [B, exit, C], D.
M_<Ptr<Node>> modelList(bool exitEnabled) {
  M_<Ptr<Node>> list;
  list.append(new NotingBuild("A"));
  // The temporary Ptr from exitBuild() lives until the end of this statement, and by then the
  // group holds its own reference.
  list.append(group({new NotingBuild("B"), exitBuild(exitEnabled).get(), new NotingBuild("C")}));
  list.append(new NotingBuild("D"));
  return list;
}

TEST(BuildClasses, FollowTheirTypeDeclarations) {
  const NodeClassCase classes[] = {
      {"GroupBuild", maker<GroupBuild>(), throwsItself},
      {"ExitBuild", maker<ExitBuild>(), nodeDefaults},
      {"ColorSweep", maker<ColorSweep>(), 1},
  };
  for (const NodeClassCase& c : classes) expectClassFollowsDeclaration(c);
}

TEST(BuildStop, AnEnabledExitInAGroupStopsTheGroupAndTheModelList) {
  g_log.clear();
  replayBuildList(modelList(true));
  // The exit keeps C from running, and the stop flag carries on out of the group to keep D from
  // running too.
  EXPECT_EQ(g_log, "AB");
  EXPECT_TRUE(g_stopBuildCycle);

  // The next replay starts afresh.
  g_log.clear();
  replayBuildList(modelList(false));
  EXPECT_EQ(g_log, "ABCD");
  EXPECT_FALSE(g_stopBuildCycle);
}

TEST(BuildStop, ExitStopsTheListItStandsIn) {
  M_<Ptr<Node>> list;
  list.append(new NotingBuild("A"));
  list.append(new NotingBuild("B"));
  list.append(exitBuild(true));
  list.append(new NotingBuild("C"));
  g_log.clear();
  replayBuildList(list);
  EXPECT_EQ(g_log, "AB");
  // The replay ended with the flag set, so it is put back for whatever runs later in the same
  // process.
  g_stopBuildCycle = false;
}

TEST(BuildStop, GroupsWithoutExitRunInOrderAndPassOverOtherNodes) {
  g_log.clear();
  M_<Ptr<Node>> list;
  list.append(group({new NotingBuild("1"), group({new NotingBuild("2")}).get(), new ColorSweep(),
                     new ScalarInterpolator()}));
  list.append(new NotingBuild("3"));
  replayBuildList(list);
  EXPECT_EQ(g_log, "123");
  SCGroupBuild replayedElsewhere;
  replayedElsewhere.build.value.append(new NotingBuild("4"));
  // An SCGroupBuild holds a list but does not run it from doBuild(), so the log stays "123" and
  // does not become "1234".
  replayedElsewhere.doBuild();
  EXPECT_EQ(g_log, "123");
  EXPECT_EQ(replayedElsewhere.typeId(), int(NodeTypeId::SCGroupBuild));
}

TEST(BuildStop, BuildsOtherThanPatchesShowTheirIcon) {
  GroupBuild groupBuild;
  ExitBuild exit;
  ColorSweep sweep;
  for (Build* build : std::initializer_list<Build*>{&groupBuild, &exit, &sweep})
    EXPECT_TRUE(build->isCageShown());
}

TEST(ColorSweep, SphericalAndStraightAreRadioButtons) {
  ColorSweep sweep;
  sweep.cylindrical.value = true;
  // A set picks the field whatever value it is given: set(false) leaves spherical true and
  // straight false. That way one of the two stays chosen, while cylindrical is not part of the
  // pair.
  sweep.spherical.set(false);
  EXPECT_TRUE(sweep.spherical.value);
  EXPECT_FALSE(sweep.straight.value);
  sweep.straight.set(false);
  EXPECT_FALSE(sweep.spherical.value);
  EXPECT_TRUE(sweep.straight.value);
  sweep.spherical.set(true);
  EXPECT_TRUE(sweep.spherical.value);
  EXPECT_FALSE(sweep.straight.value);
  EXPECT_TRUE(sweep.cylindrical.value);
}

}  // namespace
