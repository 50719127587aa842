/*
 * Checks the readers that take a scene text and an int position, produce a value and leave the
 * position where the next reader starts. Table tests begin at position 0 and compare both the
 * value and the end position. readCatching turns a thrown String pointer or int into a Thrown
 * value, so failures fit into the same tables. Comment directives report through two globals,
 * which the tests set before reading and reset afterwards.
 */
#include "core/scene_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

namespace {

// What a reader does with a text: the value, where the position ends, or
// what it throws.
enum class Thrown { nothing, text, zero };

// An exception of any other type passes through and fails the test in gtest.
template <class Read>
Thrown readCatching(Read read) {
  try {
    read();
  } catch (String*) {
    return Thrown::text;
  } catch (int value) {
    EXPECT_EQ(value, 0);
    return Thrown::zero;
  }
  return Thrown::nothing;
}

struct FloatCase {
  const char* text;
  float value;
  int end;
};

// Conversion stops at the first unfit character, but the position runs on to the end of the word:
// "12abc" gives 12 and ends at 5. A comma ends the word, so "3,4" stops at 1. An exponent mark
// without digits is swallowed without effect.
TEST(SceneNumbers, ReadSceneFloatConvertsAndSwallowsTheWord) {
  const std::vector<FloatCase> cases = {
      {"0.25", 0.25f, 4},
      {".5", 0.5f, 2},
      {"-.5", -0.5f, 3},
      {"5.", 5, 2},
      {".", 0, 1},
      {"12abc", 12, 5},
      {"3,4", 3, 1},
      {"+2", 2, 2},
      {"1e3", 1000, 3},
      {"1.5e3", 1500, 5},
      {"1.E3", 1000, 4},
      {"2.5E-3", 0.0025f, 6},
      {"  # note\n 7", 7, 11},
      {"1e", 1, 2},
      {"-12.125xyz", -12.125f, 10},
  };
  for (const FloatCase& c : cases) {
    String text(c.text);
    int pos = 0;
    EXPECT_FLOAT_EQ(readSceneFloat(text, pos), c.value) << c.text;
    EXPECT_EQ(pos, c.end) << c.text;
  }
}

TEST(SceneNumbers, SignOfZeroAndSingleRounding) {
  // Minus zero compares equal to zero, so the sign has to be read through signbit. In "- 5" the
  // blank ends the number before the 5.
  EXPECT_TRUE(std::signbit(textToFloat("-")));
  EXPECT_TRUE(std::signbit(textToFloat("- 5")));
  // Compared exactly, since EXPECT_FLOAT_EQ would also accept a neighbouring float.
  EXPECT_EQ(textToFloat("0.3"), 0.3f);
  EXPECT_EQ(textToFloat("abc"), 0.0f);
  String empty("");
  int pos = 0;
  EXPECT_EQ(readSceneFloat(empty, pos), 0.0f);
  EXPECT_EQ(pos, 0);
}

TEST(SceneNumbers, DoublesKeepDoublePrecision) {
  EXPECT_EQ(textToDouble("0.1"), 0.1);
  EXPECT_EQ(textToDouble("+1234567.125"), 1234567.125);
  EXPECT_EQ(textToDouble("-2.5e-3"), -2.5e-3);
  EXPECT_EQ(textToDouble("7."), 7.0);
  EXPECT_EQ(textToDouble("x"), 0.0);
  // Floats near this value lie 8 apart, so a detour through float would already spoil the digits
  // before the point. Two blanks and 16 characters end at 18.
  String text("  123456789.123456 next");
  int pos = 0;
  EXPECT_EQ(readSceneDouble(text, pos), 123456789.123456);
  EXPECT_EQ(pos, 18);
}

// Unlike readSceneFloat, this reader leaves trailing letters to its caller: "2abc" ends at 1.
// "1.2.3" is consumed to 5 although its value is 1.2, while ".5.1" stops at 2.
TEST(SceneNumbers, ScriptFloatConsumesOnlyTheLiteral) {
  const std::vector<FloatCase> cases = {
      {"1e3)", 1000, 3},   {"1.2.3", 1.2f, 5}, {".5.1", 0.5f, 2},
      {"1e-5;", 1e-5f, 4}, {"2abc", 2, 1},     {"+4;", 4, 2},
  };
  for (const FloatCase& c : cases) {
    String text(c.text);
    int pos = 0;
    EXPECT_FLOAT_EQ(readScriptFloat(text, pos), c.value) << c.text;
    EXPECT_EQ(pos, c.end) << c.text;
  }
}

// Where thrown is not nothing, value and end are not compared.
struct IntCase {
  const char* text;
  int value;
  int end;
  Thrown thrown;
};

// Hex keeps the low 32 bits, so 0x1FFFFFFFF gives -1, whereas decimals clamp to INT_MAX or
// INT_MIN. Hex digits need a character behind them: "0x10" at the end of the text throws. After a
// sign the 0x form is not recognised, so "-0x10" gives 0 and ends at 5.
TEST(SceneNumbers, ReadSceneInt32) {
  const std::vector<IntCase> cases = {
      {"0x1F ", 31, 4, Thrown::nothing},
      {"0XfF,", 255, 4, Thrown::nothing},
      {"0x]", 0, 2, Thrown::nothing},
      {"0x1FFFFFFFF]", -1, 11, Thrown::nothing},
      {"0x10", 0, 0, Thrown::text},
      {"99999999999", INT_MAX, 11, Thrown::nothing},
      {"-99999999999", INT_MIN, 12, Thrown::nothing},
      {"-12", -12, 3, Thrown::nothing},
      {"+12", 12, 3, Thrown::nothing},
      {"007", 7, 3, Thrown::nothing},
      {"12.7", 12, 4, Thrown::nothing},
      {"-0x10", 0, 5, Thrown::nothing},
      {" ", 0, 0, Thrown::nothing},
      {"", 0, 0, Thrown::text},
  };
  for (const IntCase& c : cases) {
    String text(c.text);
    int pos = 0;
    int value = 0;
    EXPECT_EQ(readCatching([&] { value = readSceneInt32(text, pos); }), c.thrown) << c.text;
    if (c.thrown != Thrown::nothing) continue;
    EXPECT_EQ(value, c.value) << c.text;
    EXPECT_EQ(pos, c.end) << c.text;
  }
}

// A point ends the word here, so "12.5" stops at 2, where readSceneInt32 takes "12.7" to 4.
// Letters and underscores are still swallowed.
TEST(SceneNumbers, ReadScriptIntStopsAtThePoint) {
  const std::vector<IntCase> cases = {
      {"12.5", 12, 2, Thrown::nothing}, {"12abc_d+", 12, 7, Thrown::nothing},
      {"-3)", -3, 2, Thrown::nothing},  {"0x1f;", 31, 4, Thrown::nothing},
      {"+8;", 8, 2, Thrown::nothing},   {"", 0, 0, Thrown::text},
  };
  for (const IntCase& c : cases) {
    String text(c.text);
    int pos = 0;
    int value = 0;
    EXPECT_EQ(readCatching([&] { value = readScriptInt(text, pos); }), c.thrown) << c.text;
    if (c.thrown != Thrown::nothing) continue;
    EXPECT_EQ(value, c.value) << c.text;
    EXPECT_EQ(pos, c.end) << c.text;
  }
}

// The whole word must match in capitals. A refusal throws the int 0, even for an empty text, where
// the integer readers throw a String pointer.
TEST(SceneWords, BooleansAndKeywords) {
  struct Case {
    const char* text;
    bool value;
    Thrown thrown;
  };
  const std::vector<Case> cases = {
      {"TRUE]", true, Thrown::nothing}, {" FALSE", false, Thrown::nothing}, {"TRUE#c", true, Thrown::nothing},
      {"TRUEX", false, Thrown::zero},   {"True", false, Thrown::zero},      {"", false, Thrown::zero},
  };
  for (const Case& c : cases) {
    String text(c.text);
    int pos = 0;
    bool value = false;
    EXPECT_EQ(readCatching([&] { value = readSceneBool(text, pos); }), c.thrown) << c.text;
    if (c.thrown == Thrown::nothing) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
  String text("ROUTE{");
  int pos = 0;
  // The refused prefix must leave pos at 0, or the next call could not match the word.
  EXPECT_FALSE(acceptKeyword(text, pos, "ROUT"));
  EXPECT_TRUE(acceptKeyword(text, pos, "ROUTE"));
  EXPECT_EQ(pos, 5);
}

// A backslash disappears before a quote or another backslash but stays before the b of a\b. An
// escaped quote does not close the string, so such a text throws as unclosed.
TEST(SceneWords, QuotedStrings) {
  struct Case {
    const char* text;
    const char* value;
    int end;
    Thrown thrown;
  };
  const std::vector<Case> cases = {
      {" \"a\\b\" x", "a\\b", 6, Thrown::nothing},
      {"\"two\nlines\"", "two\nlines", 11, Thrown::nothing},
      {"\"say \\\"hi\\\"\"", "say \"hi\"", 12, Thrown::nothing},
      {"\"c:\\\\dir\"", "c:\\dir", 9, Thrown::nothing},
      {"\"\"", "", 2, Thrown::nothing},
      {"\"open", "", 0, Thrown::text},
      {"\"open\\\"", "", 0, Thrown::text},
      {"a\"", "", 0, Thrown::text},
  };
  for (const Case& c : cases) {
    String text(c.text);
    int pos = 0;
    String value;
    EXPECT_EQ(readCatching([&] { readSceneString(text, pos, value); }), c.thrown) << c.text;
    if (c.thrown != Thrown::nothing) continue;
    EXPECT_TRUE(value == c.value) << c.text;
    EXPECT_EQ(pos, c.end) << c.text;
  }
}

// Three blanks leave the position on the last of them, 2, while a comment without a line end runs
// to the length of the text, 12.
TEST(SceneWords, SeparatorsNeverPassTheLastCharacter) {
  struct Case {
    const char* text;
    int end;
  };
  const std::vector<Case> cases = {
      {" ,\t x", 4},        {"   ", 2}, {"# c\r\n y", 6}, {"#c\tstill comment\nz", 17},
      {"# to the end", 12}, {"", 0},
  };
  for (const Case& c : cases) {
    String text(c.text);
    int pos = 0;
    skipSceneWhitespace(text, pos);
    EXPECT_EQ(pos, c.end) << c.text;
  }
  String word("  a.b-c+d_1[");
  int pos = 0;
  EXPECT_TRUE(readNameWord(word, pos) == "a.b-c+d_1");
  EXPECT_EQ(pos, 11);
}

TEST(SceneValues, VectorsAndRotations) {
  String text("1, 2 #c\n 3 0 0 2 1.57 0 0 0 1 0.5 .25");
  int pos = 0;
  Vec3<float> v;
  readSceneVec3(text, pos, v);
  EXPECT_EQ(v, (Vec3<float>{1, 2, 3}));
  Rotation r;
  // The axis is normalised, 0 0 2 becoming 0 0 1; the angle is kept.
  readSceneRotation(text, pos, r);
  EXPECT_EQ(r, (Rotation{0, 0, 1, 1.57f}));
  // A zero axis has no direction to normalise and comes back unchanged.
  readSceneRotation(text, pos, r);
  EXPECT_EQ(r, (Rotation{0, 0, 0, 1}));
  Vec2<float> w;
  readSceneVec2(text, pos, w);
  EXPECT_EQ(w, (Vec2<float>{0.5f, 0.25f}));
  Color3f c;
  // The text is used up after .25, so the components read as 0.
  readSceneVec3(text, pos, c);
  EXPECT_EQ(c, (Color3f{0, 0, 0}));
}

// The directive counts directly after the # or after one blank, and as a whole word. Reading stops
// at the first text outside a comment line, so a directive behind T has no effect. A comment line
// that lacks its line end throws.
TEST(SceneComments, DirectivesInCommentLines) {
  struct Case {
    const char* text;
    bool collapse;
    Thrown thrown;
  };
  const std::vector<Case> cases = {
      {"#collapse\nTransform { }", true, Thrown::nothing},
      {"# collapse\nTransform { }", true, Thrown::nothing},
      {"#  collapse\nTransform { }", false, Thrown::nothing},
      {"#bColor 0 0 0 collapse\nT", true, Thrown::nothing},
      {"#collapsed\nT", false, Thrown::nothing},
      {"#other\n\n\r\n#collapse\n  T", true, Thrown::nothing},
      {"T #collapse\n", false, Thrown::nothing},
      {"  #", false, Thrown::text},
      {"#bColor 1 1 1", false, Thrown::text},
      {"#bColor 1 1 1\n", false, Thrown::nothing},
  };
  for (const Case& c : cases) {
    String text(c.text);
    int pos = 0;
    // Without this reset a true from one row would carry over into the next.
    g_collapseNextNode = false;
    EXPECT_EQ(readCatching([&] { skipHashCommentLines(text, pos); }), c.thrown) << c.text;
    if (c.thrown != Thrown::nothing) continue;
    EXPECT_EQ(g_collapseNextNode, c.collapse) << c.text;
    EXPECT_TRUE(pos == text.length() || text.text()[pos] == 'T') << c.text;
  }
  g_collapseNextNode = false;
}

TEST(SceneComments, BackgroundColourDirective) {
  g_commentBackgroundColor = Color3f{1, 1, 1};
  String plain("#bColorX 0 0 0\nT");
  int pos = 0;
  skipHashCommentLines(plain, pos);
  EXPECT_EQ(g_commentBackgroundColor, (Color3f{1, 1, 1}));
  String directive("#bColor 0.2 0.4 0.6\nT");
  pos = 0;
  skipHashCommentLines(directive, pos);
  EXPECT_EQ(g_commentBackgroundColor, (Color3f{0.2f, 0.4f, 0.6f}));
  EXPECT_EQ(directive.text()[pos], 'T');
  g_commentBackgroundColor = Color3f{1, 1, 1};
}

// Of two equal names the later index is returned, 3 for "value". The set_ and _changed forms also
// find the bare name, but "set_fraction" gives 2, the entry spelled that way, and not 0.
TEST(SceneNames, FindEventAcceptsSetAndChangedForms) {
  std::vector<String> names = {String("fraction"), String("value"), String("set_fraction"), String("value")};
  auto nameAt = [&](int i) -> const String& { return names[size_t(i)]; };
  auto find = [&](const char* name) { return findEventIndex(int(names.size()), nameAt, String(name)); };
  EXPECT_EQ(find("set_fraction"), 2);
  EXPECT_EQ(find("value"), 3);
  EXPECT_EQ(find("value_changed"), 3);
  EXPECT_EQ(find("set_value"), 3);
  EXPECT_EQ(find("fraction_changed"), 0);
  EXPECT_EQ(find("set_"), -1);
  EXPECT_EQ(find("_changed"), -1);
  EXPECT_EQ(find("Fraction"), -1);
}

TEST(SceneNames, DefNameCharacters) {
  for (unsigned char c : {'a', '0', '/', '_', '-', '+', '!', '~', 'Z'}) EXPECT_TRUE(isDefNameChar(c)) << c;
  for (unsigned char c : {'.', '#', ' ', '[', ']', '{', '}', '"', '\'', ',', '\\', '\n'})
    EXPECT_FALSE(isDefNameChar(c)) << c;
  EXPECT_FALSE(isDefNameChar(0x7F));
  EXPECT_FALSE(isDefNameChar(0xE9));
}

}  // namespace
