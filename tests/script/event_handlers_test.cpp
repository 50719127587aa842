// Sensors and animations run their compiled handlers at the frame clock; binding a function to a
// handler field gives it the event's head and parameters; "initialize" runs once per tree row.

#include "script/event_handlers.h"

#include <string>

#include "anim/anim.h"
#include "anim/anim_on_frame.h"
#include "core/debug_log.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "core/multi_user_joined.h"
#include "nodes/event_utilities.h"
#include "nodes/function.h"
#include "nodes/grouping.h"
#include "nodes/sensors.h"
#include "scene_script_fixture.h"
#include "sceneio/import_scene.h"
#include "tests/sceneio/node_named.h"
#include "ui/scene_tree_list.h"

namespace {

// Routes the global editor hooks straight to the script code, so that setting a handler field
// binds the function and a firing sensor runs it without an editor. The hooks are shared by the
// whole process, hence the saved copy.
class EventHandlers : public SceneScriptTest {
 protected:
  void SetUp() override {
    SceneScriptTest::SetUp();
    saved = g_editorHooks;
    g_editorHooks.makeEventHandler = [](Node* function, const char* eventName) {
      bindEventHandler(static_cast<Function&>(*function), eventName);
    };
    g_editorHooks.runEventHandler = [](Node* function, const double* values, int count) {
      // The dynamic cast makes a null pointer or a node that isn't a Function do nothing. The
      // binding hook above uses a static cast, so its caller must pass a real Function.
      if (auto* handler = dynamic_cast<Function*>(function)) callEventHandler(*handler, values, count);
    };
  }
  void TearDown() override {
    g_editorHooks = saved;
    g_frameTime = 0;
    netEvents.resize(0);
    sceneTreeRows.releaseStorage();  // a shorter length would keep the rows' nodes
    visibleSceneTreeRows.releaseStorage();
    scriptMemberFunctions.releaseStorage();
    SceneScriptTest::TearDown();
    scriptFunctions.releaseStorage();
  }

  // Reads the scene and compiles its functions and handlers.
  void open(const std::string& text) {
    // A test may open several scenes, and the member functions of the previous one must not be
    // compiled along with the new ones.
    resizeScriptMemberFunctionList(0);
    read(text);
    ASSERT_TRUE(scene);
    rebuildSceneTreeList();
    // Prints the last debug log line as the reason. A failed ASSERT leaves only this helper, and
    // the calling test goes on.
    ASSERT_TRUE(compileSceneScriptFunctions()) << debugLogLines().data[debugLogLines().count - 1].text();
  }
  template <class T>
  T& node(const char* name) {
    return nodeNamedUnder<T>(scene.get(), name);
  }
  // Rendering is what makes a sensor look at g_frameTime and its touches, so one draw stands for
  // one frame.
  static void draw(Node& sensor) { sensor.render(Matrix{}, Vec3<float>{1, 1, 1}); }

  EditorHooks saved;
};

// The handler counts its calls in T's y, keeps the fraction in T's x and the time in seen.startTime.
const char* const kClockScene =
    "DEF T Transform { }\n"
    "DEF seen TimeSensor { enabled FALSE }\n"
    "DEF clock TimeSensor { cycleInterval 2 startTime 10 loop TRUE\n"
    "void on_fraction_changed(float v, double t){\n"
    "T.translation = Vec3f(v, T.translation.y + 1, 0);\nseen.startTime = t;\n}\n}\n";

TEST_F(EventHandlers, ATimeSensorCallsItsHandlerWithTheFractionAndTheTime) {
  // With start 10 and a cycle of 2 the fraction comes from (clock - 10) / 2. Clock 13 gives 1.5,
  // which loops to 0.5; clock 9 gives -0.5, which keeps its sign; clock 12.5 gives 1.25, which a
  // single cycle caps at 1. A disabled sensor leaves the fraction at 0 and makes no call.
  const struct {
    const char* what;
    bool loop;
    bool enabled;
    double clock;
    float fraction;  // fraction_changed afterwards
    float calls;
  } cases[] = {
      {"looping", true, true, 13, 0.5f, 1},
      {"before the start", true, true, 9, -0.5f, 1},
      {"inside a single cycle", false, true, 11, 0.5f, 1},
      {"past the end of a single cycle", false, true, 12.5, 1, 1},
      {"disabled", true, false, 13, 0, 0},
  };
  for (const auto& c : cases) {
    // Opening the scene again for each case puts the call count in T's y back to 0.
    open(kClockScene);
    auto& clock = node<TimeSensor>("clock");
    clock.loop.value = c.loop;
    clock.enabled.value = c.enabled;
    g_frameTime = c.clock;
    draw(clock);
    EXPECT_FLOAT_EQ(clock.fraction_changed.value, c.fraction) << c.what;
    EXPECT_FLOAT_EQ(node<Transform>("T").translation.value.y, c.calls) << c.what;
    if (c.calls) {
      EXPECT_FLOAT_EQ(node<Transform>("T").translation.value.x, c.fraction) << c.what;
      EXPECT_DOUBLE_EQ(node<TimeSensor>("seen").startTime.value, c.clock) << c.what;
    }
  }
}

TEST_F(EventHandlers, AClockPastItsEndGivesOneOnceAndThenStaysSilent) {
  open(kClockScene);
  auto& clock = node<TimeSensor>("clock");
  clock.loop.value = false;
  // 11 is halfway through the cycle and 12 is exactly its end, (12 - 10) / 2 = 1. The two later
  // times must not call the handler again.
  for (double t : {11.0, 12.0, 12.5, 40.0}) {
    g_frameTime = t;
    draw(clock);
  }
  EXPECT_FLOAT_EQ(clock.fraction_changed.value, 1);
  EXPECT_FLOAT_EQ(node<Transform>("T").translation.value.y, 2) << "at 11, then 1.0 once at 12";
}

// One handler adds 1 to T's x and the other adds 10, so the sum tells which sensor fired. The
// second also shows that a handler may leave out the time parameter.
const char* const kTouchScene =
    "DEF T Transform { }\nDEF seen TimeSensor { enabled FALSE }\n"
    "DEF door TouchSensor { void onTouchTime(double t){\n"
    "T.translation = Vec3f(T.translation.x + 1, 0, 0);\nseen.startTime = t;\n}\n}\n"
    "DEF Lamp TouchSensor { enabled FALSE void onTouchTime(){\n"
    "T.translation = Vec3f(T.translation.x + 10, 0, 0);\n}\n}\n";

TEST_F(EventHandlers, ATouchSensorFiresForALocalTouchAndForAnotherUsersTouchByName) {
  open(kTouchScene);
  auto& door = node<TouchSensor>("door");
  auto& lamp = node<TouchSensor>("Lamp");
  Transform& t = node<Transform>("T");
  g_frameTime = 7;
  draw(door);
  EXPECT_FLOAT_EQ(t.translation.value.x, 0) << "untouched";
  door.touched = true;
  draw(door);
  draw(door);
  EXPECT_FLOAT_EQ(t.translation.value.x, 1) << "a local touch fires once";
  EXPECT_DOUBLE_EQ(node<TimeSensor>("seen").startTime.value, 7) << "with the frame time";
  EXPECT_FALSE(door.touched);

  netEvents.append(String("Door"));
  draw(door);
  EXPECT_FLOAT_EQ(t.translation.value.x, 1) << "names match exactly";
  netEvents.append(String("door"));
  draw(door);
  // Drawing doesn't take the name out of netEvents, so two draws add 2 and x goes from 1 to 3.
  draw(door);
  EXPECT_FLOAT_EQ(t.translation.value.x, 3) << "every frame while the poll holds the name";

  // The disabled sensor has both a local touch and a matching name, and either would make x 13.
  // Its touched flag is cleared all the same, so enabling it later can't fire an old touch.
  lamp.touched = true;
  netEvents.append(String("Lamp"));
  draw(lamp);
  EXPECT_FLOAT_EQ(t.translation.value.x, 3) << "a disabled sensor drops the touch";
  EXPECT_FALSE(lamp.touched);
}

TEST_F(EventHandlers, BindingRenamesTheFunctionAndGivesItTheEventsParameters) {
  open(
      "DEF T Transform { }\nDEF walk Anim { }\nDEF m Mobility { }\n"
      "void count(){\nT.translation = Vec3f(T.translation.x + 1, 0, 0);\n}\n"
      "void turn(int a){\n}\n");
  auto& anim = node<Anim>("walk");
  // Indexes follow the order in the scene text: count is 0 and turn is 1. The Ptr keeps the
  // function alive while it is bound to different fields.
  Ptr<Node> count = scriptFunctions[0u].get();
  auto* counting = static_cast<Function*>(count.get());
  anim.onFrame.set(count);
  EXPECT_EQ(counting->functionName, "onFrame");
  // rfind with position 0 tests only the start of the text: the head is replaced and the body
  // stays.
  EXPECT_EQ(std::string(counting->definition.text()).rfind("void onFrame(float v){", 0), 0u)
      << counting->definition.text();
  // The new head makes the old machine code wrong for its parameters, so the function has to be
  // compiled again before it can run.
  EXPECT_FALSE(counting->compiled);
  runOnFrame(anim, 0.5f);  // bound but not compiled: nothing runs
  EXPECT_FLOAT_EQ(node<Transform>("T").translation.value.x, 0);
  ASSERT_TRUE(compileSceneScriptFunctions());
  runOnFrame(anim, 0.5f);
  EXPECT_FLOAT_EQ(node<Transform>("T").translation.value.x, 1);
  anim.onFrame.set(count);
  EXPECT_TRUE(counting->compiled) << "binding it again as it is keeps the code";

  auto& clock = *new TimeSensor();
  // This sensor is in no scene, so the Ptr is what keeps the reference above valid.
  Ptr<Node> keep = &clock;
  Ptr<Node> turn = scriptFunctions[1u].get();
  auto* turning = static_cast<Function*>(turn.get());
  clock.on_fraction_changed.set(turn);
  EXPECT_EQ(std::string(turning->definition.text()), "void on_fraction_changed(float v, double t){\n}");
  // A node that isn't a function is not accepted and leaves the field empty, without the earlier
  // binding.
  clock.on_fraction_changed.set(Ptr<Node>(new Transform()));
  EXPECT_FALSE(clock.on_fraction_changed.value);

  auto& mobility = node<Mobility>("m");
  // The function already carries the head of another event; binding it here replaces that head
  // again, from (float v, double t) to (Rotation v).
  mobility.onRot.set(turn);
  EXPECT_EQ(std::string(turning->definition.text()), "void onRot(Rotation v){\n}");
  auto* translation = dynamic_cast<MemberFunction*>(mobility.onTran.value.get());
  ASSERT_NE(translation, nullptr) << "an empty onTran gets its own function";
  EXPECT_EQ(std::string(translation->definition.text()), "void onTran(Vec3f v){\n}");
  ASSERT_TRUE(compileSceneScriptFunctions());
  // The function made for onTran is compiled with the rest of the scene, and its one parameter is
  // the Vec3f.
  EXPECT_EQ(translation->parameterCount, 1);
  mobility.onRot.set(count);
  EXPECT_EQ(mobility.onRot.value.get(), turn.get()) << "the first onRot function stays bound";
  EXPECT_EQ(mobility.onTran.value.get(), translation);
}

TEST_F(EventHandlers, AFailingHandlerIsReportedOnceAndTheFramesGoOn) {
  // The move comes before the division, so T's x counts the runs even though each of them ends in
  // the error.
  open(
      "DEF T Transform { }\n"
      "DEF clock TimeSensor { loop TRUE void on_fraction_changed(float v, double t){\n"
      "int z = 0;\nT.translation = Vec3f(T.translation.x + 1, 0, 0);\nint q = 1 / z;\n}\n}\n");
  // Taken before the first frame, this is also the index of the first line the failing handler
  // adds.
  const int before = debugLogLines().count;
  for (double t : {0.25, 0.5, 0.75}) {
    g_frameTime = t;
    draw(node<TimeSensor>("clock"));
  }
  // The sensor still updates itself after a failed handler. With a one-second cycle starting at 0,
  // the fraction equals the clock.
  EXPECT_FLOAT_EQ(node<TimeSensor>("clock").fraction_changed.value, 0.75f);
  EXPECT_FLOAT_EQ(node<Transform>("T").translation.value.x, 3) << "every frame runs it again";
  // Three failing frames add a single line. ASSERT is used because the next line indexes the
  // entry.
  ASSERT_EQ(debugLogLines().count, before + 1);
  const std::string line = debugLogLines().data[before].text();
  EXPECT_NE(line.find("on_fraction_changed"), std::string::npos) << line;
  EXPECT_NE(line.find("division by zero"), std::string::npos) << line;
}

TEST_F(EventHandlers, InitializeRunsOncePerTreeRowThatListsIt) {
  // The function named init is listed in two rows, once where it is defined and once under the
  // Group through USE, so x must be 2. The function "initialized" shows that the name has to match
  // in full: running it would set x to 100.
  open(
      "DEF T Transform { }\n"
      "DEF init Function { void initialize(){\nT.translation = Vec3f(T.translation.x + 1, 0, 0);\n} }\n"
      "Group { children [ USE init ] }\n"
      "Function { void initialized(){\nT.translation = Vec3f(100, 0, 0);\n} }\n");
  rebuildSceneTreeList();
  runInitializeFunctions();
  EXPECT_FLOAT_EQ(node<Transform>("T").translation.value.x, 2);
}

}  // namespace
