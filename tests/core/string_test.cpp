/*
 * Checks the String class: its buffer shared between copies, the spare room it asks for, its
 * editing and search calls, and the text it makes from numbers. Many tests compare exact
 * capacities or buffer addresses, so a change to the growth rule shows up here even when the text
 * stays right. Number output also depends on the globals g_numberPrecision and g_compactNumbers,
 * which the NumberTextTest fixture puts back.
 */
#include "core/string.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/values.h"

namespace {

// Restores the process-wide number settings after each test.
// A String whose buffer has no room left: length n + 512, capacity the same.
String fullString(int n) {
  // The constructor leaves 512 characters of spare room, and appending exactly 512 uses them up,
  // so the next append has to grow.
  String s(std::string(size_t(n), 'a').c_str());
  s += std::string(512, 'b').c_str();
  return s;
}

// TearDown also runs after a failed assertion, so a table that stops halfway cannot pass its
// settings on to the next test.
class NumberTextTest : public ::testing::Test {
 protected:
  void TearDown() override {
    g_numberPrecision = 6;
    g_compactNumbers = true;
  }
};

TEST(StringTest, EmptyTextHasSpareCapacityAndATerminatingZero) {
  String empty("");
  EXPECT_EQ(empty.length(), 0);
  EXPECT_EQ(empty.capacity(), 512u);
  EXPECT_EQ(empty.text()[0], '\0');
  // A default String takes no buffer until it is written.
  String byDefault;
  EXPECT_EQ(byDefault.capacity(), 0u);
  EXPECT_TRUE(byDefault == "");
  EXPECT_EQ(byDefault.text()[0], '\0');
  byDefault.appendChar('x');
  EXPECT_EQ(byDefault.capacity(), 512u);
  EXPECT_TRUE(byDefault == "x");
}

TEST(StringTest, CopiesShareUntilOneSideWrites) {
  String first("abc");
  String second;
  second = first;
  EXPECT_EQ(first.text(), second.text());
  EXPECT_EQ(first.shareCount(), 2u);

  second += "x";
  // Writing to a shared buffer moves the writer to a new one and leaves the other side with a
  // share count of 1.
  EXPECT_EQ(second.capacity(), 3u + 1 + 512);
  EXPECT_TRUE(second == "abcx");
  EXPECT_TRUE(first == "abc");
  EXPECT_EQ(first.shareCount(), 1u);

  String third = first;
  third.appendChar('x');
  // appendChar asks for the old length plus 512 and does not count the new character, while +=
  // above counts it: 515 against 516.
  EXPECT_EQ(third.capacity(), 3u + 512);
  EXPECT_TRUE(third == "abcx");
  EXPECT_TRUE(first == "abc");
  EXPECT_EQ(first.shareCount(), 1u);
}

TEST(StringTest, WritableAccessOnASharedBufferCopiesWithTheSameCapacity) {
  String first("hello");
  String second = first;
  // Index access on a non-const String has to separate the copies before the write, since the
  // reference it hands out cannot tell what is done with it.
  second[0] = 'j';
  EXPECT_EQ(second.capacity(), first.capacity());
  EXPECT_TRUE(second == "jello");
  EXPECT_TRUE(first == "hello");
  EXPECT_EQ(first.shareCount(), 1u);
}

TEST(StringTest, AnUnsharedBufferWithRoomIsReusedInPlace) {
  String s("abc");
  // The address is kept to prove that the later texts, 15 characters at most, fit the first buffer
  // and cause no move.
  const char* where = s.text();
  s = "a longer text";
  s.append(String("!"));
  s.appendChar('?');
  EXPECT_EQ(s.text(), where);
  EXPECT_TRUE(s == "a longer text!?");
}

TEST(StringTest, AssignmentKeepsSelfAndReleasesTheOldBuffer) {
  String s("self");
  s = s;
  EXPECT_TRUE(s == "self");
  EXPECT_EQ(s.shareCount(), 1u);
  String other("other");
  s = other;
  EXPECT_EQ(other.shareCount(), 2u);
  // Releasing gives up one share, so other keeps its buffer, and s can be written again
  // afterwards.
  s.release();
  EXPECT_EQ(other.shareCount(), 1u);
  EXPECT_EQ(s.length(), 0);
  s.appendChar('z');
  EXPECT_TRUE(s == "z");
}

TEST(StringTest, AssignCharAndAssignInt) {
  String first("shared");
  String second = first;
  second.assignChar('q');
  EXPECT_EQ(second.length(), 1);
  EXPECT_EQ(second.capacity(), 513u);
  EXPECT_TRUE(second == "q");
  EXPECT_TRUE(first == "shared");
  second.assignInt(-42);
  EXPECT_TRUE(second == "-42");
  EXPECT_TRUE(String(7) == "7");
}

TEST(StringTest, ReserveAsksForLengthPlusCountPlusSpare) {
  String first("abcd");
  String second = first;
  second.reserve(10);
  EXPECT_EQ(second.capacity(), 4u + 10 + 512);
  EXPECT_EQ(second.shareCount(), 1u);
  String s("ab");
  s.appendInt(5);  // room for 2 + 20 already, so nothing moves
  EXPECT_EQ(s.capacity(), 2u + 512);
  String full = fullString(300);
  ASSERT_EQ(full.capacity(), unsigned(full.length()));
  // An int reserves 20 characters whatever its digits: 812 + 20 + 512 = 1344, although "12" needs
  // two.
  full.appendInt(12);
  EXPECT_EQ(full.capacity(), 812u + 20 + 512);
}

// Source and destination are the same buffer here, so the source length has to be fixed before
// writing and the old buffer must outlive the copying. With copy the buffer is shared, and the
// append must leave that side at "abab".
TEST(StringTest, AppendingAStringToItselfOrItsCopy) {
  String s("ab");
  s.append(s);
  EXPECT_TRUE(s == "abab");
  String copy = s;
  s.append(copy);
  EXPECT_TRUE(s == "abababab");
  EXPECT_TRUE(copy == "abab");
  String big = fullString(0);
  big.append(big);  // needs a new buffer while the old one is still read
  EXPECT_EQ(big.length(), 1024);
  EXPECT_EQ(big.capacity(), 1024u + 512);
  EXPECT_EQ(big.text()[1023], 'b');
}

// With a fixed 512 spare characters, a million characters would take well over a thousand moves;
// growth in proportion to the length keeps them below 40.
TEST(StringTest, LongTextsGrowByHalfTheirLength) {
  String text;
  unsigned copies = 0;
  const char* where = text.text();
  for (int i = 0; i < 100000; ++i) {
    text += "0123456789";
    if (text.text() != where) ++copies;
    where = text.text();
  }
  EXPECT_EQ(text.length(), 1000000);
  EXPECT_LT(copies, 40u);
  String full = fullString(2000);
  full.appendChar('x');
  // Half of 2512 is 1256, more than the usual 512, so the capacity becomes 3768.
  EXPECT_EQ(full.capacity(), 2512u + 2512 / 2);
}

// Past a few megabytes a growing text moves into a block of its own: every way of growing keeps
// each character, the room it reports is room it has, and a copy taken on the way is left alone.
TEST(StringTest, TextsOfManyMegabytesKeepEveryCharacterAsTheyGrow) {
  String text;
  std::string expected;
  String halfway;
  const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (int i = 0; expected.size() < (9u << 20); ++i) {
    // The start is at most 25 and the length at most 31, so a piece ends by 56 of the 62 letters.
    const char* piece = letters.data() + i % 26;
    const unsigned length = unsigned(i % 31 + 1);
    if (i % 3 == 0) {
      for (unsigned k = 0; k < length; ++k) text.appendChar(piece[k]);
    } else {
      text.append(piece, length);
    }
    expected.append(piece, length);
    // Reached after about 4.8 million characters; the copy shares the buffer at that moment, and
    // later growth must not disturb it.
    if (i == 300000) halfway = text;
  }
  text.reserve(3u << 20);
  // This has to stop the test on a mismatch, because the memcmp below reads expected.size() bytes
  // from the text.
  ASSERT_EQ(size_t(text.length()), expected.size());
  EXPECT_GE(text.capacity(), unsigned(expected.size()) + (3u << 20));
  EXPECT_EQ(std::memcmp(text.text(), expected.data(), expected.size()), 0);
  EXPECT_EQ(text.text()[text.length()], 0);
  EXPECT_EQ(std::memcmp(halfway.text(), expected.data(), size_t(halfway.length())), 0);
  // Filled to its last byte of room, the text grows once more and keeps its end.
  while (unsigned(text.length()) < text.capacity()) text.appendChar('z');
  text.appendChar('!');
  EXPECT_EQ(text.text()[text.length() - 2], 'z');
  EXPECT_EQ(text.text()[text.length() - 1], '!');
  EXPECT_EQ(text.text()[text.length()], 0);
}

TEST(StringTest, ConcatenationLeavesBothOperands) {
  String a("foo");
  String b("bar");
  String c = a + b;
  EXPECT_TRUE(c == "foobar");
  EXPECT_EQ(c.capacity(), 6u + 512);
  EXPECT_TRUE(a == "foo");
  EXPECT_TRUE(b == "bar");
}

// The index equal to the length is refused too, so the closing zero cannot be reached this way.
// The thrown pointer is the string itself, const from at and non-const from the index operator.
TEST(StringTest, IndexOutOfRangeThrowsTheString) {
  String s("abc");
  EXPECT_EQ(s.at(2), 'c');
  try {
    s.at(3);
    FAIL();
  } catch (const String* thrown) {
    EXPECT_EQ(thrown, &s);
  }
  try {
    s[3] = 'x';
    FAIL();
  } catch (String* thrown) {
    EXPECT_EQ(thrown, &s);
  }
  EXPECT_TRUE(s == "abc");
}

TEST(StringTest, Comparisons) {
  EXPECT_TRUE(String("") == "");
  EXPECT_FALSE(String("abc") == "ab");
  EXPECT_FALSE(String("ab") == "abc");
  EXPECT_TRUE(String("abc") != "abd");
  EXPECT_TRUE(String("abc").equals(String("abc")));
  EXPECT_FALSE(String("abc").equals(String("abcd")));
}

TEST(StringTest, CaseCopiesKeepTheCapacity) {
  String s("MiXed 9!");
  s.reserve(100);
  String lower = s.toLower();
  EXPECT_TRUE(lower == "mixed 9!");
  EXPECT_EQ(lower.capacity(), s.capacity());
  EXPECT_TRUE(s.toUpper() == "MIXED 9!");
  EXPECT_TRUE(s == "MiXed 9!");
}

// substring takes a start and a count and cuts the count at the end, even INT_MAX, where adding
// the start would overflow an int. slice takes an inclusive end, so 2, 3 gives "cd", and -1 means
// the last character; an end beyond the text throws. For both a start equal to the length gives an
// empty text.
TEST(StringTest, SubstringAndSlice) {
  String s("abcdef");
  EXPECT_TRUE(s.substring(6, 2) == "");
  EXPECT_TRUE(s.substring(2) == "cdef");
  EXPECT_TRUE(s.substring(2, INT_MAX) == "cdef");
  EXPECT_TRUE(s.substring(1, 2) == "bc");
  EXPECT_THROW(s.substring(7, 1), const String*);
  EXPECT_THROW(s.substring(-1, 1), const String*);

  EXPECT_TRUE(s.slice(2, -1) == "cdef");
  EXPECT_TRUE(s.slice(2, 3) == "cd");
  EXPECT_TRUE(s.slice(2, 1) == "");
  EXPECT_TRUE(s.slice(6, -1) == "");
  EXPECT_THROW(s.slice(4, 7), const String*);
  EXPECT_THROW(s.slice(7, -1), const String*);
}

// A count of 0 makes replaced insert, and a start beyond the end appends. eraseChar ignores an
// index beyond the end and insertChar appends there, but a negative index throws and leaves the
// text as it was.
TEST(StringTest, ReplacedEraseAndInsert) {
  EXPECT_TRUE(String("9x").replaced(0, 0, "_") == "_9x");
  EXPECT_TRUE(String("abcd").replaced(1, 2, "") == "ad");
  EXPECT_TRUE(String("abcd").replaced(1, 1, "XYZ") == "aXYZcd");
  EXPECT_TRUE(String("ab").replaced(5, 3, "!") == "ab!");
  String original("abcd");
  String unchanged = original.replaced(0, 4, "z");
  EXPECT_TRUE(original == "abcd");

  EXPECT_TRUE(original.erasedCopy(1, 2) == "ad");
  String e("abc");
  e.eraseChar(10);
  EXPECT_TRUE(e == "abc");
  e.eraseChar(1);
  EXPECT_TRUE(e == "ac");

  String i("abc");
  i.insertChar(1, 'Z');
  EXPECT_TRUE(i == "aZbc");
  String j("abc");
  j.insertChar(9, 'Z');
  EXPECT_TRUE(j == "abcZ");
  String shared = j;
  shared.insertChar(0, '<');
  EXPECT_TRUE(shared == "<abcZ");
  EXPECT_TRUE(j == "abcZ");
  EXPECT_THROW(j.insertChar(-1, 'x'), String*);
  EXPECT_TRUE(j == "abcZ");
}

// An empty search text is not found, and a negative start counts as 0. "dcdx" agrees with the last
// three characters and must still fail where the text ends.
TEST(StringTest, FindFrom) {
  String s("abcdcd");
  EXPECT_EQ(s.findFrom("cd", 0), 2);
  EXPECT_EQ(s.findFrom("cd", 3), 4);
  EXPECT_EQ(s.findFrom("cd", 5), -1);
  EXPECT_EQ(s.findFrom("", 0), -1);
  EXPECT_EQ(s.findFrom("a", 6), -1);
  EXPECT_EQ(s.findFrom("dcdx", 0), -1);
  EXPECT_EQ(s.findFrom("ab", -3), 0);
}

// The int is widened to 64 bits with its sign and always printed as 16 digits, so -2 starts with f
// and a positive value with zeros.
TEST(StringTest, AppendHexSignExtends) {
  String s("n");
  s.appendHex(-2);
  EXPECT_TRUE(s == "nfffffffffffffffe") << s.text();
  String t;
  t.appendHex(0x1234abcd);
  EXPECT_TRUE(t == "000000001234abcd") << t.text();
}

struct NumberCase {
  double value;
  int decimals;
  bool compact;
  const char* text;
};

// A precision of -3 acts like 0 and 42 still gives ".5". A negative value that rounds to zero
// loses its sign: -0.4 without decimals gives "0". Compact mode drops the zero before the point,
// not the digit of a plain 0.
TEST_F(NumberTextTest, FloatTable) {
  const std::vector<NumberCase> cases = {
      {1.5, 6, true, "1.5"},       {2, 6, true, "2"},
      {0.25, 6, true, ".25"},      {-0.25, 6, true, "-.25"},
      {0, 6, true, "0"},           {-0.0, 6, true, "0"},
      {0.25, 6, false, "0.25"},    {-0.25, 6, false, "-0.25"},
      {0, 6, false, "0"},          {-0.0, 6, false, "0"},
      {10, 0, true, "10"},         {-0.4, 0, true, "0"},
      {100, 6, true, "100"},       {-0.0000001, 6, true, "0"},
      {-0.0000001, 6, false, "0"}, {2.0000004, 6, true, "2"},
      {0.12345, 3, true, ".123"},  {1.0004, 3, true, "1"},
      {0.126, 2, true, ".13"},     {1e20, 6, true, "100000000000000000000"},
      {0.5, 42, true, ".5"},       {1.25, -3, true, "1"},
  };
  for (const NumberCase& c : cases) {
    g_numberPrecision = c.decimals;
    g_compactNumbers = c.compact;
    String s;
    s.appendDouble(c.value);
    EXPECT_TRUE(s == c.text) << c.value << " decimals " << c.decimals << " gave " << s.text();
    String f;
    f.appendFloat(float(c.value));
    // Rows such as 0.126 change when narrowed to float, so their expected text holds for the
    // double alone.
    if (c.value == double(float(c.value))) {
      EXPECT_TRUE(f == c.text) << f.text();
    }
  }
}

// Number text is the C library's "%.*f" trimmed, byte for byte, at every precision: rounding
// edges, halfway cases, negative zero, the float and double extremes, integers.
TEST_F(NumberTextTest, MatchesTheCLibraryFixedFormatAtEveryPrecision) {
  // 0.1 and double(0.1f) first differ at nine decimals, 0.100000000 against 0.100000001, so a
  // detour through float would show there.
  const double values[] = {0.0,     -0.0,         0.5,       1.5,       2.5,         -2.5,    0.125,
                           2.675,   1.005,        0.0000005, 0.0000004999, 1e-10, -1e-10,  123456789.123,
                           1e20,    3.4028235e38, 1e308,     -1e308,    0.1,         double(0.1f), 999999.9999995,
                           -0.00049, 4.35,        0.45,      1234.5678, double(1.0f / 3), 5e-324, 1e16 + 1};
  for (bool compact : {true, false}) {
    g_compactNumbers = compact;
    for (int decimals = 0; decimals <= 9; ++decimals) {
      g_numberPrecision = decimals;
      for (double value : values) {
        // The longest text is -1e308 with nine decimals: a sign, 309 digits, a point, nine
        // decimals and the closing zero, 321 characters.
        char expected[400];
        std::snprintf(expected, sizeof expected, "%.*f", decimals, value);
        trimNumberText(expected);
        String text;
        text.appendDouble(value);
        EXPECT_STREQ(text.text(), expected) << value << " at " << decimals << " decimals";
      }
    }
  }
  // INT_MIN has no positive counterpart in int, so plain negation would overflow.
  for (int value : {0, 7, -7, 2147483647, INT_MIN}) {
    String text;
    text.appendInt(value);
    EXPECT_EQ(text.text(), std::to_string(value));
    EXPECT_EQ(String(value).text(), std::to_string(value));
  }
}

// trimNumberText shortens the buffer in place and returns the new length. The zeros of "1200" stay
// because no point stands before them.
TEST_F(NumberTextTest, FloatConstructorAndTrimInPlace) {
  EXPECT_TRUE(String(0.5f) == ".5");
  char text[] = "-0.500000";
  EXPECT_EQ(trimNumberText(text), 3);
  EXPECT_STREQ(text, "-.5");
  char integer[] = "1200";
  EXPECT_EQ(trimNumberText(integer), 4);
  EXPECT_STREQ(integer, "1200");
  char minusZero[] = "-0";
  trimNumberText(minusZero);
  EXPECT_STREQ(minusZero, "0");
}

TEST_F(NumberTextTest, VectorsAreTrimmedNumberByNumber) {
  String s("p ");
  s.appendVec3(Vec3<float>{1, 0.5f, -2});
  EXPECT_TRUE(s == "p 1 .5 -2") << s.text();
  const double xyz[3] = {0, -0.25, 10.5};
  String d;
  d.appendDouble3(xyz);
  EXPECT_TRUE(d == "0 -.25 10.5") << d.text();
  g_compactNumbers = false;
  String off;
  off.appendVec3(Vec3<float>{0, 0.5f, -1});
  EXPECT_TRUE(off == "0 0.5 -1") << off.text();
}

// The room is reserved before the length of the trimmed text is known: 20 for a number, three
// times that for a vector, or the printed length if it is larger.
TEST_F(NumberTextTest, NumberAppendsReserveTheirRoomBeforeTrimming) {
  String s = fullString(0);
  s.appendFloat(1.5f);  // prints "1.500000" (8), reserves 20
  EXPECT_EQ(s.capacity(), 512u + 20 + 512);
  String v = fullString(0);
  v.appendVec3(Vec3<float>{1, 2, 3});
  EXPECT_EQ(v.capacity(), 512u + 60 + 512);
  String huge = fullString(0);
  huge.appendDouble(-1e300);  // 301 digits, the sign and 7 more: more than 20
  EXPECT_EQ(huge.capacity(), 512u + 309 + 512);
  // Trimming removes the point and six zeros, so 302 of the 309 printed characters remain.
  EXPECT_EQ(huge.length(), 512 + 302);
}

TEST(String, EraseFrontKeepsItsBufferAndLeavesCopiesAlone) {
  String s = "0123456789";
  s.reserve(100);
  const char* buffer = s.text();
  s.eraseFront(4);
  EXPECT_STREQ(s.text(), "456789");
  EXPECT_EQ(s.text(), buffer);
  String copy = s;
  // The buffer is shared now, so shifting the text in place would change copy as well.
  s.eraseFront(2);
  EXPECT_STREQ(s.text(), "6789");
  EXPECT_STREQ(copy.text(), "456789");
  // A count beyond the length empties the text without an exception.
  s.eraseFront(100);
  EXPECT_EQ(s.length(), 0);
  EXPECT_STREQ(s.text(), "");
}

// The filler is told how much room there is, which may exceed the 10 asked for, and its return
// value sets how far the text grows. It writes no closing zero; the String adds that behind the
// three characters.
TEST(String, AppendFilledTakesOnlyWhatTheFillerWrote) {
  String s = "ab";
  unsigned written = s.appendFilled(10, [](char* destination, unsigned n) {
    EXPECT_GE(n, 10u);
    std::memcpy(destination, "xyz", 3);
    return 3u;
  });
  EXPECT_EQ(written, 3u);
  EXPECT_STREQ(s.text(), "abxyz");
  EXPECT_EQ(s.length(), 5);
}

}  // namespace
