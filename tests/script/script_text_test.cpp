// Compiled functions print back as script text from their words.

#include <string>

#include "core/array.h"
#include "core/string.h"
#include "core/values.h"
#include "model/art.h"
#include "script/words.h"
#include "script/x64_templates.h"
#include "script_fixture.h"

namespace {

// Prints compiled functions back as script text and compares the result with what is expected. A
// ScriptProgram compiles the source, and writeVrml or writeCodeLine then builds the text from the
// compiled words, in plain script or, while the global g_ecmaScriptOutput is set, in ECMAScript.
// That flag affects whatever is printed next, so the tests raise it just around the print and
// lower it again. Single words are also printed by themselves, without a program.
String printed(Function& function) {
  String out;
  function.writeVrml(out, 0);
  return out;
}

// The text a compiled function prints, without the final line feed.
String recompiledText(const String& text) {
  ScriptProgram program{text.text()};
  // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns a
  // value.
  EXPECT_TRUE(program.compile()) << text.text() << ": " << program.error.message.text();
  String out = printed(program.last());
  // Cuts the one line feed that ends the print, so the result can be compiled again as a
  // definition. The print must not be empty, or the length would wrap round.
  return out.substring(0, unsigned(out.length() - 1));
}

// These sources already have the printer's layout: no space before a bracket or brace, one
// statement to a line, comments and empty lines kept, and fractions below one without their zero,
// as in .5 and .25.
TEST(ScriptTextTest, TheProgramsLayoutPrintsBackByteIdentically) {
  const char* texts[] = {
      "void setup(){\n}",
      "float f(int i, M_Float& a){\nreturn a[i] * 2 + PI;\n}",
      "int f(int n){\n// counts down\nint s = 0;\n\nwhile(n > 0){\ns += n;\nn--;\n}\nreturn s;\n}",
      "int f(int n){\nif(n > 1 && n < 5 || n == 9){\nreturn 1;\n}\nelse if(n == 0){\nreturn 2;\n}\nelse "
      "{\nreturn 3;\n}\n}",
      "void f(){\nfor(int i = 0; i < 3; i++){\nif(i == 1){}\ncontinue;\n}\ndo{\nbreak;\n}\nwhile(false);\n}",
      "Vec3f f(Vec3f v, Rotation r){\nVec3f w = r * v + Vec3f(1, .5, -2.25) / 2;\nw.x += "
      "sqrt(fabs(-v.y));\nreturn -w;\n}",
      "double f(double d){\nreturn floor(d) + getTime() * .25;\n}",
      "bool f(bool b){\nb++;\nreturn !b;\n}",
  };
  for (const char* text : texts) {
    ScriptProgram program{text};
    ASSERT_TRUE(program.compile()) << text << ": " << program.error.message.text();
    // The added line feed is the one the printer puts after the closing brace.
    EXPECT_STREQ(printed(program.last()).text(), (String(text) + "\n").text());
  }
}

// The first print may differ from the source, for example in spaces or in the '&' added to a list
// parameter. Printing that result once more must change nothing.
TEST(ScriptTextTest, OtherLayoutsNormaliseOnceThenStayStable) {
  const char* texts[] = {
      "int f( int a ,M_Int a2 )\n{ int b=a*2 ; if (b>2) { b = b - 1; } else { b++; }\n  return b+a2.length;  "
      " }",
      "void f() { float x = 1; x=x+ 2 ;;  do { x--; } while (x > 0) ; }",
      "int f(int n) {\n  // indent and comments\n  for (int i=0;i<n;i++) n--; \n  return n;\n}",
  };
  for (const char* text : texts) {
    ScriptProgram program{text};
    bool compiled = program.compile();
    if (!compiled) {
      // A layout the reader cannot take is written back as it was.
      EXPECT_EQ(printed(program.last()), String(text) + "\n");
      continue;
    }
    String once = recompiledText(text);
    // Compiles the first print again, so this also fails if the printer writes text that the
    // compiler refuses.
    String twice = recompiledText(once);
    EXPECT_STREQ(once.text(), twice.text()) << text;
  }
}

TEST(ScriptTextTest, SignaturesPrintListParametersWithAmpersand) {
  // The M_Float parameter is given without '&' and M_Vec3f with it; both print with '&', while int
  // and Vec3f stay without.
  ScriptProgram program{"void setup(){\n}", "float f(int i, M_Float a, M_Vec3f& p, Vec3f v){\nreturn 0;\n}"};
  ASSERT_TRUE(program.compile());
  EXPECT_TRUE(program.function(0).signatureText() == "void setup()");
  EXPECT_TRUE(program.function(1).signatureText() == "float f(int i, M_Float& a, M_Vec3f& p, Vec3f v)");
  // The same compiled function serves both dialects, as the flag is looked at when printing and
  // not when compiling.
  g_ecmaScriptOutput = true;
  EXPECT_TRUE(program.function(1).signatureText() == "function f(i, a, p, v)");
  String ecma;
  program.function(1).writeVrml(ecma, 0);
  g_ecmaScriptOutput = false;
  EXPECT_TRUE(ecma == "function f(i, a, p, v){\nreturn 0;\n}\n");
}

TEST(ScriptTextTest, EcmaScriptDropsTypesAndUsesMathNames) {
  // The declaration loses its type and becomes a plain assignment, the function names and PI gain
  // the Math prefix, and 2.0 prints as 2.
  ScriptProgram program{"float f(float x){\nfloat y = fabs(x) + pow(x, 2.0) + PI;\nreturn y;\n}"};
  ASSERT_TRUE(program.compile());
  g_ecmaScriptOutput = true;
  String ecma;
  program.last().writeVrml(ecma, 0);
  g_ecmaScriptOutput = false;
  EXPECT_TRUE(ecma == "function f(x){\ny = Math.abs(x) + Math.pow(x, 2) + Math.PI;\nreturn y;\n}\n")
      << ecma.text();
}

// The expected texts include the blanks around operators and after keywords, because a word writes
// its own spacing.
struct WordCase {
  WordKind kind;
  const char* plain;
  const char* ecma;
  int colour;
};

// Fixed words carry no data, so their kind alone decides text and colour. The colour does not
// depend on the dialect and is checked once.
TEST(ScriptTextTest, EveryWordHasItsTextAndColourInBothDialects) {
  const WordCase cases[] = {
      {WordKind::Assignment, " = ", " = ", 0x4080c0},
      {WordKind::NoOutputDot, ".", "", 0x4080c0},
      {WordKind::Or, " || ", " || ", 0x4080c0},
      {WordKind::Else, "else ", "else ", 0x0000b0},
      {WordKind::ReturnVal, "return ", "return ", 0x0000b0},
      {WordKind::Angle, "angle", "angle", 0x400080},
      {WordKind::Fabs, "fabs", "Math.abs", 0xff8000},
      {WordKind::Powf, "powf", "Math.pow", 0xff8000},
      {WordKind::GetTime, "getTime", "Browser.getTime", 0xff8000},
      {WordKind::S_Rotation2, "Rotation", "new SFRotation", 0x0000ff},
      {WordKind::S_Color2, "Color3f", "new SFColor", 0x0000ff},
      {WordKind::PI, "PI", "Math.PI", 0x808000},
      {WordKind::VecDivide, " / ", " / ", 0x4080c0},
      {WordKind::Normalize, "normalize()", "normalize()", 0xff8000},
  };
  for (const WordCase& c : cases) {
    FixedWord word(c.kind);
    String plain, ecma;
    word.writeText(plain);
    g_ecmaScriptOutput = true;
    word.writeText(ecma);
    g_ecmaScriptOutput = false;
    EXPECT_TRUE(plain == c.plain) << fixedWordText(c.kind).className;
    EXPECT_TRUE(ecma == c.ecma) << fixedWordText(c.kind).className;
    EXPECT_EQ(word.syntaxColour(), c.colour) << fixedWordText(c.kind).className;
  }
  // Every word without data has a class name, text and colour.
  for (int k = 1; k < int(WordKind::FixedCount); ++k) {
    // The entry found for a kind must name that same kind; a table out of step with the order of
    // WordKind fails here.
    EXPECT_EQ(int(fixedWordText(WordKind(k)).kind), k);
    EXPECT_NE(fixedWordText(WordKind(k)).colour, 0) << k;
  }

  // The values run together without separators: 2.5, 3, .25, -7 and true, then two type names that
  // each bring their own blank.
  String text;
  W_Immediate<float>(2.5f).writeText(text);
  W_Immediate<float>(3.0f).writeText(text);
  W_Immediate<double>(0.25).writeText(text);
  W_Immediate<int>(-7).writeText(text);
  W_Immediate<bool>(true).writeText(text);
  W_ConstructLocal(ST_String).writeText(text);
  W_ConstructLocal(ST_M_Vec3f).writeText(text);
  EXPECT_TRUE(text == "2.53.25-7trueString M_Vec3f ") << text.text();
  EXPECT_EQ(W_Immediate<double>(1).syntaxColour(), 0xff00ff);
  EXPECT_EQ(W_Immediate<int>(1).syntaxColour(), 0x00c0c0);
  EXPECT_EQ(W_Comment("// x").syntaxColour(), 0x808080);
  EXPECT_EQ(W_ConstructLocal(ST_Float).syntaxColour(), 0x0000ff);
}

}  // namespace

namespace {

// The body of a compiled function's first line printed as ECMAScript.
std::string ecmaLines(ScriptProgram& program) {
  // The globals a body names must be registered before this compile.
  EXPECT_TRUE(program.compile()) << program.error.message.text();
  g_ecmaScriptOutput = true;
  String out;
  // Writes the body's lines one by one, which leaves out the signature and braces that writeVrml
  // would add.
  for (const auto& line : program.last().lines) program.last().writeCodeLine(*line, out);
  g_ecmaScriptOutput = false;
  return out.text();
}

// The operand types choose the method: a rotation times a rotation becomes multiply, a rotation
// times a vector multVec, and a minus sign inverse or negate. Products group from the left, so r1
// * r2 * v becomes r1.multiply(r2).multVec(v). Brackets from the source stay inside the call's
// own, hence a.divide((s + t)). Sums of single numbers such as a.x + g.x keep their operator.
TEST(ScriptTextTest, EcmaScriptRewritesVectorAndRotationArithmetic) {
  // Each program forgets the globals when it goes: they are made per case.
  auto registerGlobals = [] {
    scriptGlobal<V_S_Rotation>("r1");
    scriptGlobal<V_S_Rotation>("r2");
    scriptGlobal<V_S_Float>("s");
    scriptGlobal<V_S_Float>("t");
    scriptGlobal<V_S_Vec3f>("g");
    scriptGlobal<V_M_Float>("list");
    scriptGlobal<V_M_Rotation>("rots");
    scriptGlobal<V_M_Rotation>("rots2");
  };
  struct Case {
    const char* body;
    const char* ecma;
  };
  const Case cases[] = {
      {"Vec3f a = Vec3f(1, 2, 3);\nVec3f b = a + a;\n", "a = new SFVec3f(1, 2, 3);\nb = a.add(a);\n"},
      {"Rotation r = Rotation(0, 1, 0, 1);\nRotation q = -r;\n",
       "r = new SFRotation(0, 1, 0, 1);\nq = r.inverse();\n"},
      {"Vec3f a = Vec3f(1, 2, 3);\nVec3f v = -a;\n", "a = new SFVec3f(1, 2, 3);\nv = a.negate();\n"},
      {"Vec3f a = Vec3f(1, 2, 3);\nVec3f v = a / s;\n", "a = new SFVec3f(1, 2, 3);\nv = a.divide(s);\n"},
      {"Vec3f a = Vec3f(1, 2, 3);\nVec3f v = a / (s + t);\n",
       "a = new SFVec3f(1, 2, 3);\nv = a.divide((s + t));\n"},
      {"list += s;\n", "list[list.length] = s;\n"},
      {"Vec3f a = Vec3f(1, 2, 3);\nfloat f = a.x + g.x;\n", "a = new SFVec3f(1, 2, 3);\nf = a.x + g.x;\n"},
      {"Vec3f w = r1 * r2 * Vec3f(s, t, s);\n", "w = r1.multiply(r2).multVec(new SFVec3f(s, t, s));\n"},
      {"Vec3f w = Vec3f(1, 2, 3) + g;\n", "w = new SFVec3f(1, 2, 3).add(g);\n"},
      {"Rotation q = rots[0] * rots2[1];\n", "q = rots[0].multiply(rots2[1]);\n"},
      {"Rotation q = r1 * (r2);\n", "q = r1.multiply((r2));\n"},
      {"Rotation a = r1;\nRotation b = r2;\nRotation q = a * (b);\n", "a = r1;\nb = r2;\nq = a.multiply((b));\n"},
      {"Rotation a = r1;\nRotation q = a * a;\n", "a = r1;\nq = a.multiply(a);\n"},
      {"Rotation a = r1;\nRotation q = a * ((r2 * a) * rots[1]);\n",
       "a = r1;\nq = a.multiply(((r2.multiply(a)).multiply(rots[1])));\n"},
      {"Vec3f w = r1 * (r2 * g);\n", "w = r1.multVec((r2.multVec(g)));\n"},
      {"Vec3f w = (r1) * r2 * g;\n", "w = (r1).multiply(r2).multVec(g);\n"},
      {"Vec3f w = r1 * (r2) * g;\n", "w = r1.multiply((r2)).multVec(g);\n"},
      {"Rotation a = r1;\nVec3f w = a * (Vec3f(s, t, s) + g);\n", "a = r1;\nw = a.multVec((new SFVec3f(s, t, s).add(g)));\n"},
  };
  for (const Case& c : cases) {
    std::string text = std::string("void f(){\n") + c.body + "}";
    ScriptProgram program{text.c_str()};
    // Follows the construction of the program, whose destructor clears these globals, and precedes
    // the compile inside ecmaLines.
    registerGlobals();
    EXPECT_EQ(ecmaLines(program), c.ecma) << c.body;
  }
}

// A vector sum whose operand has no ECMAScript form ends the print with a ModelError naming the
// function and the line; the printer leaves nothing else thrown.
TEST(ScriptTextTest, AnOperandWithoutAnEcmaScriptFormIsReportedWithItsFunctionAndLine) {
  // The brackets make the difference: the sum with a bare g prints as add(g) in the test above.
  for (const char* line : {"Vec3f w = Vec3f(1, 2, 3) + (g)"}) {
    const std::string text = std::string("void turn(){\n") + line + ";\n}";
    ScriptProgram program{text.c_str()};
    scriptGlobal<V_S_Rotation>("r1");
    scriptGlobal<V_S_Rotation>("r2");
    scriptGlobal<V_S_Vec3f>("g");
    // The source is valid script; the refusal comes from the ECMAScript print alone.
    ASSERT_TRUE(program.compile()) << program.error.message.text();
    String out;
    // Stays empty if nothing is thrown, and then both searches below fail.
    std::string message;
    g_ecmaScriptOutput = true;
    try {
      program.last().writeVrml(out, 0);
    } catch (const ModelError& error) {
      message = error.message.text();
    }
    // Stands after the catch so that the flag is lowered on both paths; left set, it would change
    // the prints of later tests.
    g_ecmaScriptOutput = false;
    EXPECT_NE(message.find("the script function turn cannot be written as ECMAScript"), std::string::npos)
        << message;
    EXPECT_NE(message.find(line), std::string::npos) << message;
  }
}

}  // namespace

// Ten top-level lines give ten digits, since statements inside a block belong to that block's own
// lines. The while that closes the do counts as an opener, and the comment holding the word while
// does not.
TEST(ScriptTextTest, LinesThatBeginWithAnIfElseForWhileOrDoOpenABlock) {
  ScriptProgram program{
      "void f(int n){\nint s = 0;\n\nwhile(n > 0){\nn--;\n}\nif(n == 0){\ns = 1;\n}\nelse {\ns = 2;\n}\n"
      "for(int i = 0; i < 3; i++){\n}\ndo{\nbreak;\n}\nwhile(false);\n// while\nreturn;\n}"};
  ASSERT_TRUE(program.compile()) << program.error.message.text();
  const Function& function = program.last();
  std::string opens;
  for (const auto& line : function.lines) opens += codeLineOpensBlock(function, *line) ? '1' : '0';
  EXPECT_EQ(opens, "0011111100")
      << "declaration, empty line, while, if, else, for, do, closing while, comment, return";
  EXPECT_FALSE(codeLineOpensBlock(function, *function.lines[2]->lines[0])) << "a statement inside the block";
}
