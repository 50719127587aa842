/*
 * Checks parseListText, which reads a bracketed list or one bare element into an M_ list and moves
 * a position past it. Tables of text, expected elements and end position run through checkCases
 * for each element type, with parseCatching turning thrown values into a code. The list starts
 * with one old element, so the same tables show that success replaces it and failure leaves it
 * untouched.
 */
#include "core/list_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

enum class Thrown { nothing, text, zero };

template <class T>
Thrown parseCatching(M_<T>& dest, const char* source, int& pos) {
  String text(source);
  try {
    parseListText(dest, text, pos);
  } catch (String* thrown) {
    // The pointer thrown must be the address of the text being read, not of some copy.
    EXPECT_EQ(thrown, &text);
    return Thrown::text;
  } catch (int value) {
    EXPECT_EQ(value, 0);
    return Thrown::zero;
  }
  return Thrown::nothing;
}

// Copies into a std::vector, whose == compares element by element.
template <class T>
std::vector<T> elements(const M_<T>& list) {
  return std::vector<T>(list.begin(), list.end());
}

template <class T>
struct ListCase {
  const char* text;
  std::vector<T> value;
  int end;
  Thrown thrown = Thrown::nothing;
};

// Runs each case on a list that holds one old element; a failed read must
// leave that element in place.
template <class T>
void checkCases(const std::vector<ListCase<T>>& cases, const T& old) {
  for (const ListCase<T>& c : cases) {
    M_<T> list;
    list.append(old);
    int pos = 0;
    EXPECT_EQ(parseCatching(list, c.text, pos), c.thrown) << c.text;
    // After a failure only the old element is checked. The position is left open, so a caller
    // shouldn't build on it.
    if (c.thrown != Thrown::nothing) {
      EXPECT_EQ(elements(list), std::vector<T>{old}) << c.text;
      continue;
    }
    EXPECT_EQ(elements(list), c.value) << c.text;
    EXPECT_EQ(pos, c.end) << c.text;
  }
}

TEST(ListText, Floats) {
  // Commas count as blanks, so "[ , ]" is empty, and a # comment runs to the end of its line. A
  // stray word such as x is consumed and read as 0.
  checkCases<float>(
      {
          {"7", {7}, 1},
          {" [1, 2, 3] x", {1, 2, 3}, 10},
          {"[]", {}, 2},
          {"[ , ]", {}, 5},
          {"[1 x 3]", {1, 0, 3}, 7},
          {"[1 #two\n 3]", {1, 3}, 11},
          {"[1e2 +4]", {100, 4}, 8},
          {"[1 2", {}, 0, Thrown::text},
          {"", {}, 0, Thrown::text},
      },
      9.0f);
}

// A quote, brace or parenthesis yields no number and doesn't move the position. The reader has to
// give up there, or it would try the same character forever.
TEST(ListText, ElementsThatConsumeNothingEndTheRead) {
  checkCases<float>(
      {
          {"[1 \"x\" 2]", {}, 0, Thrown::text},
          {"[1 {", {}, 0, Thrown::text},
          {"[1 2 ", {}, 0, Thrown::text},
      },
      9.0f);
  checkCases<Vec3<float>>({{"[0 0 (1) 2]", {}, 0, Thrown::text}}, Vec3<float>{9, 9, 9});
  checkCases<int>({{"[1 ( 2]", {}, 0, Thrown::text}}, 9);
}

TEST(ListText, Vectors) {
  checkCases<Vec3<float>>(
      {
          {"1 2 3", {{1, 2, 3}}, 5},
          {"[0 0 0, 1 2 3]", {{0, 0, 0}, {1, 2, 3}}, 14},
          {"[1 2]", {{1, 2, 0}}, 5},
      },
      Vec3<float>{9, 9, 9});
  checkCases<Vec2<float>>({{"[1 2 3 4]", {{1, 2}, {3, 4}}, 9}, {".5 1", {{0.5f, 1}}, 4}}, Vec2<float>{9, 9});
  checkCases<Color3f>({{"[1 0 0 0 1 0]", {{1, 0, 0}, {0, 1, 0}}, 13}}, Color3f{});
}

TEST(ListText, RotationsKeepTheirAngleAndNormaliseTheAxis) {
  checkCases<Rotation>(
      {
          {"[0 1 0 1.5, 1 0 0 2]", {{0, 1, 0, 1.5f}, {1, 0, 0, 2}}, 20},
          {"0 0 2 1", {{0, 0, 1, 1}}, 7},
      },
      Rotation{});
}

TEST(ListText, Booleans) {
  checkCases<bool>(
      {
          {"[TRUE FALSE]", {true, false}, 12},
          {"TRUE", {true}, 4},
          {"[true]", {}, 0, Thrown::zero},
          {"[TRUE maybe]", {}, 0, Thrown::zero},
      },
      false);
}

TEST(ListText, Integers) {
  // Values out of range are clamped to INT_MAX or INT_MIN. In "0x1G" the hexadecimal number stops
  // at 1, and the G left over is read as a separate 0.
  checkCases<int>(
      {
          {"[0x10 -1]", {16, -1}, 9},
          {"[0x1G 2]", {1, 0, 2}, 8},
          {"42", {42}, 2},
          {"[2147483648 -99999999999 +7]", {INT_MAX, INT_MIN, 7}, 28},
          {"[0x10", {}, 0, Thrown::text},
      },
      9);
}

TEST(ListText, AReadListTakesStorageLikeACopyOfItsElements) {
  M_<int> list;
  int pos = 0;
  parseListText(list, String("[1 2 3]"), pos);
  // Three elements read into an empty list reserve room for six. The two shorter reads that follow
  // fit, so the storage must stay at the same address, even when the list becomes empty.
  EXPECT_EQ(list.capacity, 6u);
  const int* storage = list.data;
  pos = 0;
  parseListText(list, String("[4 5]"), pos);
  EXPECT_EQ(list.data, storage);  // room enough: the same storage
  EXPECT_EQ(elements(list), (std::vector<int>{4, 5}));
  pos = 0;
  parseListText(list, String("[]"), pos);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.data, storage);
}

TEST(ListText, Strings) {
  checkCases<String>({{"\"a\"", {String("a")}, 3},
                      {"[ \"a\" \"b\\\"c\" ]", {String("a"), String("b\"c")}, 14},
                      {"[a]", {}, 0, Thrown::text}},
                     String("old"));
}

TEST(ListText, TimesAreDoubles) {
  // A float near this size can only step by 8 and would turn 123456789.5 into 123456792, so this
  // value shows that no float is involved on the way.
  checkCases<double>({{"[0.1 123456789.5]", {0.1, 123456789.5}, 17}}, 0.0);
}

}  // namespace
