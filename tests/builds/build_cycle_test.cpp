/*
 * Checks how a model replays its build list into part meshes, and what remains true when that
 * stops early, throws or is switched to following control points. Small noting builds write to a
 * shared log that shows which builds ran and in which order, while a recording message sink
 * catches the reports. Patches are then tessellated by their Stems, edited and moved, and compared
 * with the surface they came from. Tests that add parts or patches call prepare() before the
 * cycle, and further changes are made on top of that state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include "builds/group_build.h"
#include "core/debug_log.h"
#include "core/node_type_registry.h"
#include "core/unsupported_operation.h"
#include "edits/mesh_edits.h"
#include "model/build_cycle_report.h"
#include "model/cage_table.h"
#include "platform/message_box.h"
#include "tests/core/vector_checks.h"
#include "tests/model/patch_model.h"

namespace {

// Shared by all noting builds and emptied by the fixture's constructor, so each test starts with a
// blank log.
std::string g_log;

// A build that notes its label when it runs and may then do something more.
class NotingBuild : public Build {
 public:
  // The label is kept as a pointer and not copied, so it must outlive the build; the tests pass
  // string literals.
  explicit NotingBuild(const char* label, std::function<void()> also = nullptr) : label(label), also(also) {}
  void doBuild() override {
    // Noted before the extra action runs, so that a build which throws still shows up in the log.
    g_log += label;
    if (also) also();
  }
  // The class has no fields, so any index is out of range and is answered by throwing the object,
  // in the manner of the lists.
  Field* field(int) override { throw this; }
  int fieldCount() const override { return 0; }
  int typeId() const override { return 0; }
  const char* label;
  std::function<void()> also;
};

Ptr<Node> exitBuild(bool enabled) {
  auto* exit = new ExitBuild();
  exit->enabled.value = enabled;
  return exit;
}

class BuildCycle : public ::testing::Test, public PatchModel {
 protected:
  BuildCycle() {
    if (builtInTypeCount == 0) registerNodeTypes();
    // Installed for each test, so that no error report opens a window. The destructor has to
    // restore the previous sink, because this one is a member and goes away with the fixture.
    previousSink = setMessageSink(&messages);
    g_log.clear();
  }
  ~BuildCycle() override { setMessageSink(previousSink); }

  void addBuild(Node* build) { model->build.value.append(build); }

  RecordingMessageSink messages;
  MessageSink* previousSink = nullptr;
};

// ---------------------------------------------------------------------------
// Replaying the build list

TEST_F(BuildCycle, AnEnabledExitStopsTheReplayAlsoInsideAGroup) {
  addBuild(new NotingBuild("A"));
  addBuild(new NotingBuild("B"));
  addBuild(exitBuild(true).get());
  addBuild(new NotingBuild("C"));
  model->runBuildCycle();
  EXPECT_EQ(g_log, "AB");

  g_log.clear();
  static_cast<ExitBuild*>(model->build.value[2u].get())->enabled.value = false;
  model->runBuildCycle();
  EXPECT_EQ(g_log, "ABC");

  g_log.clear();
  Ptr<GroupBuild> group = new GroupBuild();
  group->build.value.append(new NotingBuild("G"));
  group->build.value.append(exitBuild(true).get());
  group->build.value.append(new NotingBuild("H"));
  // Inserted after A, while the exit of the outer list is still disabled. The log can therefore
  // end at G only if the exit within the group stops the whole replay and not just its group.
  model->build.value.insert(1, group.get());
  model->runBuildCycle();
  EXPECT_EQ(g_log, "AG");
}

TEST_F(BuildCycle, ABuildAppendedDuringTheReplayRunsInTheSameCycle) {
  // The list grows while it is being replayed, so the loop must look at its length again after
  // each build. A length read once at the start would miss N.
  addBuild(new NotingBuild("A", [&] { model->build.value.append(new NotingBuild("N")); }));
  addBuild(new NotingBuild("B"));
  model->runBuildCycle();
  EXPECT_EQ(g_log, "ABN");
}

TEST_F(BuildCycle, AThrowingReplayIsReportedAndTheCycleStillEnds) {
  M_<int> list;
  addBuild(new NotingBuild("A"));
  // Indexing an empty list throws a pointer to that list, from which the report takes the name
  // M_Int.
  addBuild(new NotingBuild("X", [&] { list[5u]; }));
  addBuild(new NotingBuild("C"));
  // Both are left pending so that the checks at the end show the closing steps of the cycle
  // running even though the replay threw.
  model->transformChanged = true;
  model->morphParts.append(CPMorpherPart{});
  // The debug log may hold lines from before, so the new one is found by counting from here.
  const int logStart = debugLogLines().count;
  model->runBuildCycle();
  EXPECT_EQ(g_log, "AX");
  ASSERT_EQ(messages.requests().size(), 1u);
  EXPECT_EQ(messages.requests()[0].text, "Error in build cycle!\nM_Int Exception");
  EXPECT_EQ(messages.requests()[0].caption, "message from Ormund's code");
  EXPECT_EQ(messages.requests()[0].style, uint32_t(messageOk | messageIconExclamation));
  ASSERT_EQ(debugLogLines().count, logStart + 1);
  EXPECT_STREQ(debugLogLines()[unsigned(logStart)].text(), "Error in build cycle!\nM_Int Exception");
  EXPECT_FALSE(model->transformChanged);
  EXPECT_EQ(model->morphParts.count, 0);
}

TEST_F(BuildCycle, TheExceptionTableNamesEachThrownType) {
  const auto textOf = [](auto throwing) {
    try {
      throwing();
    } catch (...) {
      // The function takes no argument and has to work from the exception being handled, so it
      // must be called inside the catch block.
      return std::string(buildCycleExceptionText().text());
    }
    return std::string();
  };
  M_<Vec3<float>> points;
  M_<CtrlPolyPoint> table;
  FD<float, Multiple> floats;
  Ptr<Node> node;
  Quiltex model2;
  EXPECT_EQ(textOf([&] { points[0u]; }), "M_Vec3f");
  EXPECT_EQ(textOf([&] { floats.at(3); }), "MFFloat");
  EXPECT_EQ(textOf([&] { throw &node; }), "NodePtr");
  // Thrown as Node*, which is the type a handler matches, yet the answer names the class of the
  // object it points to.
  EXPECT_EQ(textOf([&] { throw static_cast<Node*>(&model2); }), "Quiltex");
  EXPECT_EQ(textOf([&] { throw 7; }), "Exception in non class function");
  // This list type has no name of its own in the table. Any thrown object pointer converts to
  // void*, so it is caught there, ahead of the catch-all that takes values such as
  // UnsupportedOperation.
  EXPECT_EQ(textOf([&] { table[0u]; }), "void");
  EXPECT_EQ(textOf([&] { throw UnsupportedOperation{}; }), "...");
}

// What the model refused is told in its own words (which build or part, and what is wrong); the
// other thrown types by the table.
TEST_F(BuildCycle, TheReportTellsWhatTheModelRefusedAndElseTheThrownType) {
  const auto reportOf = [](auto throwing) {
    try {
      throwing();
    } catch (...) {
      return std::string(buildCycleErrorMessage().text());
    }
    return std::string();
  };
  // A ModelError carries its own sentence, which is used unchanged. Other types get their table
  // name followed by the word Exception.
  EXPECT_EQ(reportOf([] { throw ModelError{String("part p: vertex 9 is outside its 4 points")}; }),
            "Error in build cycle!\npart p: vertex 9 is outside its 4 points");
  EXPECT_EQ(reportOf([] { throw 7; }), "Error in build cycle!\nException in non class function Exception");
}

TEST_F(BuildCycle, ThrowsBeforeTheReplayReachTheCallerAfterTheCycleEnds) {
  NurbsPatch& patch = addPatch("p", 3, 3);
  prepare();
  // Spoiled after prepare(), so the bad index is first met when the cycle loads the points, before
  // the replay begins.
  patch.cpIndex.value[0u] = 999;  // loading the patch's points throws the model's list
  model->transformChanged = true;
  EXPECT_THROW(model->runBuildCycle(), M_<Vec3<float>>*);
  EXPECT_FALSE(model->transformChanged);
  // Only what the replay throws becomes a message. An earlier failure goes to the caller, though
  // the pending flag is cleared in both cases.
  EXPECT_TRUE(messages.requests().empty());
}

TEST_F(BuildCycle, AGroupOfBuildsThatIsNotReplayedStillRegistersItsPatches) {
  Ptr<SCGroupBuild> group = new SCGroupBuild();
  Ptr<NurbsPatch> patch = new NurbsPatch();
  group->build.value.append(patch.get());
  group->build.value.append(new NotingBuild("S"));
  addBuild(group.get());
  // Gathering patches goes into this group although the replay does not: the patch is found, but S
  // never reaches the log.
  model->rebuildBuildLists();
  ASSERT_EQ(model->patches.count, 1);
  EXPECT_EQ(model->patches[0u], patch.get());
  model->runBuildCycle();
  EXPECT_EQ(g_log, "");
}

// ---------------------------------------------------------------------------
// Patches tessellated by their Stems

float bump(int c, int r) {
  // Not symmetric in its arguments, so a mix-up of columns and rows shows: bump(1, 2) is 0.75
  // while bump(2, 1) is 0.5.
  return 0.5f * float(c * r) - 0.25f * float(c);
}

TEST_F(BuildCycle, AStemTessellatesItsPatchIntoItsPartOnTheSurface) {
  NurbsPatch& patch = addPatch("p", 3, 3, bump);
  Part& body = addTop("body", 0);
  addStem(patch, body, 4, 2);
  prepare();
  model->runBuildCycle();
  ASSERT_EQ(body.coord.value.count, 5 * 3);
  ASSERT_EQ(body.triangles.count, 2 * 4 * 2);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 5; ++c)
      expectNear(body.coord.value[unsigned(r * 5 + c)], patch.pointAtUV(float(c) / 4, float(r) / 2));
  for (const S_Triangle& triangle : body.triangles)
    for (const S_Corner& corner : triangle.corners) EXPECT_EQ(corner.owner, &body);
  // In the mode that rebuilds meshes no vertex is recorded as patch-generated.
  EXPECT_EQ(body.vertexPatches.count, 0);
  // A second cycle has to replace the generated mesh; appending to it would double the counts to
  // 30 and 32.
  model->runBuildCycle();
  EXPECT_EQ(body.coord.value.count, 15);
  EXPECT_EQ(body.triangles.count, 16);
}

TEST_F(BuildCycle, WithBnspeGeneratedVerticesCarryTheirPatchAndFollowItsControlPoints) {
  NurbsPatch& patch = addPatch("p", 3, 3, bump);
  Part& body = addTop("body", 0);
  Part& other = addTop("other", 0);
  addStem(patch, body, 2, 2);
  // A part whose mesh belongs to no Stem. It stands beside the generated one to show that neither
  // mode of building clears or moves it.
  Ptr<ImmediatePart> kept = new ImmediatePart();
  kept->coord.value = M_<Vec3<float>>{{5, 0, 0}, {6, 0, 0}, {5, 1, 0}};
  addTriangle(*kept, kept.get(), 0, kept.get(), 1, kept.get(), 2);
  model->skeleton.value.append(kept.get());
  prepare();
  model->rebuildVertexUserLists();

  // Using set() runs the field's handler, which builds at once; the vertices are there without a
  // call to runBuildCycle().
  model->bnspe.set(true);
  ASSERT_EQ(body.coord.value.count, 9);
  ASSERT_EQ(body.vertexPatches.count, 9);
  for (int j = 0; j < 9; ++j) {
    EXPECT_EQ(body.vertexPatches[unsigned(j)], &patch);
    const Vec2<float> uv = body.uvCoord.value[unsigned(j)];
    // Rows of three points: vertex 5 is column 5 % 3 = 2 in row 5 / 3 = 1, which is {1, 0.5}.
    EXPECT_EQ(uv, (Vec2<float>{float(j % 3) / 2, float(j / 3) / 2}));
  }
  EXPECT_EQ(other.coord.value.count, 0);
  EXPECT_EQ(kept->coord.value.count, 3);
  EXPECT_EQ(kept->triangles.count, 1);

  // Moving a control point in cp moves the generated vertices onto the new surface, and no other.
  const float centreBefore = body.coord.value[4u].z;
  // The edit goes into the model's own control points, and the patch takes it over when the next
  // cycle loads them.
  model->cp.value[unsigned(patch.cpIndex.value[4u])].z += 2;
  model->runBuildCycle();
  EXPECT_FLOAT_EQ(patch.point.value[4u].z, bump(1, 1) + 2);
  for (int j = 0; j < 9; ++j) {
    const Vec2<float> uv = body.uvCoord.value[unsigned(j)];
    expectNear(body.coord.value[unsigned(j)], patch.pointAtUV(uv.x, uv.y));
  }
  // The centre control point weighs (2 x 0.5 x 0.5)^2 = 1/4 at the centre of the square.
  EXPECT_NEAR(body.coord.value[4u].z - centreBefore, 0.5f, 1e-5f);
  EXPECT_EQ(body.triangles.count, 8);
  expectNear(kept->coord.value[0u], {5, 0, 0});
  EXPECT_EQ(kept->triangles.count, 1);

  // Switching bnspe off replays the list; the ImmediatePart still keeps its mesh.
  model->bnspe.set(false);
  model->runBuildCycle();
  EXPECT_EQ(body.coord.value.count, 9);
  EXPECT_EQ(kept->coord.value.count, 3);
  EXPECT_EQ(kept->triangles.count, 1);
}

// A mesh edit of the build list after two Stems, a flat patch's and one a unit above it, meshed into
// one part (and a few of the upper patch's vertices into a second part).
struct VertexEdit {
  const char* name;
  std::function<void(Art& body, Art& other, Quiltex& model)> add;
};

// GoogleTest finds this by name in the namespace of the type and uses it to show the parameter;
// otherwise it would print raw bytes.
void PrintTo(const VertexEdit& edit, std::ostream* out) {
  *out << edit.name;
}

class EditedStemMesh : public BuildCycle, public testing::WithParamInterface<VertexEdit> {};

// Each vertex the edit leaves in either part is recorded with the patch that made it (the one whose
// plane it lies in), or with none, never with another patch.
TEST_P(EditedStemMesh, EachVertexKeepsThePatchThatMadeIt) {
  NurbsPatch& low = addPatch("low", 3, 3);
  // Lies at z = 1 above a patch at z = 0, so the height of a vertex tells which patch made it,
  // whatever its index has become.
  NurbsPatch& high = addPatch("high", 3, 3, [](int, int) { return 1.0f; });
  Part& body = addTop("body", 0);
  Part& other = addTop("other", 0);
  addStem(low, body, 2, 2);
  addStem(high, body, 2, 2);
  addStem(high, other, 1, 1);
  // Added behind the three Stems, since the list is replayed in order and the edit needs their
  // vertices. The body then has 9 + 9 = 18 and the other part 4.
  GetParam().add(body, other, *model);
  prepare();
  model->runBuildCycle();
  ASSERT_LT(body.coord.value.count, 18) << "the edit moved vertices";
  int recorded = 0;
  // The casts give both entries the same type, without which the braced list could not be deduced.
  for (Art* part : {static_cast<Art*>(&body), static_cast<Art*>(&other)}) {
    // The record may be shorter than the vertex list, and vertices beyond its end count as having
    // no patch. It must never be longer, or entries would belong to no vertex.
    ASSERT_LE(part->meshedPatches.count, part->coord.value.count);
    for (int v = 0; v < part->meshedPatches.count; ++v) {
      const NurbsPatch* made = part->meshedPatches[unsigned(v)];
      if (!made) continue;
      ++recorded;
      EXPECT_EQ(made, part->coord.value[unsigned(v)].z > 0.5f ? &high : &low) << part->name.text() << " vertex " << v;
    }
  }
  EXPECT_GT(recorded, 9) << "the vertices behind the edit keep their patch";
}

INSTANTIATE_TEST_SUITE_P(
    Edits, EditedStemMesh,
    testing::Values(VertexEdit{"cut",
                               [](Art& body, Art&, Quiltex& model) {
                                 Ptr<DelSphere> cut = new DelSphere();
                                 cut->location.value = {0, 0, 0};
                                 // The points of both patches lie 1 apart, so this sphere reaches
                                 // just the low patch's vertex at the origin. That is the first in
                                 // the list, and its removal shifts all the others.
                                 cut->radius.value = 0.5f;
                                 cut->part.value.append(&body);
                                 model.build.value.append(cut.get());
                               }},
                    VertexEdit{"handedOn",
                               [](Art& body, Art& other, Quiltex& model) {
                                 // The second part is later in the list and has vertices: the run
                                 // goes in front of them.
                                 Ptr<TransferVertex> transfer = new TransferVertex();
                                 transfer->numOf.value = 4;
                                 transfer->source.value = &body;
                                 transfer->dest.value = &other;
                                 model.build.value.append(transfer.get());
                               }},
                    VertexEdit{"joined",
                               [](Art& body, Art&, Quiltex& model) {
                                 // The low patch's first vertex onto its second.
                                 Ptr<JoinVertex> join = new JoinVertex();
                                 join->part.value = &body;
                                 join->srcCoord.value = M_<int>{0};
                                 join->dstCoord.value = M_<int>{1};
                                 model.build.value.append(join.get());
                               }}),
    [](const testing::TestParamInfo<VertexEdit>& info) { return std::string(info.param.name); });

TEST_F(BuildCycle, WithBnspeAModelWithoutGeneratedVerticesOnlyRebuildsItsLines) {
  addBuild(new NotingBuild("A"));
  Ptr<ImmediatePart> kept = new ImmediatePart();
  kept->coord.value = M_<Vec3<float>>{{1, 2, 3}};
  model->skeleton.value.append(kept.get());
  model->rebuildParts();
  // Writes the value without the handler, so the cycle below is the first to run in this mode.
  model->bnspe.value = true;
  model->runBuildCycle();
  EXPECT_EQ(g_log, "");
  expectNear(kept->coord.value[0u], {1, 2, 3});
  EXPECT_TRUE(model->meshDirty);
}

TEST_F(BuildCycle, AFieldHandlerThatRebuildsReportsWhatFails) {
  NurbsPatch& patch = addPatch("p", 3, 3);
  Part& body = addTop("body", 0);
  addStem(patch, body, 2, 2).staves.value.resize(0);  // the Stem's layout throws its staves
  prepare();
  // The failure arises inside the field's handler, which must report it and not let it out through
  // set(). The new value stays.
  model->bnspe.set(true);
  EXPECT_TRUE(model->bnspe.value);
  ASSERT_EQ(messages.requests().size(), 1u);
  EXPECT_EQ(messages.requests()[0].text, "Error in build cycle!\nMFInt32 Exception");
}

// ---------------------------------------------------------------------------
// Control-point animation

TEST_F(BuildCycle, AnimatedControlPointsMoveByTheirBoneGroupsWeights) {
  NurbsPatch& patch = addPatch("p", 3, 3);
  Part& arm = addTop("arm", 0);
  prepare();
  // Points 1 and 2 in the one bone group of weight 0.5, point 3 after it.
  patch.weight.value[1u] = 2;
  // Points are stored multiplied by their weight, so the design point has to be recovered by
  // division before it is turned.
  patch.point.value[1u] = {2, 0, 0};  // the design point (1, 0, 0) at weight 2
  // The order matters: bone groups take the allotted points from the front, so a coordGroup of {2}
  // covers points 1 and 2 and leaves point 3 to the full turn.
  for (int i : {1, 2, 3}) arm.allottedPoints.append(ControlPoint{&patch, i});
  arm.coordGroup.value = M_<int>{2};
  arm.weight.value = M_<float>{0.5f};
  arm.rotation.value = {0, 0, 1, 1.5707963f};
  arm.translation.value = {1, 0, 0};
  arm.applyTransformToControlPoints(Matrix{});
  // The group turns by 45 degrees, the rest by 90; then all move by the translation. A weighted
  // point moves as its design point and keeps its weight.
  const float h = std::sqrt(0.5f);
  // Traced: (1, 0, 0) turned by 45 degrees is (h, h, 0), moved by the translation it is (h + 1, h,
  // 0), and the weight of 2 doubles it.
  expectNear(patch.point.value[1u], {2 * (h + 1), 2 * h, 0});  // (1, 0, 0) at weight 2
  expectNear(patch.point.value[2u], {2 * h + 1, 2 * h, 0});    // (2, 0, 0)
  expectNear(patch.point.value[3u], {0, 0, 0});                // (0, 1, 0)
  expectNear(patch.point.value[8u], {2, 2, 0});                // not allotted
}

TEST_F(BuildCycle, ThePatchFormMovesOnlyThePointsOfThatPatch) {
  NurbsPatch& a = addPatch("a", 3, 3);
  NurbsPatch& b = addPatch("b", 3, 3);
  Part& arm = addTop("arm", 0);
  prepare();
  arm.allottedPoints.append(ControlPoint{&a, 1});
  arm.allottedPoints.append(ControlPoint{&b, 1});
  arm.translation.value = {0, 0, 3};
  // Both patches have a point allotted to the arm, so the untouched one of patch a shows that the
  // points are chosen by patch.
  arm.applyTransformToPatchPoints(Matrix{}, b);
  expectNear(a.point.value[1u], {1, 0, 0});
  expectNear(b.point.value[1u], {1, 0, 3});
}

TEST_F(BuildCycle, CommittingControlPointAnimationRestoresTheRestPose) {
  NurbsPatch& patch = addPatch("p", 3, 3);
  Part& arm = addTop("arm", 0);
  prepare();
  arm.allottedPoints.append(ControlPoint{&patch, 5});
  // Switching on through set() also starts the animation state, which remembers the rest points
  // that the commit returns to.
  model->animCP.set(true);
  ASSERT_TRUE(model->animCPActive);
  arm.translation.set({0, 0, 1});
  EXPECT_TRUE(model->transformChanged);
  model->runBuildCycle();
  expectNear(patch.point.value[5u], {2, 1, 1});
  EXPECT_FALSE(model->transformChanged);

  model->commitPatchPoints();
  EXPECT_FALSE(model->animCPActive);
  expectNear(patch.point.value[5u], {2, 1, 0});
  expectNear(model->cp.value[unsigned(patch.cpIndex.value[5u])], {2, 1, 0});
  EXPECT_EQ(patch.restPoints.count, 0);
  EXPECT_EQ(arm.translation.value, (Vec3<float>{0, 0, 0}));

  // Without animation only the parts' rotations and translations are reset.
  arm.translation.value = {4, 0, 0};
  arm.scale.value = {2, 2, 2};
  model->commitPatchPoints();
  EXPECT_EQ(arm.translation.value, (Vec3<float>{0, 0, 0}));
  EXPECT_EQ(arm.scale.value, (Vec3<float>{2, 2, 2}));
  expectNear(patch.point.value[5u], {2, 1, 0});
}

TEST_F(BuildCycle, ALathesPatchesBuildPosedWhileControlPointsAreAnimated) {
  NurbsPatch& patch = addPatch("p", 3, 3);
  // The part starts with one vertex, so every build here appends behind it: 1 + 9 = 10, then 10 +
  // 9 = 19.
  Part& body = addTop("body", 1);
  addStem(patch, body, 2, 2);
  prepare();
  M_<Ptr<NurbsPatch>> list;
  list.append(&patch);
  body.buildPatchesPosed(list);
  ASSERT_EQ(body.coord.value.count, 10);
  expectNear(body.coord.value[9u], {2, 2, 0});

  model->animCPActive = true;
  // Moves just the vertices added by the next call. Those already in the part must not be moved
  // again, so posing has to begin at the first new one, index 10.
  body.worldMatrix.setTranslation(1, 0, 0);
  body.buildPatchesPosed(list);
  ASSERT_EQ(body.coord.value.count, 19);
  expectNear(body.coord.value[0u], {0, 0, 0});   // there before: unchanged
  expectNear(body.coord.value[10u], {1, 0, 0});  // new: one unit further along x
  expectNear(body.coord.value[18u], {3, 2, 0});
}

}  // namespace
