// Keying parts and cameras at an animation's slider: through every bound track, else through a new
// track of the field's kind; camera fields by aim mode; compensation ranges removed at the slider.

#include "anim/part_keys.h"

#include <gtest/gtest.h>

#include <vector>

#include "anim/anim.h"
#include "anim/pos_compensator.h"
#include "anim/track_bindings.h"
#include "anim/tracks.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/art.h"
#include "nodes/function.h"
#include "nodes/interpolators.h"
#include "nodes/node_lists.h"
#include "nodes/viewpoint.h"
#include "sceneio/import_scene.h"
#include "sceneio/load_scene.h"
#include "script/compiler.h"
#include "tests/sceneio/node_named.h"
#include "tests/sceneio/program_node_types.h"

namespace {

// arm's rotation is bound twice; cam's zoom once; arm has a compensator with two ranges.
const char* const kKeyedScene =
    "DEF m Quiltex { skeleton [ DEF arm Part { } ] }\n"
    "DEF cam Viewpoint { }\n"
    "DEF walk Anim { slider 0.5 children [ DEF r1 OrientationInterpolator { key [0 1] keyValue [0 0 1 0, 0 0 1 0] }\n"
    "DEF r2 OrientationInterpolator { key [0 1] keyValue [0 0 1 0, 0 0 1 0] }\n"
    "DEF lens ScalarInterpolator { key [0 1] keyValue [1 1] }\n"
    "DEF pc PosCompensator { moment [0.1 0.3, 0.4 0.6] relPos [1 0 0, 2 0 0] } ]\n"
    "void onFrame(float v){\n"
    "r1.set_fraction = v;\narm.rotation = r1.value_changed;\nr2.set_fraction = v;\narm.rotation = r2.value_changed;\n"
    "lens.set_fraction = v;\ncam.zoom = lens.value_changed;\npc.comp(v, arm);\n}\n}\n";

// Parses the keyed scene anew for each test and compiles its onFrame. The scene text has no
// routes: the assignments in onFrame are what tie r1, r2 and lens to their fields, and the call to
// comp is what ties pc to arm. The slider starts at 0.5, between the tracks' keys at 0 and 1.
class PartKeys : public ProgramNodeTypesTest {
 protected:
  void SetUp() override {
    ProgramNodeTypesTest::SetUp();
    scene = parseSceneText(String(kKeyedScene));
    ASSERT_TRUE(scene);
    currentScene = scene;
    walk = &named<Anim>("walk");
    auto* onFrame = dynamic_cast<Function*>(walk->onFrame.value.get());
    ASSERT_TRUE(onFrame);
    // Compiled after currentScene is set and before any test asks for a bound track.
    ASSERT_TRUE(compileAllScripts({onFrame}, nullptr, 0, scene.get()));
    arm = &named<Art>("arm");
  }
  void TearDown() override {
    // Clears the global state the test set up. The fixture's own scene pointer still holds the
    // nodes until the fixture is destroyed.
    currentScene = Ptr<Scene>();
    scriptMemberFunctions.releaseStorage();
    ProgramNodeTypesTest::TearDown();
  }
  template <class T>
  T& named(const char* name) {
    return nodeNamedUnder<T>(scene.get(), name);
  }
  static std::vector<float> keys(const M_<float>& list) { return {list.begin(), list.end()}; }

  Ptr<Scene> scene;
  // Borrowed from the scene, which must outlive both pointers.
  Anim* walk = nullptr;
  Art* arm = nullptr;
};

TEST_F(PartKeys, AFieldBoundTwiceKeysBothTracksAndMakesNone) {
  // Both tracks hold angle 0 at either end, so an angle of 0.5 at the middle key can only have
  // come from this field.
  arm->rotation.value = Rotation{0, 0, 1, 0.5f};
  const int children = walk->children.value.count;
  ASSERT_TRUE(keyPartField(&arm->rotation, *walk, *arm));
  for (const char* name : {"r1", "r2"}) {
    auto& track = named<OrientationInterpolator>(name);
    EXPECT_EQ(keys(track.key.value), (std::vector<float>{0, 0.5f, 1})) << name;
    EXPECT_FLOAT_EQ(track.keyValue.value[1u].angle, 0.5f) << name;
  }
  // An unchanged child count shows that no further track was added under the animation.
  EXPECT_EQ(walk->children.value.count, children);
  // A field of no keyed kind is reported by a false return, not by a failed assertion.
  EXPECT_FALSE(keyPartField(&arm->scale, *walk, *arm)) << "not a keyed field";
}

// A new track starts from its kind's rest value at 0 and 1, then takes the field's value at the slider.
TEST_F(PartKeys, AnUnboundFieldGetsANewTrackOfItsKindKeyedAtTheSlider) {
  arm->fka.value = 0.25f;
  arm->translation.value = {1, 2, 3};
  for (Field* field : {static_cast<Field*>(&arm->fka), static_cast<Field*>(&arm->translation),
                       static_cast<Field*>(&arm->ikRot), static_cast<Field*>(&arm->fkb)})
    ASSERT_TRUE(keyPartField(field, *walk, *arm));
  ScalarInterpolator* fka = findScalarTrack(*walk, arm, &arm->fka);
  ASSERT_TRUE(fka);
  EXPECT_EQ(keys(fka->key.value), (std::vector<float>{0, 0.5f, 1}));
  // The ends keep the scalar rest value 0, and only the key at the slider carries 0.25.
  EXPECT_EQ(keys(fka->keyValue.value), (std::vector<float>{0, 0.25f, 0}));
  PositionInterpolator* move = findPositionTrack(*walk, arm, &arm->translation);
  ASSERT_TRUE(move);
  EXPECT_EQ(move->keyValue.value[1u], (Vec3<float>{1, 2, 3}));
  EXPECT_TRUE(findOrientationTrack(*walk, arm, &arm->ikRot));
  EXPECT_TRUE(findScalarTrack(*walk, arm, &arm->fkb));
  // Both are scalar fields of one part, so a track must be looked up by field as well as by part,
  // or the two would share one.
  EXPECT_NE(findScalarTrack(*walk, arm, &arm->fkb), fka);

  // Keyed again, the same track takes the key.
  arm->fka.value = 0.75f;
  walk->slider.value = 0.25f;
  ASSERT_TRUE(keyPartField(&arm->fka, *walk, *arm));
  EXPECT_EQ(findScalarTrack(*walk, arm, &arm->fka), fka);
  // The key at 0.5 from the first pass stays, and the new one is inserted in order before it.
  EXPECT_EQ(keys(fka->key.value), (std::vector<float>{0, 0.25f, 0.5f, 1}));
}

TEST_F(PartKeys, ACameraIsKeyedByItsAimMode) {
  auto& camera = named<Viewpoint>("cam");
  camera.zoom.value = 2;
  camera.aim.value = true;
  captureViewpoint(*walk, camera);
  // zoom is already bound to lens, so its key goes into that track; the fields checked below had
  // no track and get new ones.
  EXPECT_EQ(keys(named<ScalarInterpolator>("lens").key.value), (std::vector<float>{0, 0.5f, 1}));
  EXPECT_FALSE(findOrientationTrack(*walk, &camera, &camera.orientation)) << "no orientation while aiming";
  for (Field* field : {static_cast<Field*>(&camera.lookAt), static_cast<Field*>(&camera.up),
                       static_cast<Field*>(&camera.position)}) {
    PositionInterpolator* track = findPositionTrack(*walk, &camera, field);
    ASSERT_TRUE(track);
    EXPECT_EQ(keys(track->key.value), (std::vector<float>{0, 0.5f, 1}));
  }
  // fieldOfView is keyed along with the aiming fields, in a scalar track of its own.
  EXPECT_TRUE(findScalarTrack(*walk, &camera, &camera.fieldOfView));

  camera.aim.value = false;
  walk->slider.value = 0.25f;
  captureViewpoint(*walk, camera);
  EXPECT_TRUE(findOrientationTrack(*walk, &camera, &camera.orientation));
  // The lookAt track made in the first pass is still bound, but it gains no key at 0.25. Its three
  // keys show that the aim mode decides what is keyed, even where a track exists.
  EXPECT_EQ(keys(findPositionTrack(*walk, &camera, &camera.lookAt)->key.value), (std::vector<float>{0, 0.5f, 1}))
      << "lookAt is not keyed while aim is off";
}

TEST_F(PartKeys, ACameraSwitchKeysTheSelectorsOrANewOne) {
  auto& camera = named<Viewpoint>("cam");
  keyCameraSelectors(camera, *walk);
  CameraSelector* selector = nullptr;
  // The scene text holds no CameraSelector, so one found here was made by the call above.
  for (const Ptr<Node>& child : walk->children.value)
    if (auto* found = dynamic_cast<CameraSelector*>(child.get())) selector = found;
  ASSERT_TRUE(selector);
  // Guards the index below: with an empty list, count - 1 would turn into a huge unsigned number.
  ASSERT_GE(selector->keyValue.value.count, 1);
  // The entry must be the camera node itself, so the pointers are compared.
  EXPECT_EQ(selector->keyValue.value[unsigned(selector->keyValue.value.count - 1)].get(), &camera);
}

TEST_F(PartKeys, CompensationRangesHoldingTheSliderGoWithTheirOffsets) {
  auto& compensator = named<PosCompensator>("pc");
  // The slider at 0.5 lies inside 0.4 to 0.6 but outside 0.1 to 0.3. The second range goes, and
  // the offset at the same index goes with it, so that moment and relPos stay paired.
  removeCompensationAtFraction(*walk, arm);
  ASSERT_EQ(compensator.moment.value.count, 1);
  EXPECT_EQ(compensator.moment.value[0u], (Vec2<float>{0.1f, 0.3f}));
  ASSERT_EQ(compensator.relPos.value.count, 1);
  EXPECT_EQ(compensator.relPos.value[0u], (Vec3<float>{1, 0, 0}));
  // 0.3 is the upper end of the remaining range, so a strict comparison would leave that range in
  // place.
  walk->slider.value = 0.3f;  // an end counts
  removeCompensationAtFraction(*walk, arm);
  EXPECT_EQ(compensator.moment.value.count, 0);
}

}  // namespace
