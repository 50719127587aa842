// Node calls from script code: a morpher queued on its part's model, a
// compensator's range test through the editor's hook, and the checks made
// while compiling.

#include <gtest/gtest.h>

#include <string>

#include "anim/pos_compensator.h"
#include "core/editor_hooks.h"
#include "core/scene.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "nodes/cp_morpher.h"
#include "nodes/function.h"
#include "nodes/node_lists.h"
#include "scene_script_fixture.h"
#include "script/script_entry.h"
#include "script/x64_templates.h"

namespace {

const char* const kScene =
    "DEF M CPMorpher { key [ 0 1 ] }\n"
    "DEF C PosCompensator { moment [ 0 0.5, 0.5 1 ] }\n"
    "DEF N NikInterpolator { }\n"
    "DEF T Transform { }\n"
    "DEF Q Quiltex { skeleton [ DEF P Part { } ] }\n";

class ScriptNodeCalls : public SceneScriptTest {
 protected:
  void TearDown() override {
    g_editorHooks.compensatePosition = nullptr;
    SceneScriptTest::TearDown();
  }

  bool compile(const std::string& body) {
    read(std::string(kScene) + "void f() {\n" + body + "\n}\n");
    model()->rebuildParts();
    return compileSceneScriptFunctions();
  }
  std::string text() {
    String out;
    scriptFunctions[0u]->writeVrml(out, 1);
    return out.text();
  }

  Node* child(int i) { return scene->children.value[unsigned(i)].get(); }
  Quiltex* model() { return asModel(child(4)); }
  Art* part() { return model()->flatParts.data[0]; }

};

TEST_F(ScriptNodeCalls, MorphQueuesTheMorpherOnThePartsModel) {
  ASSERT_TRUE(compile("float f = 0.25;\nM.morph(f * 2, P);"));
  EXPECT_EQ(text(), "void f(){\nfloat f = .25;\nM.morph(f * 2, P);\n}\n");
  ASSERT_EQ(run(), 0);
  auto* morpher = dynamic_cast<CPMorpher*>(child(0));
  EXPECT_FLOAT_EQ(morpher->fraction, 0.5f);
  ASSERT_EQ(model()->morphParts.count, 1);
  EXPECT_EQ(model()->morphParts.data[0].morpher, morpher);
  EXPECT_EQ(model()->morphParts.data[0].part, part());
  EXPECT_TRUE(model()->morphPending);
}

TEST_F(ScriptNodeCalls, CompReachesTheCompensatorThroughTheHook) {
  ASSERT_TRUE(compile("C.comp(0.75, P);"));
  EXPECT_EQ(run(), SE_RoutineFailed);  // no compensator installed: the call is refused
  g_editorHooks.compensatePosition = [](Node* compensator, float fraction, Node* part) {
    static_cast<PosCompensator*>(compensator)->comp(fraction, *static_cast<Art*>(part));
  };
  ASSERT_EQ(run(), 0);
  auto* compensator = dynamic_cast<PosCompensator*>(child(1));
  EXPECT_FLOAT_EQ(compensator->lastFraction, 0.75f);
  EXPECT_EQ(compensator->matchedRange, 1);
  EXPECT_EQ(model()->currentCompensator.get(), compensator);
}

TEST_F(ScriptNodeCalls, WrongNodesAndArgumentsAreRefused) {
  const char* const refused[] = {
      "T.morph(0.5, P);",            // not a morpher
      "M.morph(0.5, T);",            // the target is not a part
      "int i = 1;\nM.morph(i, P);",  // the fraction must be a float
      "M.morph(0.5);",               // no part
      "M.comp(0.5, P);",             // not a compensator
      "N.calc(0.5, P);",             // no interpolator class is installed
      "M.morph(0.5, Nobody);",
  };
  for (const char* body : refused) EXPECT_FALSE(compile(body)) << body;
}

}  // namespace
