// The Build interface as the model meets it: registration, mirror pairing of twins, the refresh of
// generated patches after a field set, the in flags of a build list.

#include <gtest/gtest.h>

#include "app/node_classes.h"
#include "builds/group_build.h"
#include "core/field_by_name.h"
#include "core/node_factory.h"
#include "core/node_type_declaration.h"
#include "core/node_type_registry.h"
#include "core/update_after_field_set.h"
#include "model/cage_table.h"
#include "tests/model/patch_model.h"

namespace {

// A shape build of a given type with one patch of its own and a mirror field: enough of the
// shape builds for the model's pairing and refresh.
class ShapeDouble : public Build {
 public:
  // Each patch is a 2 by 2 grid with four points and unit weights, so it adds four control points
  // to the model. With patches = 0 the build owns none, and primaryPatch() returns null.
  explicit ShapeDouble(NodeTypeId type, int patches = 1) : type(type) {
    for (int i = 0; i < patches; ++i) {
      Ptr<NurbsPatch> patch = new NurbsPatch();
      patch->ownerBuild = this;
      patch->dim.value = {2, 2};
      patch->point.value.resize(4);
      patch->weight.value = M_<float>{1, 1, 1, 1};
      own.append(patch.get());
    }
  }
  void doBuild() override {}
  // Counting the calls lets a test tell a pairing that refreshed the build from one that left it
  // alone.
  void update() override { ++updates; }
  NurbsPatch* primaryPatch() override {
    return own.count ? static_cast<NurbsPatch*>(own[0u].get()) : nullptr;
  }
  int patchCount() override { return own.count; }
  // Patches go into the model's list in the order of own, so a patch's place within the build
  // carries over to consecutive indices there.
  void registerWithModel(Quiltex& model) override {
    for (Node* patch : own) model.patches.append(static_cast<NurbsPatch*>(patch));
  }
  void appendControlPoints() override {
    for (Node* patch : own) static_cast<NurbsPatch*>(patch)->appendControlPoints();
  }
  // The index is ignored because fieldCount() is 1, so 0 is the one valid value. The single entry
  // of mirrorDeclaration() stands at that same index.
  Field* field(int) override { return &mirror; }
  int fieldCount() const override { return 1; }
  int typeId() const override { return int(type); }
  M_<Properties>& properties() override { return declarations; }

  // The pairing sees this through typeId(), so one C++ class can pass for a box, a sphere or a
  // cone.
  NodeTypeId type;
  FD<bool, Single> mirror{true};
  M_<Ptr<Node>> own;
  int updates = 0;
  M_<Properties> declarations = mirrorDeclaration();

  static M_<Properties> mirrorDeclaration() {
    M_<Properties> list;
    list.append(Properties(String("mirror")));
    return list;
  }
};

class BuildInterface : public ::testing::Test, public PatchModel {
 protected:
  BuildInterface() {
    // The fixture is constructed anew for each test while the type table is global, so the
    // built-in types are registered just the first time.
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
  }

  // The model's build list keeps its own reference, so the returned reference stays valid after
  // the local Ptr goes out of scope.
  ShapeDouble& addShape(const char* name, NodeTypeId type, int patches = 1) {
    Ptr<ShapeDouble> build = new ShapeDouble(type, patches);
    build->name = name;
    model->build.value.append(build.get());
    return *build;
  }
};

// ---------------------------------------------------------------------------
// Registration

TEST_F(BuildInterface, BuildsRegisterTheirPatchesInListOrder) {
  NurbsPatch& a = addPatch("a", 3, 3);
  Ptr<GroupBuild> group = new GroupBuild();
  // This group sits inside the other one, and its patch is still expected in the model's list. The
  // walk goes depth first: a, inner, innermost, then the two patches of the box, which makes 5.
  Ptr<SCGroupBuild> never = new SCGroupBuild();
  Ptr<NurbsPatch> inner = new NurbsPatch(), innermost = new NurbsPatch();
  group->build.value.append(inner.get());
  never->build.value.append(innermost.get());
  group->build.value.append(never.get());
  model->build.value.append(group.get());
  ShapeDouble& box = addShape("box", NodeTypeId::BoxBuild, 2);
  model->rebuildBuildLists();
  ASSERT_EQ(model->patches.count, 5);
  EXPECT_EQ(model->patches[0u], &a);
  EXPECT_EQ(model->patches[1u], inner.get());
  EXPECT_EQ(model->patches[2u], innermost.get());
  EXPECT_EQ(model->patches[3u], box.primaryPatch());
  EXPECT_EQ(box.primaryPatch()->patchListIndex, 3);
  // Patch a holds 3 x 3 = 9 points and the two bare patches hold none, so the box starts at 9.
  EXPECT_EQ(box.primaryPatch()->firstPointIndex, 9);
  // Gathering asks each generating build once for all its patches.
  model->gatherControlPoints();
  // The total is 17. Asking the box once for each of its two patches would append its 8 points
  // twice and give 25.
  EXPECT_EQ(model->cp.value.count, 9 + 0 + 0 + 4 + 4);
}

TEST_F(BuildInterface, TheBuildInterfaceHasItsDefaults) {
  ExitBuild exit;
  M_<Art*> related;
  Ptr<Part> part = new Part();
  EXPECT_EQ(exit.primaryPatch(), nullptr);
  EXPECT_EQ(exit.mirrorPartner(), nullptr);
  EXPECT_EQ(exit.patchCount(), 0);
  EXPECT_TRUE(exit.isCageShown());
  EXPECT_FALSE(exit.usesPart(part.get(), related));
  Ptr<GroupBuild> group = new GroupBuild();
  // Naming a part in the group's own part field does not count as using it.
  group->part.value = part.get();
  EXPECT_FALSE(group->usesPart(part.get(), related));
  NurbsPatch patch;
  // A patch answers with itself, so a caller can treat a lone patch and a shape build alike.
  EXPECT_EQ(patch.primaryPatch(), &patch);
  EXPECT_FALSE(patch.usesPart(part.get(), related));
}

// ---------------------------------------------------------------------------
// Mirror pairing

TEST_F(BuildInterface, PartsPairByNameOrByPivot) {
  // The side letter counts when it is a small l or r before a capital: lArm finds rArm, while larm
  // and rarm stay single.
  Part& lArm = addTop("lArm", 0);
  Part& rArm = addTop("rArm", 0);
  Part& larm = addTop("larm", 0);
  Part& rarm = addTop("rarm", 0);
  Part& Larm = addTop("Larm", 0);
  Part& lLeg = addTop("lLeg", 0);
  Part& rLeg = addTop("rLeg", 0);
  rLeg.mirror.value = false;
  Part& left = addTop("", 0);
  Part& right = addTop("", 0);
  Part& off = addTop("", 0);
  // Unnamed parts pair when x is negated and y and z agree: (0.5, 1, 2) matches (-0.5, 1, 2). The
  // third has the right x, but its z is 2.5 instead of 2, so it stays alone.
  left.pivotPoint.value = {0.5f, 1, 2};
  right.pivotPoint.value = {-0.5f, 1, 2};
  off.pivotPoint.value = {-0.5f, 1, 2.5f};
  model->rebuildParts();
  model->linkMirrorPartners();
  EXPECT_EQ(lArm.mirrorPartner, &rArm);
  EXPECT_EQ(rArm.mirrorPartner, &lArm);
  EXPECT_EQ(larm.mirrorPartner, nullptr);
  EXPECT_EQ(rarm.mirrorPartner, nullptr);
  EXPECT_EQ(Larm.mirrorPartner, nullptr);
  EXPECT_EQ(lLeg.mirrorPartner, nullptr);  // its namesake is not mirrored
  EXPECT_EQ(left.mirrorPartner, &right);
  EXPECT_EQ(right.mirrorPartner, &left);
  EXPECT_EQ(off.mirrorPartner, nullptr);
}

TEST_F(BuildInterface, PatchesPairByNameAndTheirStemsByIndex) {
  NurbsPatch& lWing = addPatch("lWing", 3, 3);
  NurbsPatch& rWing = addPatch("rWing", 3, 3);
  Part& part = addTop("part", 0);
  lWing.mirror.value = rWing.mirror.value = true;
  Stem& l0 = addStem(lWing, part, 1, 1);
  Stem& l1 = addStem(lWing, part, 1, 1);
  Stem& r0 = addStem(rWing, part, 1, 1);
  Stem& r1 = addStem(rWing, part, 1, 1);
  // The index counts within each patch, not over the order of creation. This Stem comes last but
  // is number 2 of lWing, and rWing ends at number 1.
  Stem& l2 = addStem(lWing, part, 1, 1);
  // r1 is the one left out, which gives l1 a counterpart at its index that may not be paired.
  l0.mirror.value = r0.mirror.value = l2.mirror.value = l1.mirror.value = true;
  prepare();
  // The corners go round one quad of the 3 by 3 grid: 0 and 1 in the first row, then 4 and 3 in
  // the second. The default entries after them name neither wing, so rWing must come out as not in
  // the cage.
  for (int corner : {0, 1, 4, 3}) model->cageTable.append(CtrlPolyPoint{&lWing, uint16_t(corner), 4});
  for (int k = 0; k < 5; ++k) model->cageTable.append(CtrlPolyPoint{});
  model->linkMirrorPartners();
  EXPECT_EQ(lWing.mirrorPartner, &rWing);
  EXPECT_EQ(rWing.mirrorPartner, &lWing);
  EXPECT_EQ(l0.mirrorStem, &r0);
  EXPECT_EQ(r0.mirrorStem, &l0);
  EXPECT_EQ(l1.mirrorStem, nullptr);  // r1's mirror is off
  EXPECT_EQ(r1.mirrorStem, nullptr);
  EXPECT_EQ(l2.mirrorStem, nullptr);  // no Stem at its index
  EXPECT_TRUE(lWing.inCage);          // it has an entry in the cage table
  EXPECT_FALSE(rWing.inCage);
  // Setting a Stem's mirror pairs the model again.
  l1.mirror.value = false;
  r1.mirror.value = true;
  // The two writes above go straight to value and pair nothing. l1 was put to false first so that
  // this set is a real change, and the set alone has to bring about the new link.
  l1.mirror.set(true);
  EXPECT_EQ(l1.mirrorStem, &r1);
}

TEST_F(BuildInterface, ShapeBuildsPairByNameAndPairingAgainChangesNothing) {
  ShapeDouble& lBall = addShape("lBall", NodeTypeId::SphereBuild);
  ShapeDouble& rBall = addShape("rBall", NodeTypeId::SphereBuild);
  // This one and rOdd match by name and are the same C++ class, so only their type ids can keep
  // them apart.
  ShapeDouble& lCone = addShape("lOdd", NodeTypeId::ConeBuild);
  addShape("rOdd", NodeTypeId::SphereBuild);
  lBall.primaryPatch()->mirror.value = true;
  model->rebuildParts();
  model->linkMirrorPartners();
  EXPECT_EQ(lBall.mirrorPartner(), &rBall);
  EXPECT_EQ(rBall.mirrorPartner(), &lBall);
  EXPECT_EQ(lBall.primaryPatch()->mirrorPartner, rBall.primaryPatch());
  // The first pairing refreshes the build once. The second pass below must notice the existing
  // pair, or the count would reach 2.
  EXPECT_EQ(lBall.updates, 1);
  EXPECT_EQ(lCone.mirrorPartner(), nullptr);  // of another class
  model->linkMirrorPartners();
  EXPECT_EQ(lBall.updates, 1);
  EXPECT_EQ(lBall.mirrorPartner(), &rBall);
  EXPECT_EQ(lBall.primaryPatch()->mirrorPartner, rBall.primaryPatch());
}

TEST_F(BuildInterface, BoxesPairPatchByPatch) {
  ShapeDouble& lBox = addShape("lBox", NodeTypeId::BoxBuild, 6);
  ShapeDouble& rBox = addShape("rBox", NodeTypeId::BoxBuild, 6);
  Part& part = addTop("part", 0);
  // The sixth patch is the last the pairing reaches. insideOut is set on it and on its Stem, and
  // both must come back false, which shows that pairing also settles the fields of the right side.
  NurbsPatch& last = *static_cast<NurbsPatch*>(rBox.own[5u].get());
  last.insideOut.value = true;
  addStem(last, part, 1, 1).insideOut.value = true;
  model->rebuildParts();
  model->linkMirrorPartners();
  EXPECT_EQ(lBox.mirrorPartner(), &rBox);
  for (int i = 0; i < 6; ++i) {
    auto* a = static_cast<NurbsPatch*>(lBox.own[unsigned(i)].get());
    auto* b = static_cast<NurbsPatch*>(rBox.own[unsigned(i)].get());
    EXPECT_EQ(a->mirrorPartner, b);
    EXPECT_EQ(b->mirrorPartner, a);
    EXPECT_TRUE(a->mirror.value);
  }
  EXPECT_FALSE(last.insideOut.value);
  EXPECT_FALSE(static_cast<Stem*>(last.stem.value[0u].get())->insideOut.value);
  // Six pairs of patches cost each box one update, not six.
  EXPECT_EQ(lBox.updates, 1);
  EXPECT_EQ(rBox.updates, 1);
  model->linkMirrorPartners();
  EXPECT_EQ(lBox.updates, 1);
  EXPECT_EQ(static_cast<NurbsPatch*>(lBox.own[3u].get())->mirrorPartner, rBox.own[3u].get());
}

TEST_F(BuildInterface, ATwinThatGoesLeavesNoPointerBehind) {
  // The pairs are linked by hand without a model, so nothing but the destructors can clear the
  // links. Assigning mirrorStem or mirrorPartner sets one side, hence two assignments for each
  // pair.
  Ptr<Stem> left = new Stem(), right = new Stem();
  left->mirrorStem = right.get();
  right->mirrorStem = left.get();
  Ptr<NurbsPatch> a = new NurbsPatch(), b = new NurbsPatch();
  a->mirrorPartner = b.get();
  b->mirrorPartner = a.get();
  Ptr<Part> p = new Part(), q = new Part();
  p->mirrorPartner = q.get();
  q->mirrorPartner = p.get();
  Ptr<ExitBuild> x = new ExitBuild(), y = new ExitBuild();
  x->setMirrorPartner(y.get());
  // This repeats a pairing the call before has already made on both sides, and it must do no harm.
  y->setMirrorPartner(x.get());
  // Each Ptr holds the last reference to its twin, so release() destroys it. The survivor's link
  // is no owner and would dangle if the destructor left it set.
  right.release();
  b.release();
  q.release();
  y.release();
  EXPECT_EQ(left->mirrorStem, nullptr);
  EXPECT_EQ(a->mirrorPartner, nullptr);
  EXPECT_EQ(p->mirrorPartner, nullptr);
  EXPECT_EQ(x->mirrorPartner(), nullptr);
}

TEST_F(BuildInterface, ABuildPairedAnewLeavesNoOneWayLink) {
  // Both orders of destruction are tried: the new twin dying while still linked, and the link
  // being cut before either one is deleted.
  for (const bool newTwinGoesFirst : {true, false}) {
    auto* left = new ExitBuild();
    auto* oldRight = new ExitBuild();
    auto* newRight = new ExitBuild();
    left->setMirrorPartner(oldRight);
    EXPECT_EQ(oldRight->mirrorPartner(), left);  // one call pairs both sides
    // The call comes from the new twin's side, yet it must also cut oldRight loose from left.
    // Otherwise oldRight would point at a build that is deleted before it.
    newRight->setMirrorPartner(left);
    EXPECT_EQ(left->mirrorPartner(), newRight);
    EXPECT_EQ(oldRight->mirrorPartner(), nullptr);
    if (newTwinGoesFirst) {
      delete newRight;
      EXPECT_EQ(left->mirrorPartner(), nullptr);
      delete left;
    } else {
      left->setMirrorPartner(nullptr);
      EXPECT_EQ(newRight->mirrorPartner(), nullptr);
      delete left;
      delete newRight;
    }
    // oldRight goes last in both rounds, after left is gone, so a link left over here would lead
    // to freed memory.
    delete oldRight;
  }
}

// ---------------------------------------------------------------------------
// The refresh after a field set

TEST_F(BuildInterface, AFieldSetReMeshesTheBuildsPatchesUnderBnspe) {
  ShapeDouble& ball = addShape("ball", NodeTypeId::SphereBuild);
  NurbsPatch& patch = *ball.primaryPatch();
  // Order 2 with two points each way makes a single flat bilinear piece over the unit square.
  patch.order.value = {2, 2};
  patch.uJoinEnds.value = false;
  patch.designPoint.value = M_<Vec3<float>>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  makeBezierKnots(patch.uKnot.value, 2);
  makeBezierKnots(patch.vKnot.value, 2);
  patch.weightPoints();
  Part& part = addTop("part", 0);
  Stem& stem = addStem(patch, part, 1, 1);
  prepare();
  updateNodeAfterFieldSet(&ball);
  EXPECT_EQ(ball.updates, 1);
  EXPECT_EQ(part.coord.value.count, 0);  // bnspe FALSE: the build cycle builds
  model->bnspe.value = true;
  stem.staves.value = M_<int>{3};
  updateNodeAfterFieldSet(&ball);
  // The set on the build must pass through its patch and the patch's Stem to the part. Three
  // staves need 4 columns of points, and with 2 rows that makes 8, with one vertexPatches entry
  // for each vertex.
  EXPECT_EQ(part.coord.value.count, 8);
  EXPECT_EQ(part.vertexPatches.count, 8);
}

// ---------------------------------------------------------------------------
// In flags

TEST_F(BuildInterface, TheInFlagReachesJoinsGroupsAndSnappingFuseSurfaces) {
  Ptr<Node> join = newNodeOfType(int(NodeTypeId::JoinVertex));
  Ptr<Node> transfer = newNodeOfType(int(NodeTypeId::TransferBCyl));
  // This node is in the list but is neither flagged nor checked. The walk just has to get past it.
  Ptr<Node> other = newNodeOfType(int(NodeTypeId::TransferVertex));
  Ptr<GroupBuild> group = new GroupBuild();
  // The transfer is in no other list, so its flag can change only if the walk enters the group.
  group->build.value.append(transfer);
  NurbsPatch& patch = addPatch("p", 3, 3);
  Part& part = addTop("part", 0);
  Stem& stem = addStem(patch, part, 1, 1);
  Ptr<Node> snapping = newNodeOfType(int(NodeTypeId::FuseSurface));
  Ptr<Node> loose = newNodeOfType(int(NodeTypeId::FuseSurface));
  typedField<bool, Single>(snapping.get(), "snap")->value = true;
  // The snapping one fuses with the patch itself: the walk meets the patch again and stops.
  typedField<Ptr<Node>, Single>(snapping.get(), "patch")->value = &patch;
  stem.fuse.value.append(snapping);
  stem.fuse.value.append(loose);
  model->build.value.append(join);
  model->build.value.append(group.get());
  model->build.value.append(other);
  // The flags start as true, so a false afterwards proves that the walk reached the node.
  for (Node* node : {join.get(), transfer.get(), snapping.get(), loose.get()}) {
    FD<bool, Single>* flag = typedField<bool, Single>(node, "in");
    flag->value = true;
  }
  setInFlagInBuildList(model->build.value, false);
  const auto in = [](Node* node) { return typedField<bool, Single>(node, "in")->value; };
  EXPECT_FALSE(in(join.get()));
  EXPECT_FALSE(in(transfer.get()));
  EXPECT_FALSE(in(snapping.get()));
  // This surface hangs on the same Stem as the snapping one, but its snap was not set, so the walk
  // leaves its flag alone.
  EXPECT_TRUE(in(loose.get()));
  typedField<Ptr<Node>, Single>(snapping.get(), "patch")->value.release();  // the fusion cycle holds itself
}

}  // namespace
