/*
 * Writes field values and lists as scene text, XML attribute text and C++ source, and compares the
 * results with exact strings. Small templates turn a value into a std::string, while the format
 * itself depends on globals for precision, compact numbers, XML output and list brackets. Tests
 * that change those globals hold a settings object or a scope whose destructor puts them back, so
 * that later tests start from the same state. Lists are also parsed back from their scene text and
 * compared with the originals.
 */
#include "core/value_text.h"

#include <gtest/gtest.h>

#include <string>

#include "core/list_text.h"
#include "core/value_cpp.h"

namespace {

// Number settings for one test, put back afterwards.
struct NumberSettings {
  NumberSettings(int decimals, bool compact) {
    g_numberPrecision = decimals;
    g_compactNumbers = compact;
  }
  // Fixed values are put back, not those found on construction, so nested settings would not
  // return to the outer ones. The XML flag is reset too, although the constructor does not set it.
  ~NumberSettings() {
    g_numberPrecision = 6;
    g_compactNumbers = true;
    g_x3dXmlOutput = false;
  }
};

template <class T>
std::string sceneText(const T& value) {
  String dest;
  // The requires check picks appendSceneText when an overload accepts the value; other types go
  // through appendValueText.
  if constexpr (requires { appendSceneText(dest, value); }) {
    appendSceneText(dest, value);
  } else {
    appendValueText(dest, value);
  }
  return dest.text();
}

template <class T>
std::string cppText(const T& value) {
  String dest;
  appendCppValue(dest, value);
  return dest.text();
}

template <class T>
M_<T> list(std::initializer_list<T> elements) {
  M_<T> result;
  for (const T& element : elements) result.append(element);
  return result;
}

TEST(ValueText, NumbersFollowTheNumberSettings) {
  NumberSettings settings(6, true);
  EXPECT_EQ(sceneText(0.5f), ".5");
  EXPECT_EQ(sceneText(-0.25f), "-.25");
  // Negative zero loses its sign.
  EXPECT_EQ(sceneText(-0.0f), "0");
  EXPECT_EQ(sceneText(2.0f), "2");
  EXPECT_EQ(sceneText(1.25f), "1.25");
  EXPECT_EQ(sceneText(Vec3<float>{0, 0.5f, -1}), "0 .5 -1");
  EXPECT_EQ(sceneText(Vec2<float>{0.5f, 3}), ".5 3");
  EXPECT_EQ(sceneText(Rotation{0, 1, 0, 1.5f}), "0 1 0 1.5");
  EXPECT_EQ(sceneText(123.5), "123.5");
  EXPECT_EQ(sceneText(-7), "-7");
  // The destructor of settings undoes these direct changes too.
  g_numberPrecision = 3;
  EXPECT_EQ(sceneText(0.12345f), ".123");
  // At three decimals 1.0004 rounds to 1.000, and the trailing zeros and the point are dropped.
  EXPECT_EQ(sceneText(1.0004f), "1");
  g_numberPrecision = 2;
  // Digits are rounded, not cut: .126 becomes .13.
  EXPECT_EQ(sceneText(Color3f{0.333f, 1, 0.126f}), ".33 1 .13");
  g_compactNumbers = false;
  g_numberPrecision = 6;
  EXPECT_EQ(sceneText(0.5f), "0.5");
}

TEST(ValueText, ListsOfOneElementHaveNoBrackets) {
  NumberSettings settings(6, true);
  EXPECT_EQ(sceneText(list<float>({})), "[]");
  EXPECT_EQ(sceneText(list<float>({7})), "7");
  EXPECT_EQ(sceneText(list<float>({1, 2})), "[1 2]");
  EXPECT_EQ(sceneText(list<String>({String("a")})), "\"a\"");
  EXPECT_EQ(sceneText(list<String>({String("a"), String("b")})), "[\"a\" \"b\"]");
  EXPECT_EQ(sceneText(list<bool>({true, false})), "[TRUE FALSE]");
  EXPECT_EQ(sceneText(list<Color3f>({{1, 0, 0}, {0, 1, 0}})), "[1 0 0 0 1 0]");
  EXPECT_EQ(sceneText(list<double>({0.5, 2})), "[.5 2]");
  // Word lists carry no quotes, so "a" and "b c" come out looking like three words.
  String words;
  appendWordList(words, list<String>({String("a"), String("b c")}));
  EXPECT_STREQ(words.text(), "[a b c]");
}

TEST(ValueText, StringsEscapeQuoteAndBackslash) {
  EXPECT_EQ(sceneText(String("say \"hi\" c:\\x")), "\"say \\\"hi\\\" c:\\\\x\"");
  EXPECT_EQ(sceneText(String("")), "\"\"");
}

TEST(ValueText, XmlAttributeText) {
  NumberSettings settings(6, true);
  g_x3dXmlOutput = true;
  // Declared after settings, so the scope ends first and the XML flag is reset last.
  XmlAttributeTextScope scope;
  EXPECT_EQ(sceneText(list<bool>({true, false})), "true false");
  EXPECT_EQ(sceneText(list<int>({0, -1})), "0 -1");
  EXPECT_EQ(sceneText(list<float>({})), "");
  // A quote inside a string gets its backslash first and is then written as an entity, so x"y
  // becomes x\&quot;y. The quotes around each string are entities as well.
  EXPECT_EQ(sceneText(list<String>({String("a<b"), String("x\"y")})),
            "&quot;a&lt;b&quot; &quot;x\\&quot;y&quot;");
  // A string body has no surrounding quotes, and its inner quotes get no backslash.
  String body;
  appendStringBody(body, String("Tom & Jerry's <\"show\">"));
  EXPECT_STREQ(body.text(), "Tom &amp; Jerry&apos;s &lt;&quot;show&quot;&gt;");
}

TEST(ValueText, XmlScopeRestoresTheClassicSettings) {
  {
    XmlAttributeTextScope scope;
    EXPECT_EQ(g_listOpen.length(), 0);
  }
  EXPECT_TRUE(g_listOpen == "[");
  EXPECT_TRUE(g_listClose == "]");
  EXPECT_TRUE(g_stringQuote == "\"");
}

TEST(ValueText, ExportDecimalsByNodeType) {
  EXPECT_EQ(exportDecimalsForNodeType("Coordinate", 3), 3);
  EXPECT_EQ(exportDecimalsForNodeType("Normal", 4), 4);
  EXPECT_EQ(exportDecimalsForNodeType("TextureCoordinate", 1), 1);
  // Colours are held to 2 decimals even when 3 are asked for, while a type without a rule of its
  // own, such as Transform, gets 6.
  EXPECT_EQ(exportDecimalsForNodeType("Color", 3), 2);
  EXPECT_EQ(exportDecimalsForNodeType("Transform", 3), 6);
}

// Every list type written as scene text reads back as the same list.
template <class T>
void expectRoundTrip(const M_<T>& original) {
  String text;
  appendSceneText(text, original);
  M_<T> back;
  int pos = 0;
  parseListText(back, text, pos);
  // The parser must use up the whole text; equal lists alone would not show leftover characters.
  EXPECT_EQ(pos, text.length()) << text.text();
  EXPECT_TRUE(back == original) << text.text();
}

TEST(ValueText, ListsRoundTrip) {
  NumberSettings settings(6, true);
  // The three lengths cover the three forms of a list: "[]", a bare element and a bracketed list.
  for (int n : {0, 1, 3}) {
    M_<bool> bools;
    M_<int> ints;
    M_<float> floats;
    M_<double> doubles;
    M_<Color3f> colors;
    M_<Vec2<float>> vec2s;
    M_<Vec3<float>> vec3s;
    M_<Rotation> rotations;
    M_<String> strings;
    for (int i = 0; i < n; ++i) {
      bools.append(i % 2 == 0);
      ints.append(i * 1000 - 7);
      // Quarters and halves are exact in binary and short in decimal, so six decimals lose nothing
      // and the lists can be compared exactly.
      floats.append(0.25f * float(i) - 1);
      doubles.append(0.5 * i + 1000);
      colors.append(Color3f{0.5f, 0, float(i)});
      vec2s.append(Vec2<float>{float(i), -0.75f});
      vec3s.append(Vec3<float>{float(i), 2.5f, -0.125f});
      rotations.append(Rotation{0, 1, 0, 1.5f * float(i)});
      // Only index 1 has quotes and a backslash, so the escapes are read back from the list of
      // three.
      strings.append(String(i == 1 ? "with \"quote\" and \\" : "plain"));
    }
    expectRoundTrip(bools);
    expectRoundTrip(ints);
    expectRoundTrip(floats);
    expectRoundTrip(doubles);
    expectRoundTrip(colors);
    expectRoundTrip(vec2s);
    expectRoundTrip(vec3s);
    expectRoundTrip(rotations);
    expectRoundTrip(strings);
  }
}

TEST(ValueCpp, SingleValues) {
  NumberSettings settings(6, true);
  EXPECT_EQ(cppText(true), "true");
  EXPECT_EQ(cppText(Vec3<float>{1, 0.5f, -2}), "Vec3f(1,.5,-2)");
  EXPECT_EQ(cppText(Vec2<float>{1, 2}), "Vec2f(1,2)");
  EXPECT_EQ(cppText(Color3f{0.8f, 0.8f, 0.8f}), "Color3f(.8,.8,.8)");
  EXPECT_EQ(cppText(Rotation{0, 0, 1, 0.5f}), "Rotation(0,0,1,.5)");
  EXPECT_EQ(cppText(String("a")), "\"a\"");
  EXPECT_EQ(cppText(2.5), "2.5");
  g_compactNumbers = false;
  EXPECT_EQ(cppText(Vec3<float>{1, 0.5f, -2}), "Vec3f(1,0.5,-2)");
}

TEST(ValueCpp, Lists) {
  NumberSettings settings(6, true);
  // Inside a list, bools are written TRUE and FALSE, unlike the lower-case form of a single bool.
  EXPECT_EQ(cppText(list<bool>({true, false})), "M_Bool(TRUE,FALSE)");
  EXPECT_EQ(cppText(list<bool>({})), "M_Bool()");
  EXPECT_EQ(cppText(list<String>({String("a"), String("b")})), "M_String(String(\"a\"),String(\"b\"))");
  EXPECT_EQ(cppText(list<int>({3})), "M_Int(3)");
  EXPECT_EQ(cppText(list<float>({1, 2})), "M_Float(1,2)");
  EXPECT_EQ(cppText(list<double>({0.5})), "M_Double(.5)");
  EXPECT_EQ(cppText(list<Vec2<float>>({{1, 2}})), "M_Vec2f(Vec2f(1,2))");
  EXPECT_EQ(cppText(list<Vec3<float>>({{1, 2, 3}})), "M_Vec3f(Vec3f(1,2,3))");
  EXPECT_EQ(cppText(list<Color3f>({{1, 0, 0}})), "M_Color3f(Color3f(1,0,0))");
  EXPECT_EQ(cppText(list<Rotation>({{0, 0, 1, 0}})), "M_Rotation(Rotation(0,0,1,0))");
  String commas;
  appendCommaList(commas, list<int>({1, -2, 3}));
  commas += ";";
  appendCommaList(commas, list<float>({0.5f, 2}));
  EXPECT_STREQ(commas.text(), "1,-2,3;.5,2");
}

TEST(ValueCpp, StringLiteralsAndIdentifiersAreSafe) {
  // The literal is split because a hex escape takes every hex digit that follows: "\x012" would be
  // one character. In the result the escape has three octal digits, the most C++ reads, so the 2
  // after \001 stays a separate character.
  EXPECT_EQ(cppText(String("a\"b\\c\nd\te\x01"
                           "2")),
            "\"a\\\"b\\\\c\\nd\\te\\0012\"");
  struct Case {
    const char* name;
    const char* identifier;
  };
  // A character not allowed in an identifier becomes an underscore and its hex code, so "-" (0x2d)
  // gives _2d. A leading digit gets an underscore in front, and an empty name becomes a single
  // underscore.
  for (const Case& c : {Case{"Arm", "Arm"}, Case{"_left_2", "_left_2"}, Case{"left-arm", "left_2darm"},
                        Case{"2nd", "_2nd"}, Case{"a.b", "a_2eb"}, Case{"", "_"}}) {
    String dest;
    appendCppIdentifier(dest, String(c.name));
    EXPECT_STREQ(dest.text(), c.identifier) << c.name;
  }
  String hex;
  // The eight digits are padded with zeros to the full sixteen.
  appendHex64(hex, 0x1234abcdULL);
  EXPECT_STREQ(hex.text(), "000000001234abcd");
}

}  // namespace
