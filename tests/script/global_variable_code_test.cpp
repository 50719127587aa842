/*
 * Compiles script functions against scene text and checks what the code does to global variables
 * and to the fields of named nodes. Each test goes through the same order: the scene is read, its
 * functions are compiled, run() returns 0 or an SE_ error code, and the outcome is read back as
 * the text that writeValue produces. Stores made by scripts are expected to be quiet, changing
 * storage and at most running a field's own handler, without sending route events. Several tests
 * touch process-wide state such as the variable list, the editor hooks and the change counters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/editor_hooks.h"
#include "core/modified.h"
#include "core/scene.h"
#include "nodes/build.h"
#include "nodes/function.h"
#include "nodes/global_variables.h"
#include "nodes/node_lists.h"
#include "scene_script_fixture.h"
#include "script/compiler.h"
#include "script/script_entry.h"
#include "script/x64_templates.h"

namespace {

// Scene text of global declarations and one function f, compiled and run.
class GlobalVariableCode : public SceneScriptTest {
 protected:
  // Reads the declarations and "void f()" with the body; false when f does not compile.
  bool compile(const std::string& globals, const std::string& body) {
    read(globals + "\nvoid f() {\n" + body + "\n}\n");
    return compileSceneScriptFunctions();
  }

  // Gives the variable's value as scene text, which is the form the expected strings use: no zero
  // before the point, TRUE for a bool, and brackets around a list unless it has a single element.
  // An unknown name yields a text that matches no expected value, so the check fails instead of
  // crashing.
  static std::string valueOf(const char* name) {
    for (const Ptr<G_Variable>& variable : scriptVariables)
      if (variable->name.equals(String(name))) {
        String out;
        variable->valueField()->writeValue(out);
        return out.text();
      }
    return "(no such variable)";
  }

};

// Each row reads a fresh scene, runs its body once and checks one variable, which is why m = n++ *
// 2 appears twice: m must be 6, from the old n, and n must be 4.
TEST_F(GlobalVariableCode, ScriptsReadAndWriteGlobalsOfEveryKind) {
  struct Case {
    const char* globals;
    const char* body;
    const char* variable;
    const char* value;
  };
  // On a list, += appends an element and a larger length fills up with zeros. Assigning a list
  // copies it, so changing b[0] afterwards leaves a at [7 8 9], and a = a must not lose its
  // elements. Normalizing a zero vector leaves zeros, where a plain division by its length would
  // give NaN. As a statement, normalize() changes the variable itself. n / 2 is still int division
  // when stored in a float, hence 3.
  const Case cases[] = {
      {"int n = 3;", "n++;", "n", "4"},
      {"int n = 3;\nint m = 0;", "m = n++ * 2;", "m", "6"},
      {"int n = 3;\nint m = 0;", "m = n++ * 2;", "n", "4"},
      {"int n = 3;\nint m = 0;", "m = n-- + n;", "n", "2"},
      {"int n = 0;", "n = 2.5;", "n", "2"},
      {"int n = 0;", "n = 3.5;", "n", "4"},
      {"float f = 1;", "f += 2.5;", "f", "3.5"},
      {"float f = 1;\nint n = 7;", "f = n / 2;", "f", "3"},
      {"double d = 1;", "d = d / 4;", "d", ".25"},
      {"bool b = false;\nint n = 2;", "b = n > 1 && n < 3;", "b", "TRUE"},
      {"Vec3f v = Vec3f(3, 0, 4);", "v.normalize();", "v", ".6 0 .8"},
      {"Vec3f v = Vec3f(0, 0, 0);", "v.normalize();", "v", "0 0 0"},
      {"Vec3f v = Vec3f(3, 0, 4);\nVec3f w = Vec3f(0, 0, 0);", "w = v.normalize();", "w", ".6 0 .8"},
      {"Vec3f v = Vec3f(1, 2, 3);", "v.y = 5;", "v", "1 5 3"},
      {"Vec3f v = Vec3f(1, 2, 3);", "v += Vec3f(1, 1, 1);", "v", "2 3 4"},
      {"Color3f c = Color3f(1, 1, 1);", "c.g -= .5;", "c", "1 .5 1"},
      {"Rotation r = Rotation(0, 0, 1, 0);", "r.angle = 2;", "r", "0 0 1 2"},
      {"M_Float m = M_Float(1,2);", "m += 3;", "m", "[1 2 3]"},
      {"M_Float m = M_Float(1,2);", "m.length = 3;", "m", "[1 2 0]"},
      {"M_Float m = M_Float(1,2,3);\nfloat f = 0;", "f = m.length + m[2];", "f", "6"},
      {"M_Vec3f p = FloatList(1,2,3,4,5,6);", "p[1].z = p[0].x + 10;", "p", "[1 2 3 4 5 11]"},
      {"M_Color3f c = FloatList(1,1,1);\nfloat f = 0;", "f = c[0].g;", "f", "1"},
      {"M_Int a = M_Int(1,2);\nM_Int b = M_Int(7,8,9);", "a = b;\nb[0] = 1;", "a", "[7 8 9]"},
      {"M_Vec2f a = FloatList(1,2);", "a = a;", "a", "1 2"},
      {"M_Bool b;\nM_Bool c;", "b += true;\nb += 1 > 2;\nb.length = 3;\nb[2] = !b[1];\nc = b;", "c",
       "[TRUE FALSE TRUE]"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(compile(c.globals, c.body)) << c.body;
    EXPECT_EQ(run(), 0) << c.body;
    EXPECT_EQ(valueOf(c.variable), c.value) << c.globals << " / " << c.body;
  }
}

// These bodies must be turned down at compile time, before anything runs. Several are close to
// forms that work: a component of a list element can be assigned but not changed with +=, Vec3f
// has normalize() but Vec2f does not, and two lists must have the same element type to be
// assigned.
TEST_F(GlobalVariableCode, FormsWithoutCodeFailToCompile) {
  struct Case {
    const char* globals;
    const char* body;
  };
  const Case cases[] = {
      {"M_Rotation r;", "r[0].x = 1;"},
      {"M_Vec2f v;", "v[0].x = 1;"},
      {"M_Vec3f p;", "p[0].x += 1;"},
      {"M_Vec3f p;", "p[0].x -= 1;"},
      {"S_String s;", "s += s;"},
      {"S_NodePtr p;", "p++;"},
      {"M_Bool b;", "b[0].x = true;"},
      {"M_Int a;\nM_Float b;", "a = b;"},
      {"Vec2f v = Vec2f(1, 2);", "v.normalize();"},
      {"int n = 1;", "n.x = 2;"},
      {"M_String s;\nM_Node n;", "s = n;"},
      {"S_Image i;", "i = i;"},
  };
  for (const Case& c : cases) EXPECT_FALSE(compile(c.globals, c.body)) << c.body;
}

TEST_F(GlobalVariableCode, BadIndicesEndTheCallAndTheProgramRunsOn) {
  // The list has one element, so index 1 is just past its end. The call stops there: the earlier f
  // = 1 stays in place and f = 2 is never reached.
  ASSERT_TRUE(compile("M_Vec3f p = FloatList(1,2,3);\nfloat f = 0;", "f = 1;\np[1].x = 2;\nf = 2;"));
  EXPECT_EQ(run(), SE_IndexOutOfRange);
  EXPECT_EQ(valueOf("f"), "1");
  // A negative index gives the same error as one that is too large, here on a read instead of a
  // store.
  ASSERT_TRUE(compile("M_Vec3f p = FloatList(1,2,3);\nfloat f = 0;", "f = p[-1].y;"));
  EXPECT_EQ(run(), SE_IndexOutOfRange);
  ASSERT_TRUE(compile("M_Float m;", "m.length = -1;"));
  EXPECT_EQ(run(), SE_BadLength);
}

TEST_F(GlobalVariableCode, CompiledCodePrintsItsGlobalsAndKeepsThemAlive) {
  ASSERT_TRUE(
      compile("M_Vec3f p = FloatList(1,2,3);\nVec3f v = Vec3f(1, 0, 0);", "p[0].y = v.x;\nv.normalize();"));
  String text;
  // The text is printed from the compiled function, so the names of globals, members and indices
  // must all be recoverable from it.
  scriptFunctions[0u]->writeVrml(text, 1);
  EXPECT_EQ(std::string(text.text()), "void f(){\np[0].y = v.x;\nv.normalize();\n}\n");
  // The scene's list lets go of the variables; the code still holds them.
  resizeScriptVariableList(0);
  scene = nullptr;
  resetReaderState();
  // The code still writes to p and v here. It may do so only because it holds references of its
  // own; with plain pointers it would write into freed variables.
  EXPECT_EQ(run(), 0);
}

// Fields of named nodes: reads, stores through the field's set, appends and list copies.
TEST_F(GlobalVariableCode, ScriptsReachTheFieldsOfNamedNodes) {
  const char* nodes =
      "DEF T Transform { translation 1 2 3 }\n"
      "DEF U Transform { }\n"
      "ROUTE T.translation_changed TO U.set_translation\n"
      "DEF P Coordinate { point [ 1 2 3, 4 5 6 ] }\n"
      "DEF Q Coordinate { }\n"
      "DEF K ScalarInterpolator { key [ 0 1 ] }\n"
      "float f = 0;\nM_Float g = M_Float(5,6,7);\n";
  // Worked through: translation becomes (1 + 1, 5, 2), as point holds two vectors and its length
  // counts those, not six floats. f is 1 + 2 = 3. The key grows to three elements and is then
  // replaced as a whole by g.
  ASSERT_TRUE(compile(nodes,
                      "T.translation = Vec3f(T.translation.x + 1, P.point[1].y, P.point.length);\n"
                      "f = K.key[1] + K.key.length;\nK.key += 0.5;\nQ.point = P.point;\n"
                      "K.key = g;"));
  ASSERT_EQ(run(), 0);
  String out;
  scene->children.value[0u]->field(3)->writeValue(out);
  auto fieldText = [&](const char* node, const char* field) {
    for (const Ptr<Node>& child : scene->children.value)
      if (child->name.equals(String(node)))
        for (int i = 0; i < child->fieldCount(); ++i)
          if (child->properties()[unsigned(i)].name.equals(String(field))) {
            String text;
            child->field(i)->writeValue(text);
            return std::string(text.text());
          }
    return std::string("(none)");
  };
  EXPECT_EQ(fieldText("T", "translation"), "2 5 2");
  EXPECT_EQ(fieldText("U", "translation"), "0 0 0");  // a store sends no route event
  EXPECT_EQ(valueOf("f"), "3");
  EXPECT_EQ(fieldText("Q", "point"), "[1 2 3 4 5 6]");
  EXPECT_EQ(fieldText("K", "key"), "[5 6 7]");
  String text;
  scriptFunctions[0u]->writeVrml(text, 1);
  EXPECT_NE(std::string(text.text()).find("Q.point = P.point;\nK.key = g;"), std::string::npos)
      << text.text();

  // A value has to fit the field: a single float is neither a Vec3f nor a list, and a list of
  // floats is not a list of points. Unknown fields and assignment to the node itself are refused
  // as well.
  const char* const refused[] = {
      "T.translation = 2;",
      "T.nothing = 1;",
      "T = 1;",
      "K.key = f;",
      "f = T.children.length + T.children[0];",
      "P.point += 1;",
      "Q.point = g;",
      "f = U.translation;",
  };
  for (const char* body : refused) EXPECT_FALSE(compile(nodes, body)) << body;
}

// A store runs the field's own on-change handler once with the new value, and
// nothing else: no route event and no modified mark.
TEST_F(GlobalVariableCode, FieldStoresRunTheHandlerOnly) {
  // Static because the hook is a plain function pointer, so the lambda cannot capture a local. It
  // outlives the test for the same reason and is cleared before use.
  static std::vector<float> handled;
  handled.clear();
  auto* savedHook = g_editorHooks.setPaletteColorCodeWeight;
  g_editorHooks.setPaletteColorCodeWeight = [](float weight) {
    handled.push_back(weight);
    return true;
  };
  const int savedChanges = g_changeCount;
  const bool savedChanged = g_changedSinceSnapshot;
  // Cleared before the run so that a mark set by the store would show up below; the old value is
  // put back at the end.
  g_changedSinceSnapshot = false;
  ASSERT_TRUE(
      compile("DEF P Palette { }\nDEF K ScalarInterpolator { key [0 1] keyValue [0 10] }\n"
              "ROUTE P.weight TO K.set_fraction\n",
              "P.weight = 0.25;"));
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(handled, std::vector<float>{0.25f});
  String fraction;
  Node& k = *scene->children.value[1u];
  for (int i = 0; i < k.fieldCount(); ++i)
    if (k.properties()[unsigned(i)].name.equals(String("set_fraction"))) k.field(i)->writeValue(fraction);
  // Had the route carried the store, the fraction would read .25.
  EXPECT_EQ(std::string(fraction.text()), "0");
  EXPECT_EQ(g_changeCount, savedChanges);
  EXPECT_FALSE(g_changedSinceSnapshot);
  g_changedSinceSnapshot = savedChanged;
  g_editorHooks.setPaletteColorCodeWeight = savedHook;
}

// A store into a global writes its storage alone: a route from the variable carries nothing.
TEST_F(GlobalVariableCode, StoresIntoGlobalsRunNoRoute) {
  ASSERT_TRUE(compile("Vec3f v = Vec3f(1, 1, 1);\nDEF U Transform { }\nROUTE v.value TO U.set_scale\n",
                      "v = Vec3f(2, 3, 4);"));
  // The variable takes place 0 among the scene's children, so the Transform is at 1.
  Node& u = *scene->children.value[1u];
  // Without this the test would prove nothing, as an unchanged scale would also result from a
  // route that was never made.
  ASSERT_TRUE(scriptVariables[0u]->hasRouteTo(&u));
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(valueOf("v"), "2 3 4");
  String scale;
  for (int i = 0; i < u.fieldCount(); ++i)
    if (u.properties()[unsigned(i)].name.equals(String("scale"))) u.field(i)->writeValue(scale);
  EXPECT_EQ(std::string(scale.text()), "1 1 1");
}

TEST_F(GlobalVariableCode, BuildNodesRunTheirEditFromAScript) {
  const char* nodes = "DEF E ExitBuild { enabled TRUE }\nDEF T Transform { }\n";
  // ExitBuild's edit raises this global flag, so it is lowered before the run to show that the
  // script raised it, and again afterwards for the tests that follow.
  g_stopBuildCycle = false;
  ASSERT_TRUE(compile(nodes, "E.doBuild();"));
  String text;
  scriptFunctions[0u]->writeVrml(text, 1);
  EXPECT_EQ(std::string(text.text()), "void f(){\nE.doBuild();\n}\n");
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(g_stopBuildCycle);
  g_stopBuildCycle = false;
  // doBuild belongs to build nodes alone and takes no argument, so both calls are refused while
  // compiling.
  EXPECT_FALSE(compile(nodes, "T.doBuild();"));
  EXPECT_FALSE(compile(nodes, "E.doBuild(1);"));
}

}  // namespace
