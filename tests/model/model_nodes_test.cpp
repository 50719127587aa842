// The model, part, effect and mapper node classes: their field tables against
// the type declarations, their constructed values, their on-set behaviour, and
// the reader creating them.

#include <gtest/gtest.h>

#include "app/node_classes.h"
#include "core/held_keys.h"
#include "core/node_type_declaration.h"
#include "core/node_type_registry.h"
#include "model/color_effect.h"
#include "model/quiltex.h"
#include "model/texture_mapper.h"
#include "nodes/indexed_geometry.h"
#include "platform/keys.h"
#include "sceneio/read_node.h"
#include "tests/model/model_fixture.h"
#include "tests/nodes/node_class_cases.h"

namespace {

// The last value is the number of element groups in the class's index list. throwsItself marks the
// classes whose single-entry accessors throw the node instead.
const NodeClassCase classes[] = {
    {"Quiltex", maker<Quiltex>(), throwsItself},
    {"ColorEffect", maker<ColorEffect>(), 1},
    {"Part", maker<Part>(), 3},
    {"ImmediatePart", maker<ImmediatePart>(), 3},
    {"TextureMapper", maker<TextureMapper>(), throwsItself},
};

TEST(ModelNodes, FieldTablesAndConstructedValuesFollowTheDeclarations) {
  for (const NodeClassCase& c : classes) {
    Ptr<Node> node = c.make();
    // The first node keeps its constructed values, while this one is filled by parsing the
    // declared defaults, so the two can be compared field by field.
    Ptr<Node> reference = c.make();
    const NodeTypeDeclaration& declaration = *g_nodeTypeDeclarations[node->typeId()];
    ASSERT_STREQ(declaration.typeName, c.name);
    ASSERT_EQ(node->fieldCount(), declaration.fieldCount) << c.name;
    for (int i = 0; i < declaration.fieldCount; ++i) {
      EXPECT_EQ(node->field(i)->typeCode(), declaration.entries[i].typeCode) << c.name << " field " << i;
      const String text(declaration.entries[i].declaration);
      // The declaration text opens with the field's name, and the value parser has to start behind
      // the first space. For a text beginning with "bnspe " the loop stops at 5 and parsing starts
      // at 6.
      int pos = 0;
      while (pos < text.length() && text.at(unsigned(pos)) != ' ') ++pos;
      ++pos;
      reference->field(i)->parseValue(text, pos);
      String constructed, declared;
      node->field(i)->writeValue(constructed);
      reference->field(i)->writeValue(declared);
      // A new model starts with bnspe off; the reader decides by the file's version.
      const bool apart = String(c.name) == "Quiltex" && text.substring(0, 5) == "bnspe";
      // Both values are compared in written form, which works for any field type. The check is
      // strict in both directions: the one excepted field has to differ, the others have to match.
      EXPECT_EQ(!constructed.equals(declared), apart) << text.text() << ": " << constructed.text();
    }
    // The field count is the first invalid index. A const void* handler accepts a thrown pointer
    // to any object type, so the test does not depend on what exactly is thrown.
    EXPECT_THROW(node->field(declaration.fieldCount), const void*) << c.name;
  }
}

TEST(ModelNodes, ElementIndexLists) {
  for (const NodeClassCase& c : classes) {
    Ptr<Node> node = c.make();
    int group = 0, value = 5;
    if (c.elementGroups == throwsItself) {
      EXPECT_THROW(node->fieldInt(group), Node*) << c.name;
      EXPECT_THROW(node->setFieldInt(group, value), Node*) << c.name;
      continue;
    }
    node->setFieldInt(group, value);
    EXPECT_EQ(node->fieldInt(group), 5) << c.name;
    // Valid groups run from 0 to elementGroups - 1, so a Part with 3 groups throws at 3, and what
    // it throws is a pointer to an int list, not the node.
    int past = c.elementGroups;
    EXPECT_THROW(node->fieldInt(past), M_<int>*) << c.name;
    EXPECT_EQ(node->fieldInts()->count, c.elementGroups) << c.name;
  }
  // The model refuses single entries but hands out its list of two.
  Quiltex model;
  EXPECT_EQ(model.fieldInts()->count, 2);
  Part part;
  // The call through the Art base must still give the derived class's id, because code holding
  // parts as Art relies on it.
  EXPECT_EQ(static_cast<Art&>(part).typeId(), int(NodeTypeId::Part));
  EXPECT_EQ(ImmediatePart().typeId(), int(NodeTypeId::ImmediatePart));
}

// ---------------------------------------------------------------------------
// Model field handlers

TEST(ModelFields, TransformSettersRecomputeTheMatricesAndTheirInverses) {
  ModelFixture f;
  Part& arm = f.addTop("arm", 1);
  // addTop only puts the part into the skeleton's list, so the model has to rebuild its parts
  // before the setters can be expected to reach them.
  f.model->rebuildParts();
  f.model->scale.set({2, 2, 2});
  f.model->translation.set({1, 0, 0});
  EXPECT_EQ(f.model->modelMatrix.m[0], 2);
  EXPECT_EQ(f.model->modelMatrix.m[12], 1);
  // The arm has no transform of its own, so its world matrix has to equal the model's, and the
  // setters must have passed the change down.
  EXPECT_EQ(arm.worldMatrix, f.model->modelMatrix);
  Vec3<float> back;
  // Scale 2 and translation 1 map x to 2x + 1, so the inverse takes 3 back to (3 - 1) / 2 = 1. A
  // stale inverse would give another point.
  Matrix::transformPoint(back, f.model->inverseModelMatrix, 3, 0, 0);
  EXPECT_EQ(back, (Vec3<float>{1, 0, 0}));
}

TEST(ModelFields, AnimCPTogglesWhateverTheValueAndAutoInClearsTheBuildFlags) {
  Quiltex model;
  model.animCP.set(true);
  EXPECT_TRUE(model.animCPActive);
  EXPECT_TRUE(model.animCP.value);
  // The same argument now switches it off: the handler flips the current state and stores the
  // result, so callers cannot use set(true) to make sure it is on.
  model.animCP.set(true);
  EXPECT_FALSE(model.animCPActive);
  EXPECT_FALSE(model.animCP.value);

  // The type registry outlives a single test and may already be filled, hence the guard. The
  // reader needs the registrations to create a node from its type name.
  if (builtInTypeCount == 0) registerNodeTypes();
  registerProgramNodeClasses();
  resetReaderState();
  const String text("TransferBCyl { in TRUE }");
  int pos = 0;
  Ptr<Node> transfer = readNode(text, pos);
  auto* in = static_cast<FD<bool, Single>*>(findFieldByName(transfer, "in"));
  model.build.value.append(transfer);
  // Written straight to the value, past the setter. Turning autoIn off then clears the model's own
  // flag and leaves the build node's alone, while turning it on clears the build node's.
  model.in.value = true;
  model.autoIn.set(false);
  EXPECT_FALSE(model.in.value);
  EXPECT_TRUE(in->value);
  model.autoIn.set(true);
  EXPECT_FALSE(in->value);
  resetReaderState();
}

TEST(ModelFields, EffectFieldStoresOnlyEffectsAndAssignsTheirEntries) {
  ModelFixture f;
  Part& arm = f.addTop("arm", 3);
  Part& hand = f.addChild(arm, "hand", 2);
  ModelFixture::addTriangle(arm, &arm, 0, &hand, 1, &arm, 2);
  f.model->rebuildParts();
  // Cleared by hand, so that a rebuild caused by the next set would show up in the flag.
  f.model->meshDirty = false;

  f.model->effect.set(nullptr);
  EXPECT_EQ(arm.effectiveEffect, nullptr);
  EXPECT_FALSE(f.model->meshDirty);  // nothing rebuilt

  Ptr<Node> notAnEffect = new TextureMapper();
  // A node of the wrong kind is dropped without an exception, and the field stays null.
  f.model->effect.set(notAnEffect);
  EXPECT_EQ(f.model->effect.value, nullptr);

  Ptr<ColorEffect> colours = new ColorEffect();
  f.model->effect.set(colours.get());
  EXPECT_EQ(arm.effectiveEffect, colours.get());
  EXPECT_EQ(hand.effectiveEffect, colours.get());
  // One white entry per vertex; corners point into the combined numbering.
  EXPECT_EQ(colours->entryCount(), 5);
  EXPECT_EQ(colours->color.value[4], (Color3f{1, 1, 1}));
  EXPECT_EQ(arm.triangles[0].corners[0].effectIndex, 0);
  // The hand's vertices are numbered after the arm's three, so its vertex 1 becomes entry 3 + 1 =
  // 4, although the triangle is held by the arm.
  EXPECT_EQ(arm.triangles[0].corners[1].effectIndex, 4);
  EXPECT_EQ(arm.triangles[0].corners[2].effectIndex, 2);
}

// ---------------------------------------------------------------------------
// Effects and mappers

TEST(ColorEffectNode, DiffuseRepaintsEveryCornerOfItsParts) {
  ModelFixture f;
  Part& a = f.addTop("a", 3);
  Part& b = f.addTop("b", 3);
  ModelFixture::addOwnTriangle(a, 0, 1, 2);
  ModelFixture::addOwnTriangle(b, 2, 1, 0);
  Ptr<ColorEffect> colours = new ColorEffect();
  EXPECT_EQ(colours->entryCount(), 0);
  f.model->effect.set(colours.get());
  f.model->gatherEffectParts();
  f.model->meshDirty = false;
  // The two triangles touch each of the six entries exactly once, so a corner the repaint skipped
  // would leave a white entry behind.
  colours->diffuse.set({1, 0, 0});
  for (const Color3f& c : colours->color.value) EXPECT_EQ(c, (Color3f{1, 0, 0}));
  EXPECT_TRUE(f.model->meshDirty);

  // A corner whose colour index lies outside the list is reported, not written.
  b.triangles[0].corners[1].effectIndex = 99;
  // Caught by hand because the message matters: it has to name the part, triangle and corner. With
  // 6 colours the valid indexes are 0 to 5.
  try {
    colours->diffuse.set({0, 1, 0});
    FAIL() << "a bad colour index passed";
  } catch (const ModelError& error) {
    EXPECT_STREQ(error.message.text(),
                 "part b, triangle 0, corner 1: colour 99 is outside the 6 colours of its effect");
  }
}

TEST(TextureMapperNode, ClearStaysOffAndEmptiesTheTextureRectangle) {
  TextureMapper mapper;
  EXPECT_EQ(mapper.mapperWords[0], 180);
  mapper.position2d.set({0.5f, 0.5f});
  // The field acts as a command: setting it empties position and size, and the stored value stays
  // false, so it can be given again.
  mapper.clear.set(true);
  EXPECT_FALSE(mapper.clear.value);
  EXPECT_EQ(mapper.position2d.value, (Vec2<float>{0, 0}));
  EXPECT_EQ(mapper.size2d.value, (Vec2<float>{0, 0}));
}

// ---------------------------------------------------------------------------
// Part field handlers

TEST(PartFields, FlagsAndBoneGroupsReachTheMirrorPartner) {
  Part left, right;
  // The partners are linked by hand in both directions and belong to no model. The sets below rely
  // on mirror being on from construction.
  left.mirrorPartner = &right;
  right.mirrorPartner = &left;
  left.ik.set(true);
  left.rh.set(true);
  EXPECT_TRUE(right.ik.value);
  EXPECT_TRUE(right.rh.value);
  EXPECT_FALSE(right.pin.value);
  left.coordGroup.set({4, 4});
  EXPECT_EQ(right.coordGroup.value, (M_<int>{4, 4}));
  // Without mirroring the flags stay on their own side.
  left.mirror.value = false;
  left.pin.set(true);
  EXPECT_FALSE(right.pin.value);
}

TEST(PartFields, TransformSettersFlagTheModel) {
  ModelFixture f;
  Part& arm = f.addTop("arm", 1);
  f.model->rebuildParts();
  arm.rotation.set({0, 0, 1, 1});
  // The setter only leaves flags on the model. Whoever changes it must keep both, as they are what
  // tells the model that work is due.
  EXPECT_TRUE(f.model->transformChanged);
  EXPECT_TRUE(f.model->aidRefreshPending);
}

TEST(PartFields, PivotPointOfAnUnpairedMirroredPartStaysOnTheMirrorPlaneUnlessSideNamed) {
  // Each row holds a name, the mirror flag and the x expected after setting 0.3. Only a mirrored
  // part without a side in its name is forced to x = 0. lArm keeps 0.3 even without a partner, and
  // spine keeps it once mirror is off.
  struct Case {
    const char* name;
    bool mirror;
    float storedX;
  } cases[] = {{"spine", true, 0}, {"lArm", true, 0.3f}, {"spine", false, 0.3f}};
  for (const Case& c : cases) {
    ModelFixture f;
    Part& part = f.addTop(c.name, 1);
    f.model->rebuildParts();
    part.mirror.value = c.mirror;
    part.pivotPoint.set({0.3f, 0, 0});
    EXPECT_EQ(part.pivotPoint.value.x, c.storedX) << c.name;
    // The world centre has to follow the corrected pivot, not the value passed in.
    EXPECT_EQ(part.worldCentre.x, c.storedX) << c.name;
  }
}

TEST(PartFields, PivotPointSetsThePartnersMirrorImageAndAltKeepsChildPivots) {
  ModelFixture f;
  Part& left = f.addTop("lArm", 1);
  Part& right = f.addTop("rArm", 1);
  Part& leftHand = f.addChild(left, "lHand", 1);
  Part& rightHand = f.addChild(right, "rHand", 1);
  f.model->rebuildParts();
  left.mirrorPartner = &right;
  right.mirrorPartner = &left;
  leftHand.pivotPoint.value = {1, 0, 0};
  rightHand.pivotPoint.value = {-1, 0, 0};

  heldKeys().press(vkLeftAlt);
  left.pivotPoint.set({0.5f, 0, 0});
  // The held keys are shared state. Left pressed, Alt would change the plain set further down and
  // leak into other tests.
  heldKeys().release(vkLeftAlt);
  EXPECT_EQ(right.pivotPoint.value, (Vec3<float>{-0.5f, 0, 0}));
  // A child's pivot is relative to its parent's. The parent moves by 0.5, so the hand's pivot
  // becomes 1 - 0.5 = 0.5 and its world centre stays at 0.5 + 0.5 = 1. The partner's hand gets the
  // same correction with the sign reversed.
  EXPECT_EQ(leftHand.pivotPoint.value, (Vec3<float>{0.5f, 0, 0}));
  EXPECT_EQ(rightHand.pivotPoint.value, (Vec3<float>{-0.5f, 0, 0}));
  EXPECT_EQ(leftHand.worldCentre, (Vec3<float>{1, 0, 0}));

  left.pivotPoint.set({0.25f, 0, 0});
  // Without Alt the child's stored pivot is not corrected, so the hand moves along with its
  // parent.
  EXPECT_EQ(leftHand.pivotPoint.value, (Vec3<float>{0.5f, 0, 0}));
}

TEST(PartFields, ResetForBuildKeepsTheMeshOfABnspeModelButAlwaysTheTransform) {
  for (bool bnspe : {false, true}) {
    ModelFixture f;
    Part& part = f.addTop("part", 3);
    ModelFixture::addOwnTriangle(part, 0, 1, 2);
    f.model->rebuildParts();
    // Stored past the setter on purpose: bnspe.set(true) empties the parts, and there would be no
    // mesh left for the reset to keep.
    f.model->bnspe.value = bnspe;
    part.scale.value = {2, 2, 2};
    part.translation.value = {1, 2, 3};
    part.resetForBuild();
    EXPECT_EQ(part.coord.value.count, bnspe ? 3 : 0);
    EXPECT_EQ(part.triangles.count, bnspe ? 1 : 0);
    EXPECT_EQ(part.scale.value, (Vec3<float>{1, 1, 1}));
    EXPECT_EQ(part.translation.value, (Vec3<float>{0, 0, 0}));
  }
  ImmediatePart kept;
  kept.coord.value = {{1, 2, 3}};
  // An ImmediatePart keeps its points through both calls, even without a model whose bnspe could
  // protect them.
  kept.resetForBuild();
  kept.clearMesh();
  EXPECT_EQ(kept.coord.value.count, 1);
}

TEST(PartFields, BnspeOnClearsThePartsBeforeItIsStored) {
  ModelFixture f;
  Part& part = f.addTop("part", 3);
  ModelFixture::addOwnTriangle(part, 0, 1, 2);
  f.model->rebuildParts();
  // The order inside the setter matters: once the flag reads on, resetForBuild keeps a part's
  // mesh, so the parts have to be emptied while it is still off.
  f.model->bnspe.set(true);
  EXPECT_TRUE(f.model->bnspe.value);
  EXPECT_EQ(part.coord.value.count, 0);
  EXPECT_EQ(part.userParts.count, 0);
  EXPECT_TRUE(f.model->meshDirty);
}

// ---------------------------------------------------------------------------
// Reading

class ModelReading : public ::testing::Test {
 protected:
  // The type table is filled once, but the program's classes are registered before each test, so
  // repeating that call must do no harm. The reader's state is reset on both sides so that no read
  // affects the next.
  void SetUp() override {
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
    resetReaderState();
  }
  void TearDown() override { resetReaderState(); }

  // Reads a single node from the start of the text. Exceptions of the reader pass through, which
  // the failure tests rely on.
  Ptr<Node> read(const char* source) {
    const String text(source);
    int pos = 0;
    return readNode(text, pos);
  }
};

TEST_F(ModelReading, TheReaderCreatesTheModelClasses) {
  Ptr<Node> node = read(
      "Quiltex { effect ColorEffect { diffuse 1 0 0 } skeleton [ DEF arm Part { coord [0 0 0, 1 0 0] } "
      "ImmediatePart { } ] build [ Stem { textureMapper TextureMapper { } } ] }");
  Quiltex* model = asModel(node);
  ASSERT_NE(model, nullptr);
  EXPECT_NE(model->renderMesh.get(), nullptr);
  ASSERT_TRUE(isColorEffect(model->effect.value));
  EXPECT_EQ(static_cast<ColorEffect*>(model->effect.value.get())->diffuse.value, (Color3f{1, 0, 0}));
  ASSERT_EQ(model->skeleton.value.count, 2);
  Art* arm = asPart(model->skeleton.value[0]);
  ASSERT_NE(arm, nullptr);
  EXPECT_EQ(arm->coord.value.count, 2);
  EXPECT_NE(dynamic_cast<ImmediatePart*>(model->skeleton.value[1].get()), nullptr);
  // The static_cast checks nothing at run time, so the type named here has to match the field's
  // real one: a list of nodes, even for the single mapper written in the text.
  auto* mappers =
      static_cast<FD<Ptr<Node>, Multiple>*>(findFieldByName(model->build.value[0], "textureMapper"));
  EXPECT_NE(dynamic_cast<TextureMapper*>(mappers->value[0].get()), nullptr);
}

TEST_F(ModelReading, OlderModelsListMorphersAmongTheirChildParts) {
  Ptr<Node> node = read(
      "Quiltex { version 2.0 skeleton [ Part { part [ DEF a Part { } Morpher { } DEF b Part { } ] } ] }");
  Art* top = asPart(asModel(node)->skeleton.value[0]);
  // Three nodes are listed but two remain: at version 2.0 a Morpher in the list is moved to the
  // part before it, here a, and does not count as a child.
  ASSERT_EQ(top->part.value.count, 2);
  Art* first = asPart(top->part.value[0]);
  EXPECT_STREQ(first->name.text(), "a");
  EXPECT_EQ(first->morpher.value.count, 1);
  EXPECT_EQ(asPart(top->part.value[1])->morpher.value.count, 0);
}

TEST_F(ModelReading, CurrentModelsReadThePartFieldAndRefuseStrayNodesInOldLists) {
  Ptr<Node> node = read("Quiltex { version 2.1 skeleton [ Part { part [ Part { } Morpher { } ] } ] }");
  Art* top = asPart(asModel(node)->skeleton.value[0]);
  EXPECT_EQ(top->part.value.count, 2);  // the field takes what it is given

  // A leading Morpher has no part before it to go to, and the node list is thrown. A Box is
  // neither part nor morpher and ends in a read error instead.
  EXPECT_THROW(read("Quiltex { version 2.0 skeleton [ Part { part [ Morpher { } Part { } ] } ] }"),
               M_<Ptr<Node>>*);
  EXPECT_THROW(read("Quiltex { version 2.0 skeleton [ Part { part [ Box { } ] } ] }"), SceneReadError);
}

TEST_F(ModelReading, PartBodiesHonourDirectiveLinesAndFailOnUnknownWords) {
  // The directive ends at the line break, so the scale behind it must still be read.
  Ptr<Node> node = read("Part { # collapse\n scale 2 2 2 }");
  EXPECT_EQ(asPart(node)->scale.value, (Vec3<float>{2, 2, 2}));
  EXPECT_THROW(read("Part { scaleX 2 }"), Node*);
  // The text ends before the closing brace, which throws the text, whereas an unknown word throws
  // the node.
  EXPECT_THROW(read("Part { scale 1 1 1"), String*);
}

}  // namespace
