// Malformed or unsupported script text is refused with a reason and a line,
// nothing stays callable, and the functions keep the text they were given.

#include "script/x64_templates.h"
#include "script_fixture.h"

namespace {

struct RefusedCase {
  const char* text;
  int line;
};

TEST(ScriptRefusedSourceTest, EachMalformedSourceGivesItsErrorAndLine) {
  const RefusedCase cases[] = {
      {"int f(){\nreturn 1.5;\n}", 2},                 // a float is not an int
      {"int f(){\nint n;\nreturn 0;\n}", 2},           // a declaration needs a value
      {"int f(){\nint a = 1;\nreturn a * -1;\n}", 3},  // unary minus only starts an expression
      {"int f(){\nreturn --1;\n}", 2},
      {"int f(){\nbreak;\nreturn 0;\n}", 2},  // outside a loop
      {"void f(){\nif (1) {\n}\n}", 2},       // a condition must be bool
      {"void f(){\nwhile (2.5) {\n}\n}", 2},
      {"int f(){\nreturn x;\n}", 2},  // unknown name
      {"void f(){\nImage i = 1;\n}", 2},
      {"void f(NodePtr n){\nNodePtr m = n + n;\n}", 2},  // NodePtr and String have no operators
      {"void f(String s){\nint i = s;\n}", 2},
      {"void f(float& x){\n}", 1},  // '&' on a single type
      {"void f(){\nVec3f a = Vec3f(1, 2, 3);\nVec3f b = a * a;\n}", 3},
      {"void f(){\nVec3f a = Vec3f(1, 2, 3);\nbool b = a == a;\n}", 3},
      {"void f(){\nRotation r = Rotation(0, 1, 0, 1);\nRotation s = r + r;\n}", 3},
      {"void f(){\nfloat x = 1.5 % 2.0;\n}", 2},
      {"void f(){\nbool b = true + false;\n}", 2},
      {"void f(){\nColor3f c = Color3f(1, 1, 1) + Color3f(1, 1, 1);\n}", 2},
      {"void f(){\nint a = 1\nint b = 2;\n}", 3},  // a missing ';' is found at the next word
      {"void f(){\nint a = (1 + 2;\n}", 2},
      {"void f(){\nint a = 1;\n", 3},  // the body never closes
      {"void f({\n}", 1},
      {"wrong f(){\n}", 1},
      {"int g(int a){\nreturn a;\n}\nint f(){\nreturn g(1, 2);\n}", 0},
      {"void f(M_Float& a){\na[0];\n}", 2},  // an element statement needs '='
      {"void f(M_Float& a){\nfloat x = a;\n}", 2},
      {"void f(){\n1 + 2;\n}", 2},
  };
  for (const RefusedCase& c : cases) {
    ScriptProgram program{c.text};
    EXPECT_FALSE(program.compile()) << c.text;
    EXPECT_GT(program.error.message.length(), 0) << c.text;
    if (c.line) {
      EXPECT_EQ(program.error.line, c.line) << c.text << ": " << program.error.message.text();
    }
    EXPECT_FALSE(program.last().compiled);
    EXPECT_EQ(program.call().error, SE_RoutineFailed) << c.text;
    String written;
    program.last().writeVrml(written, 0);
    EXPECT_EQ(written, String(c.text) + "\n");
  }
}

TEST(ScriptRefusedSourceTest, OneBadFunctionLeavesNoFunctionCallable) {
  ScriptProgram program{"int good(){\nreturn 1;\n}", "int bad(){\nreturn nothing;\n}"};
  EXPECT_FALSE(program.compile());
  EXPECT_TRUE(program.error.functionName == "bad");
  EXPECT_FALSE(program.function(0).compiled);
  EXPECT_EQ(callScriptFunction(program.function(0)).error, SE_RoutineFailed);

  // The next good compile makes everything callable again.
  ScriptProgram good{"int good(){\nreturn 1;\n}"};
  ASSERT_TRUE(good.compile());
  EXPECT_EQ(ScriptProgram::valueOf<int>(good.call()), 1);
}

}  // namespace
