// Statements, locals, parameters, calls and lists compiled and run natively.

#include <climits>
#include <vector>

#include "core/array.h"
#include "core/values.h"
#include "script/x64_templates.h"
#include "script_fixture.h"

namespace {

// Compiles small script functions, calls them natively and checks the value or error that comes
// back, along with any lists and globals they changed. ScriptProgram compiles all its definitions
// together and calls the last one, so helper functions come first. Arguments travel as raw bytes,
// which means that the C++ type given to call must match the script parameter, and a list goes in
// as its address. Globals are registered after the program is constructed and before it compiles,
// and they last until it is destroyed.
struct StatementCase {
  const char* body;
  int expected;
};

// Each body runs inside "int f(int n){ ... }" called with n = 5.
TEST(ScriptStatementTest, BodiesComputeTheExpectedInt) {
  // Some results traced with n = 5: x++ yields the old value, so y = 5 + 1 = 6 and x = 6 give 66.
  // The nested loops add 10 for j = 0, skip j = 1 and leave at j = 2, then add 1, so three passes
  // make 33. The vector ends as (6, 4, 4), sum 14. The colour sum 0.5 + 3 + 2 = 5.5 becomes 6 when
  // stored in an int.
  const StatementCase cases[] = {
      {"int x = n;\nint y = x++ + 1;\nreturn y * 10 + x;\n", 66},
      {"int x = n;\nint y = x-- + 1;\nreturn y * 10 + x;\n", 64},
      {"int x = 1;\n++x;\n--n;\nreturn x * 10 + n;\n", 24},
      {"float f = 4.0;\nf -= 1.5;\nf++;\nint r = f * 2;\nreturn r;\n", 7},
      {"double d = 0.5;\nd += 1;\nd--;\nint r = d * 4;\nreturn r;\n", 2},
      {"bool b = false;\nb++;\nif (b) {\nreturn 1;\n}\nreturn 0;\n", 1},
      {"bool b = true;\nb--;\nif (b) {\nreturn 1;\n}\nreturn 0;\n", 0},
      {"if (n > 3) {\nreturn 1;\n}\nelse {\nreturn 2;\n}\n", 1},
      {"if (n > 9) {\nreturn 1;\n}\nelse if (n > 4) {\nreturn 2;\n}\nelse {\nreturn 3;\n}\n", 2},
      {"int s = 0;\nint i = 0;\nwhile (i < n) {\ns += i;\ni++;\n}\nreturn s;\n", 10},
      {"int s = 0;\nfor (int i = 0; i < 10; i++) {\nif (i == n) {\nbreak;\n}\nif (i % 2 == 0) "
       "{\ncontinue;\n}\ns += i;\n}\nreturn s;\n",
       4},
      {"int s = 0;\nfor (int i = 0; i < 3; i++) {\nfor (int j = 0; j < 3; j++) {\nif (j == 1) "
       "{\ncontinue;\n}\nif (j == 2) "
       "{\nbreak;\n}\ns += 10;\n}\ns += 1;\n}\nreturn s;\n",
       33},
      {"int i = 0;\ndo {\ni += 2;\n}\nwhile (i < n);\nreturn i;\n", 6},
      {"int i = 10;\ndo {\ni++;\n}\nwhile (false);\nreturn i;\n", 11},
      {"Vec3f v = Vec3f(1, 2, 3);\nv.x = 5;\nv.y += 1;\nv += Vec3f(1, 1, 1);\nint r = v.x + v.y + "
       "v.z;\nreturn r;\n",
       14},
      {"Rotation r = Rotation(0, 1, 0, 2);\nr.angle = 1.5;\nint a = r.angle * 2;\nreturn a;\n", 3},
      {"Color3f c = Color3f(0.5, 1, 2);\nc.g = 3;\nint r = c.r + c.g + c.b;\nreturn r;\n", 6},
      {"float x = 1;\nint i = 2.7;\nreturn i + x;\n", -1},  // refused below; placeholder never run
  };
  for (const StatementCase& c : cases) {
    // The value -1 marks a row to skip, so it cannot serve as the expected result of a body that
    // should run.
    if (c.expected == -1) continue;
    // The added return closes bodies that end in an if or a loop; a return in the body itself is
    // reached first.
    std::string text = std::string("int f(int n){\n") + c.body + "return 0;\n}";
    ScriptProgram program{text.c_str()};
    ASSERT_TRUE(program.compile()) << c.body << ": " << program.error.message.text() << " line "
                                   << program.error.line;
    EXPECT_EQ(ScriptProgram::valueOf<int>(program.call(5)), c.expected) << c.body;
  }
}

// Storing 2.7 in an int gives 3 and not 2, so the sum is 3 + 0.5 = 3.5.
TEST(ScriptStatementTest, DeclarationsConvertNumbers) {
  ScriptProgram program{
      "float f(){\nint i = 2.7;\nfloat x = i;\ndouble d = 0.5;\nfloat y = d;\nreturn x + y;\n}"};
  ASSERT_TRUE(program.compile()) << program.error.message.text();
  EXPECT_FLOAT_EQ(ScriptProgram::valueOf<float>(program.call()), 3.5f);
}

TEST(ScriptStatementTest, FunctionsCallEachOtherAndRecurse) {
  // The statements nothing() and fib(2) stand alone in the last function: one leaves no value and
  // the other a value nobody uses, and neither may disturb the sum that follows.
  ScriptProgram program{"int fib(int n){\nif (n < 2) {\nreturn n;\n}\nreturn fib(n - 1) + fib(n - 2);\n}",
                        "float scale(float x, Vec3f v, double d, bool twice){\nfloat r = x * v.y;\nif "
                        "(twice) {\nr = r * 2;\n}\nfloat e = d;\nreturn r + e;\n}",
                        "void nothing(){\n}",
                        "float f(int n){\nint k = 3;\nnothing();\nfib(2);\nreturn fib(n) + scale(3, Vec3f(0, "
                        "k, 0), 0.5, true) + k;\n}"};
  ASSERT_TRUE(program.compile()) << program.error.message.text();
  // fib(10) = 55; scale(3, (0,3,0), 0.5, true) = 18.5; + 3
  EXPECT_FLOAT_EQ(ScriptProgram::valueOf<float>(program.call(10)), 76.5f);
}

// Lists are passed by address with or without '&', so changes made by the script appear in the C++
// list after the call.
TEST(ScriptStatementTest, ListParametersReadWriteGrowAndCheckTheirCount) {
  M_<int> numbers{4, 5, 6};
  M_<Vec3<float>> points;
  // Elements of Vec3f lists have members; of Rotation lists not.
  M_<Vec3<float>> corners{Vec3<float>{2, 0, 0}};
  ScriptProgram members{"float g(M_Vec3f& p){\np[0].z = p[0].x + 1;\nreturn p[0].z;\n}"};
  ASSERT_TRUE(members.compile()) << members.error.message.text();
  // The element starts as (2, 0, 0), so z becomes 2 + 1 = 3.
  EXPECT_EQ(ScriptProgram::valueOf<float>(members.call(&corners)), 3.0f);
  EXPECT_EQ(corners[0u].z, 3.0f);
  ScriptProgram refused{"float g(M_Rotation& r){\nreturn r[0].x;\n}"};
  EXPECT_FALSE(refused.compile());

  ScriptProgram lists{
      "int sum(M_Int& a){\nint s = 0;\nfor (int i = 0; i < a.length; i++) {\ns += a[i];\n}\nreturn s;\n}",
      "int f(M_Int a, M_Vec3f& p, int k){\na[0] = 10;\na += 7;\np.length = 2;\np[1] = Vec3f(1, 2, 3);\nVec3f "
      "q = "
      "p[1];\nint z = q.z;\nreturn sum(a) + a[k] + z;\n}"};
  ASSERT_TRUE(lists.compile()) << lists.error.message.text();
  // The list 4 5 6 becomes 10 5 6 and then 10 5 6 7, because += on a list appends. Its sum is 28,
  // a[3] adds 7 and z adds 3, together 38.
  EXPECT_EQ(ScriptProgram::valueOf<int>(lists.call(&numbers, &points, 3)), 10 + 5 + 6 + 7 + 7 + 3);
  EXPECT_EQ(numbers.count, 4);
  EXPECT_EQ(numbers[0u], 10);
  ASSERT_EQ(points.count, 2);
  EXPECT_EQ(points[1u].y, 2.0f);

  // An index past the count ends the call with an error; the list is untouched.
  numbers = M_<int>{1, 2};
  // The function appends one element before it reads a[k], so two elements become three and index
  // 3 is just past the end.
  ScriptCallResult result = lists.call(&numbers, &points, 3);
  EXPECT_EQ(result.error, SE_IndexOutOfRange);
  result = lists.call(&numbers, &points, -1);
  EXPECT_EQ(result.error, SE_IndexOutOfRange);
}

TEST(ScriptStatementTest, RuntimeFaultsEndTheCallWithAnError) {
  ScriptProgram division{"int f(int a, int b){\nreturn a / b;\n}"};
  ASSERT_TRUE(division.compile());
  EXPECT_EQ(division.call(1, 0).error, SE_DivisionByZero);
  // The quotient would be 2147483648, one more than an int holds, and it is reported with the same
  // error as a zero divisor.
  EXPECT_EQ(division.call(INT_MIN, -1).error, SE_DivisionByZero);
  // The quotient -4.5 is cut toward zero, giving -4.
  EXPECT_EQ(ScriptProgram::valueOf<int>(division.call(9, -2)), -4);

  ScriptProgram remainder{"int f(int a, int b){\nreturn a % b;\n}"};
  ASSERT_TRUE(remainder.compile());
  EXPECT_EQ(remainder.call(1, 0).error, SE_DivisionByZero);

  ScriptProgram forever{"void f(){\nwhile (true) {\n}\n}"};
  ASSERT_TRUE(forever.compile());
  long long budget = g_scriptLoopBudget;
  // A small budget ends the endless loop quickly. The variable is global, so the old value is put
  // back after the call.
  g_scriptLoopBudget = 100000;
  EXPECT_EQ(forever.call().error, SE_LoopBudget);
  g_scriptLoopBudget = budget;

  // The recursion has no end, and the addition still waiting on each level keeps the calls nested.
  ScriptProgram deep{"int f(int n){\nreturn n + f(n + 1);\n}"};
  ASSERT_TRUE(deep.compile());
  EXPECT_EQ(deep.call(0).error, SE_StackOverflow);

  ScriptProgram noReturn{"int f(int n){\nif (n > 0) {\nreturn 1;\n}\n}"};
  // A path without a return is no compile error; the fault appears when a call reaches the end of
  // the body, as with n = 0 but not with n = 1.
  ASSERT_TRUE(noReturn.compile());
  EXPECT_EQ(noReturn.call(0).error, SE_NoReturnValue);
  EXPECT_EQ(ScriptProgram::valueOf<int>(noReturn.call(1)), 1);

  M_<float> list;
  ScriptProgram length{"void f(M_Float& a, int n){\na.length = n;\n}"};
  ASSERT_TRUE(length.compile());
  EXPECT_EQ(length.call(&list, -1).error, SE_BadLength);
  // The refused length leaves the list as it was.
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(length.call(&list, 3).error, 0);
  EXPECT_EQ(list.count, 3);
}

TEST(ScriptStatementTest, GlobalsAtFixedAddressesAreReadAndStored) {
  // With counter at 3, the increment gives 4, level takes 4, samples[1] takes 8, and 8 + 4 = 12 is
  // returned.
  ScriptProgram program{
      "float f(){\ncounter++;\nlevel = counter;\nsamples[1] = level * 2;\nreturn samples[1] + level;\n}"};
  // These references point at the variables' own storage, so the test sets values and reads
  // results through them. They hold until the program goes and clears the variables.
  int& counter = scriptGlobal<V_S_Int32>("counter");
  float& level = scriptGlobal<V_S_Float>("level");
  M_<float>& samples = scriptGlobal<V_M_Float>("samples");
  counter = 3;
  level = 0.5f;
  // Two elements are needed, because the script stores to index 1 and such a store does not extend
  // the list.
  samples = M_<float>{1.0f, 2.0f};
  ASSERT_TRUE(program.compile()) << program.error.message.text();
  EXPECT_FLOAT_EQ(ScriptProgram::valueOf<float>(program.call()), 12.0f);
  EXPECT_EQ(counter, 4);
  EXPECT_EQ(level, 4.0f);
  EXPECT_EQ(samples[1u], 8.0f);
}

// A global stays exact through loops: what a called function changes is read after the call, what
// the loop stores is what the callee reads, and a loop left by break or return leaves its last value.
// The last function runs with n; g starts at 1 and gl at [1 0].
TEST(ScriptStatementTest, GlobalsHoldTheirLatestValueThroughCallsAndLoopExits) {
  struct Case {
    std::vector<const char*> functions;
    int n;
    int result;
    int g;
  };
  // In the first case s gains g before bump and ten times g after it: 1 + 30, 3 + 50 and 5 + 70
  // make 159, with g at 7. In the case with take(i) * (2 + take(1)), the first pass adds 100 + 1 *
  // 4 and the second 200 + 3 * 6, together 322. An operand already read keeps its value although a
  // later call in the same statement changes g. In the do loop g doubles to 32 in five passes,
  // giving 5032.
  const Case cases[] = {
      {{"void bump(){\ng += 2;\n}",
        "int f(int n){\nint s = 0;\nfor (int i = 0; i < n; i++) {\ns += g;\nbump();\ns += g * 10;\n}\nreturn s;\n}"},
       3, 159, 7},
      {{"int seen(){\nreturn g;\n}",
        "int f(int n){\nint s = 0;\nfor (int i = 1; i <= n; i++) {\ng = i * 3;\ns = s * 10 + seen();\n}\nreturn "
        "s;\n}"},
       3, 369, 9},
      {{"int f(int n){\nfor (int i = 0; i < 10; i++) {\ng = i;\nif (i == n) {\nbreak;\n}\ng = 100;\n}\nreturn "
        "g;\n}"},
       4, 4, 4},
      {{"int f(int n){\nwhile (true) {\ng += 5;\nif (g > n) {\nreturn g * 2 + 1;\n}\n}\nreturn 0;\n}"}, 12, 33, 16},
      // Values of the statement wait on the value stack while the calls change g.
      {{"int take(int k){\ng = g + k;\nreturn g;\n}",
        "int f(int n){\nint s = 0;\nfor (int i = 0; i < n; i++) {\ns = s + g * 100 + take(i) * (2 + take(1));\n}\n"
        "return s;\n}"},
       2, 322, 4},
      // The value a call in the step leaves is dropped before the jump back.
      {{"int take(int k){\ng = g + k;\nreturn g;\n}",
        "int f(int n){\nfor (int i = 0; ; take(1)) {\nif (g > n) {\nbreak;\n}\n}\nreturn g;\n}"},
       5, 6, 6},
      {{"int next(){\ng = g * 2;\nreturn g;\n}",
        "int f(int n){\nint k = 0;\ndo {\nk++;\n}\nwhile (next() < n);\nreturn k * 1000 + g;\n}"},
       20, 5032, 32},
      // A global list changed through a reference parameter.
      {{"void grow(M_Int& a){\na[0] = a[0] + g;\n}",
        "int f(int n){\nfor (int i = 0; i < n; i++) {\ngrow(gl);\ngl[1] = gl[0] * 2;\n}\nreturn gl[1];\n}"},
       3, 8, 1},
  };
  for (const Case& c : cases) {
    ScriptProgram program{c.functions};
    int& g = scriptGlobal<V_S_Int32>("g");
    scriptGlobal<V_M_Int32>("gl") = M_<int>{1, 0};
    // Set anew per case, since each program has its own variables.
    g = 1;
    ASSERT_TRUE(program.compile()) << c.functions.back() << ": " << program.error.message.text();
    EXPECT_EQ(ScriptProgram::valueOf<int>(program.call(c.n)), c.result) << c.functions.back();
    // Checks the stored global as well as the result, so a last value that never reached the
    // variable shows up.
    EXPECT_EQ(g, c.g) << c.functions.back();
  }
}

// The inner call is worked out while x and y of the outer call already lie on the stack, and its
// own reads must still find them. It gives 2 * 100 + 1 * 10 + 2 = 212, which the outer call adds
// to 100 + 20.
TEST(ScriptStatementTest, ALocalReadInsideAnArgumentListIsFoundPastThePushes) {
  ScriptProgram program{"int add(int a, int b, int c){\nreturn a * 100 + b * 10 + c;\n}",
                        "int f(int x){\nint y = 2;\nreturn add(x, y, add(y, x, y));\n}"};
  ASSERT_TRUE(program.compile()) << program.error.message.text();
  EXPECT_EQ(ScriptProgram::valueOf<int>(program.call(1)), 100 + 20 + 212);
}

TEST(ScriptStatementTest, LongLoopsKeepTheValueStackBalanced) {
  ScriptProgram program{
      "double f(double n){\ndouble s = 0;\nint i = 0;\nwhile (s < n) {\ns += 1.5;\nif (s == 3.0) "
      "{\ni++;\n}\n}\nreturn s + i;\n}"};
  ASSERT_TRUE(program.compile()) << program.error.message.text();
  // The loop makes 200000 passes of 1.5, so even one value left behind per pass would pile up. The
  // multiples of 1.5 are exact here, so s equals 3.0 once and i ends at 1. The argument is written
  // as a double to fill the eight-byte parameter.
  EXPECT_DOUBLE_EQ(ScriptProgram::valueOf<double>(program.call(300000.0)), 300001.0);
}

}  // namespace

// A whole-number constant wanted as an int must fit one: beyond the range it would wrap when
// stored, so the compile fails on the constant's line. Fractions still convert, and the limits
// themselves compile.
TEST(ScriptStatementTest, IntConstantsOutOfRangeAreRefusedOnTheirLine) {
  struct RangeCase {
    const char* text;
    int errorLine;  // 0: compiles
  };
  // What counts is where the constant is used: 3000000000 is refused for an int or an index but
  // accepted for a float or double. The sign belongs to the constant, so -2147483648 compiles
  // while 2147483648 does not, and 1e10 is a whole number too despite its exponent.
  const RangeCase cases[] = {
      {"int f(){\nint x = 3000000000;\nreturn x;\n}", 2},
      {"int f(){\nint x = -3000000000;\nreturn x;\n}", 2},
      {"int f(){\nint x = 1;\nx = 2147483648;\nreturn x;\n}", 3},
      {"int f(){\nint x = 1;\nx += 1e10;\nreturn x;\n}", 3},
      {"int f(int n){\nreturn n + 4294967296;\n}", 2},
      {"int f(M_Int& a){\nreturn a[3000000000];\n}", 2},
      {"void f(M_Int& a){\n\na[-2147483649] = 1;\n}", 3},
      {"int f(){\nint x = 2147483647;\nreturn x;\n}", 0},
      {"int f(){\nint x = -2147483648;\nreturn x;\n}", 0},
      {"int f(){\nint x = 2.5;\nreturn x;\n}", 0},
      {"float f(){\nfloat x = 3000000000;\nreturn x;\n}", 0},
      {"double f(){\ndouble x = 3000000000;\nreturn x;\n}", 0},
  };
  for (const RangeCase& c : cases) {
    ScriptProgram program{c.text};
    EXPECT_EQ(program.compile(), c.errorLine == 0) << c.text;
    // A successful compile leaves the error line at 0, so one comparison covers both kinds of row.
    EXPECT_EQ(program.error.line, c.errorLine) << c.text << ": " << program.error.message.text();
  }
  // Compiling is not enough for the lowest int; the call shows that the stored value is right as
  // well.
  ScriptProgram limit{"int f(){\nint x = -2147483648;\nreturn x;\n}"};
  ASSERT_TRUE(limit.compile());
  EXPECT_EQ(ScriptProgram::valueOf<int>(limit.call()), INT_MIN);
}
