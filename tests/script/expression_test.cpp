// Expressions compiled to machine code and run: each case's result is read
// off the value stack, which holds exactly the returned value afterwards.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/program_state.h"
#include "script_fixture.h"

namespace {

// One row of the table: script source for a single expression, and the int it must return once it
// has been pasted into a function body and run.
struct IntCase {
  const char* expression;
  int expected;
};

// Each row becomes a program of its own with one function, int f(). Equal precedence groups from
// the left, so 10 - 4 - 3 is 3 and not 9, and 2 - 3 * 4 / 2 is 2 - 6. Division truncates towards
// zero, so -7 / 2 is -3 and its remainder is -1.
TEST(ScriptExpressionTest, IntExpressionsFollowPrecedenceAndIntArithmetic) {
  // Int arithmetic wraps at 32 bits: 2147483647 + 1 comes out as INT_MIN, and 65536 * 65536 is
  // 2^32, whose low 32 bits are 0. These results are given as constants because the same signed
  // overflow is undefined in C++.
  const IntCase cases[] = {
      {"1 + 2 * 3", 7},     {"(1 + 2) * 3", 9}, {"10 - 4 - 3", 3}, {"7 / 2", 3},
      {"-7 / 2", -3},       {"-7 % 2", -1},     {"7 % 3", 1},      {"2 - 3 * 4 / 2", -4},
      {"12 / 2 * 3", 18},   {"1 + 7 % 3", 2},   {"-(2 + 3)", -5},  {"2147483647 + 1", INT_MIN},
      {"65536 * 65536", 0}, {"3 - (-2)", 5},
  };
  for (const IntCase& c : cases) {
    std::string text = std::string("int f(){\nreturn ") + c.expression + ";\n}";
    ScriptProgram program{text.c_str()};
    // A row that fails to compile ends the test, since there would be no code to call; a wrong
    // value below only marks its row and the loop goes on.
    ASSERT_TRUE(program.compile()) << c.expression << ": " << program.error.message.text();
    EXPECT_EQ(ScriptProgram::valueOf<int>(program.call()), c.expected) << c.expression;
  }
}

// A literal power-of-two divisor takes a path of its own: its remainders keep the dividend's sign as
// every other divisor's do, negative and extreme dividends included.
TEST(ScriptExpressionTest, RemaindersByLiteralsKeepTheDividendsSign) {
  // 3 is the one divisor here that is not a power of two, 1 must give 0 for every dividend, and 1
  // << 30 is the largest power of two an int can hold.
  const int divisors[] = {1, 2, 3, 64, 1 << 30};
  // The values sit on both sides of a multiple of 64 and at the ends of the int range. For -63 %
  // 64 the answer is -63, while a bare mask with 63 would give 1; -64 % 64 is 0 and 70 % 64 is 6.
  const int dividends[] = {INT_MIN, INT_MIN + 1, -129, -64, -63, -1, 0, 1, 63, 64, 70, INT_MAX};
  for (const int divisor : divisors) {
    // The divisor is written into the source as a literal, while the dividend stays a parameter,
    // so one compiled program per divisor serves all the dividends.
    const std::string text = "int f(int a){\nreturn a % " + std::to_string(divisor) + ";\n}";
    ScriptProgram program{text.c_str()};
    ASSERT_TRUE(program.compile()) << text << ": " << program.error.message.text();
    // The C++ remainder is a valid reference for every pair: no divisor is 0 or -1, so even
    // INT_MIN % divisor is defined.
    for (const int a : dividends)
      EXPECT_EQ(ScriptProgram::valueOf<int>(program.call(a)), a % divisor) << a << " % " << divisor;
  }
}

struct FloatCase {
  const char* expression;
  float expected;
};

// An int that meets a float is widened first, so 7 / 2.0 is 3.5 and not 3. The same holds for an
// int passed to a function, as in sqrt(16), and for a plain int that is returned, as in "3".
TEST(ScriptExpressionTest, FloatExpressionsWidenIntsAndRoundAsFloats) {
  const FloatCase cases[] = {
      {"1.5 + 2", 3.5f},     {"1 + 0.25", 1.25f}, {"7 / 2.0", 3.5f},  {"-2.5", -2.5f},
      {"- 2.5", -2.5f},      {"1.5e2", 150.0f},   {"2.5E-1", 0.25f},  {"3", 3.0f},
      {"1.0 + 2 * 3", 7.0f}, {"sqrt(16)", 4.0f},  {"fabs(-3)", 3.0f}, {"pow(2.0, 3.0)", 8.0f},
      {"floor(2.7)", 2.0f},  {"ceil(2.2)", 3.0f}, {"sin(0)", 0.0f},   {"cos(0)", 1.0f},
      {"PI", 3.14159265f},
  };
  for (const FloatCase& c : cases) {
    std::string text = std::string("float f(){\nreturn ") + c.expression + ";\n}";
    ScriptProgram program{text.c_str()};
    ASSERT_TRUE(program.compile()) << c.expression << ": " << program.error.message.text();
    // The comparison allows a few units in the last place, which leaves room for rounding in pow,
    // sin and cos.
    EXPECT_FLOAT_EQ(ScriptProgram::valueOf<float>(program.call()), c.expected) << c.expression;
  }
}

struct DoubleCase {
  const char* expression;
  double expected;
};

// 0.1 and PI show whether a constant keeps its full double precision. Had 0.1 gone through a float
// it would come back as about 0.1000000015, far outside what EXPECT_DOUBLE_EQ accepts.
TEST(ScriptExpressionTest, DoubleExpressionsTakeConstantsFromThePool) {
  const DoubleCase cases[] = {
      {"0.1", 0.1}, {"1 + 0.5", 1.5}, {"PI", 3.141592653589793}, {"2 * 3", 6.0}, {"1.5e1 / 4", 3.75},
  };
  for (const DoubleCase& c : cases) {
    std::string text = std::string("double f(){\nreturn ") + c.expression + ";\n}";
    ScriptProgram program{text.c_str()};
    ASSERT_TRUE(program.compile()) << c.expression << ": " << program.error.message.text();
    EXPECT_DOUBLE_EQ(ScriptProgram::valueOf<double>(program.call()), c.expected) << c.expression;
  }
}

// The clock is set after compiling, so the result is right only if the code reads g_frameTime when
// it runs: 12.25 * 2 is 24.5.
TEST(ScriptExpressionTest, GetTimeReadsTheFramesClock) {
  ScriptProgram program{"double f(){\nreturn getTime() * 2;\n}"};
  ASSERT_TRUE(program.compile()) << program.error.message.text();
  const double saved = g_frameTime;
  g_frameTime = 12.25;
  EXPECT_DOUBLE_EQ(ScriptProgram::valueOf<double>(program.call()), 24.5);
  // The clock is a global shared with other tests, so its old value goes back. The check above is
  // an EXPECT, which does not return early and so cannot skip this line.
  g_frameTime = saved;
}

struct BoolCase {
  const char* expression;
  bool expected;
};

// Arithmetic binds tighter than comparison, so 1 + 1 < 1 * 3 compares 2 with 3. Bools can be
// ordered too, with false below true.
TEST(ScriptExpressionTest, ComparisonsAndConditionsGiveBools) {
  const BoolCase cases[] = {
      {"1 < 2", true},
      {"2 <= 1", false},
      {"1.5 > 1", true},
      {"2 >= 2", true},
      {"1 == 1", true},
      {"1 != 1", false},
      {"1 + 1 < 1 * 3", true},
      {"true && false", false},
      {"true || false", true},
      {"!false", true},
      {"false < true", true},
      {"true >= false", true},
      {"(1 < 2) && (3 < 2) || true", true},
      {"1 < 2 && 3 < 2", false},
      {"true == true", true},
  };
  for (const BoolCase& c : cases) {
    std::string text = std::string("bool f(){\nreturn ") + c.expression + ";\n}";
    ScriptProgram program{text.c_str()};
    ASSERT_TRUE(program.compile()) << c.expression << ": " << program.error.message.text();
    ScriptCallResult result = program.call();
    // A bool comes back as a value of size 4, not 1. Checking that first also keeps the index on
    // the next line in range.
    ASSERT_EQ(result.value.size(), 4u) << c.expression;
    EXPECT_EQ(result.value[0] != 0, c.expected) << c.expression;
  }
}

// A NaN is neither less than, equal to nor greater than any number. On x64, ucomiss reports such a
// pair by setting the zero, parity and carry flags together, so code that looked at the zero flag
// alone would take NaN as equal.
TEST(ScriptExpressionTest, UnorderedComparisonsAreFalseExceptNotEqual) {
  ScriptProgram program{
      "bool f(float a, float b, int which){\n"
      "if (which == 0) {\nreturn a < b;\n}\n"
      "if (which == 1) {\nreturn a <= b;\n}\n"
      "if (which == 2) {\nreturn a > b;\n}\n"
      "if (which == 3) {\nreturn a >= b;\n}\n"
      "if (which == 4) {\nreturn a == b;\n}\n"
      "return a != b;\n}"};
  ASSERT_TRUE(program.compile()) << program.error.message.text();
  float nan = std::numeric_limits<float>::quiet_NaN();
  // Values 0 to 4 each pick one comparison; 5 passes every if and reaches the final a != b, the
  // only one that must be true.
  for (int which = 0; which < 6; ++which) {
    ScriptCallResult result = program.call(nan, 1.0f, which);
    ASSERT_EQ(result.value.size(), 4u);
    EXPECT_EQ(result.value[0] != 0, which == 5) << which;
  }
}

TEST(ScriptExpressionTest, FloatToIntRoundsToNearestEven) {
  ScriptProgram program{"int f(float x){\nint i = x;\nreturn i;\n}"};
  ASSERT_TRUE(program.compile()) << program.error.message.text();
  const float inputs[] = {2.5f, 3.5f, -2.5f, 2.7f, -0.4f};
  const int expected[] = {2, 4, -2, 3, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ScriptProgram::valueOf<int>(program.call(inputs[i])), expected[i]);
}

TEST(ScriptExpressionTest, ConstructorsLieInMemoryOrder) {
  ScriptProgram program{"Vec3f f(){\nreturn Vec3f(1.0, 2, 3.5);\n}"};
  ASSERT_TRUE(program.compile()) << program.error.message.text();
  // Three floats without padding, read straight from the bytes of the returned value. The order of
  // the fields is therefore what is tested: a value laid out backwards would read as 3.5, 2, 1.
  struct V {
    float x, y, z;
  };
  V v = ScriptProgram::valueOf<V>(program.call());
  EXPECT_EQ(v.x, 1.0f);
  EXPECT_EQ(v.y, 2.0f);
  EXPECT_EQ(v.z, 3.5f);

  // The int literals and the double PI must all end up as floats, since the value is read back
  // below as four of them.
  ScriptProgram rotation{"Rotation f(){\nreturn Rotation(0, 1, 0, PI);\n}"};
  ASSERT_TRUE(rotation.compile());
  struct R {
    float x, y, z, a;
  };
  R r = ScriptProgram::valueOf<R>(rotation.call());
  EXPECT_EQ(r.y, 1.0f);
  EXPECT_FLOAT_EQ(r.a, 3.14159265f);
}

TEST(ScriptExpressionTest, VectorArithmeticWorksPerComponent) {
  struct V {
    float x, y, z;
  };
  // Worked through, (1, 2, 3) + (4, 5, 6) is (5, 7, 9), and taking 1 from each component leaves
  // (4, 6, 8).
  ScriptProgram sum{
      "Vec3f f(){\nVec3f a = Vec3f(1, 2, 3);\nVec3f b = Vec3f(4, 5, 6);\nreturn a + b - Vec3f(1, 1, 1);\n}"};
  ASSERT_TRUE(sum.compile()) << sum.error.message.text();
  V v = ScriptProgram::valueOf<V>(sum.call());
  EXPECT_EQ(v.x, 4.0f);
  EXPECT_EQ(v.y, 6.0f);
  EXPECT_EQ(v.z, 8.0f);

  ScriptProgram divided{"Vec3f f(){\nVec3f a = Vec3f(2, 4, 6);\nreturn a / 2;\n}"};
  ASSERT_TRUE(divided.compile()) << divided.error.message.text();
  v = ScriptProgram::valueOf<V>(divided.call());
  EXPECT_EQ(v.x, 1.0f);
  EXPECT_EQ(v.z, 3.0f);

  ScriptProgram negated{"Vec3f f(){\nVec3f a = Vec3f(2, -4, 6);\nreturn -a;\n}"};
  ASSERT_TRUE(negated.compile());
  v = ScriptProgram::valueOf<V>(negated.call());
  EXPECT_EQ(v.x, -2.0f);
  EXPECT_EQ(v.y, 4.0f);

  // A quarter turn about z carries the x axis onto the y axis. PI / 2 is not exact as a float, so
  // x comes out close to 0 and is compared with a tolerance.
  ScriptProgram rotated{"Vec3f f(){\nRotation r = Rotation(0, 0, 1, PI / 2);\nreturn r * Vec3f(1, 0, 0);\n}"};
  ASSERT_TRUE(rotated.compile()) << rotated.error.message.text();
  v = ScriptProgram::valueOf<V>(rotated.call());
  EXPECT_NEAR(v.x, 0.0f, 1e-6);
  EXPECT_NEAR(v.y, 1.0f, 1e-6);

  // Used as a value, normalize() must leave its operand alone. (3, 0, 4) has length 5, so n.x is
  // 0.6 while a.z is still 4; had a itself changed, the sum would be 0.6 + 0.8.
  ScriptProgram member{
      "float f(){\nVec3f a = Vec3f(3, 0, 4);\nVec3f n = a.normalize();\nreturn n.x + a.z;\n}"};
  ASSERT_TRUE(member.compile()) << member.error.message.text();
  EXPECT_FLOAT_EQ(ScriptProgram::valueOf<float>(member.call()), 0.6f + 4.0f);
}

// While the inner i + d is computed, the outer i and x wait below it on the value stack. Widening
// the inner int from 4 to 8 bytes must not reach into them. The sums run 2 + 0.25 = 2.25, then
// 2.75, then 4.75, and a damaged waiting value would change the total.
TEST(ScriptExpressionTest, AMixedPairLeavesTheValueBelowItUntouched) {
  ScriptProgram program{"double f(int i, float x, double d){\nreturn i + (x + (i + d));\n}"};
  ASSERT_TRUE(program.compile()) << program.error.message.text();
  EXPECT_DOUBLE_EQ(ScriptProgram::valueOf<double>(program.call(2, 0.5f, 0.25)), 4.75);
}

}  // namespace

namespace {

// Every number operation for every pair of operand types, with operands from
// parameters, locals and literals, against the same arithmetic in C++.
TEST(ScriptExpressionTest, NumberOperationsMatchCppForEveryTypePair) {
  // The order is the widening order, so the larger of two indices is the type of a mixed
  // operation, and l, r and t below index this array.
  const char* types[] = {"int", "float", "double"};
  const char ops[] = {'+', '-', '*', '/'};
  // 7 / 2 tells int division, 3, from the others, 3.5, and every result is exact in a float as
  // well as in a double.
  const double a = 7, b = 2;
  for (int l = 0; l < 3; ++l)
    for (int r = 0; r < 3; ++r)
      for (char op : ops) {
        int result = std::max(l, r);
        // The reference for form 0. Its operands arrive as doubles and are cast back to the result
        // type before the operation, so that an int pair divides as ints.
        auto compute = [&](double x, double y) -> double {
          if (result == 0) {
            int xi = int(x), yi = int(y);
            return op == '+' ? xi + yi : op == '-' ? xi - yi : op == '*' ? xi * yi : xi / yi;
          }
          if (result == 1) {
            float xf = float(x), yf = float(y);
            return op == '+' ? xf + yf : op == '-' ? xf - yf : op == '*' ? xf * yf : xf / yf;
          }
          return op == '+' ? x + y : op == '-' ? x - y : op == '*' ? x * y : x / y;
        };
        for (int form = 0; form < 3; ++form) {
          // form 0: parameter op parameter; 1: local op literal; 2: (literal op local) op 1
          std::string body;
          if (form == 0) body = std::string("return a ") + op + " b;";
          if (form == 1) body = std::string(types[l]) + " x = a;\nreturn x " + op + " 2;";
          // Multiplying by 1 keeps the value but makes the bracketed result the left operand of a
          // further operation, so it has to be left in the right type and place.
          if (form == 2) body = std::string(types[r]) + " y = b;\nreturn (7 " + op + " y) * 1;";
          // The body's result type is the function's return type.
          const char* returnType = types[form == 0 ? result : form == 1 ? l : r];
          std::string text =
              std::string(returnType) + " f(" + types[l] + " a, " + types[r] + " b){\n" + body + "\n}";
          ScriptProgram program{text.c_str()};
          ASSERT_TRUE(program.compile()) << text << ": " << program.error.message.text();
          // The parameter types are known only while the loop runs, so the arguments are packed as
          // raw bytes instead of going through the typed program.call.
          std::vector<unsigned char> args;
          auto put = [&](int type, double v) {
            unsigned char bytes[8];
            int n = type == 2 ? 8 : 4;
            if (type == 0) {
              int i = int(v);
              std::memcpy(bytes, &i, 4);
            } else if (type == 1) {
              float f = float(v);
              std::memcpy(bytes, &f, 4);
            } else {
              std::memcpy(bytes, &v, 8);
            }
            // Arguments follow one another without alignment gaps: an int and then a double take
            // 12 bytes.
            args.insert(args.end(), bytes, bytes + n);
          };
          put(l, a);
          put(r, b);
          ScriptCallResult out = callScriptFunction(program.last(), args.data(), int(args.size()));
          ASSERT_EQ(out.error, 0) << text;
          // Forms 1 and 2 replace the 0 below, because their literal operand makes the result type
          // differ from the one compute uses.
          double expected = form == 0 ? compute(a, b) : 0;
          if (form == 1) {
            // The literal 2 takes on the local's type here: with an int local 7 / 2 is 3, with a
            // float or double it is 3.5.
            int t = l;
            double x = t == 0 ? double(int(a)) : a;
            expected = t == 0   ? double(op == '+'   ? int(x) + 2
                                         : op == '-' ? int(x) - 2
                                         : op == '*' ? int(x) * 2
                                                     : int(x) / 2)
                       : t == 1 ? double(op == '+'   ? float(x) + 2.0f
                                         : op == '-' ? float(x) - 2.0f
                                         : op == '*' ? float(x) * 2.0f
                                                     : float(x) / 2.0f)
                                : (op == '+'   ? x + 2
                                   : op == '-' ? x - 2
                                   : op == '*' ? x * 2
                                               : x / 2);
          }
          if (form == 2) {
            // The same with the literal on the left, so only the right operand's type matters; the
            // final * 1 of the script needs no counterpart.
            int t = r;
            expected = t == 0   ? double(op == '+'   ? 7 + 2
                                         : op == '-' ? 7 - 2
                                         : op == '*' ? 7 * 2
                                                     : 7 / 2)
                       : t == 1 ? double(op == '+'   ? 7.0f + 2.0f
                                         : op == '-' ? 7.0f - 2.0f
                                         : op == '*' ? 7.0f * 2.0f
                                                     : 7.0f / 2.0f)
                                : (op == '+'   ? 7.0 + 2
                                   : op == '-' ? 7.0 - 2
                                   : op == '*' ? 7.0 * 2
                                               : 7.0 / 2);
          }
          // The first letters of int, float and double differ, so one character selects how the
          // returned bytes are read.
          const char* rt = returnType;
          double got;
          if (rt[0] == 'i')
            got = double(ScriptProgram::valueOf<int>(out));
          else if (rt[0] == 'f')
            got = double(ScriptProgram::valueOf<float>(out));
          else
            got = ScriptProgram::valueOf<double>(out);
          // Widening a float to double is exact, so a float result off by even one unit in its
          // last place still fails this comparison.
          EXPECT_DOUBLE_EQ(got, expected) << text;
        }
      }
}

}  // namespace
