/*
 * Pins down the growth, copying, editing and failure rules of the array M_, then the reference
 * counting of Ptr alone and inside arrays. Exact capacities are checked as well as contents,
 * because assignment and growth depend on them. Failed operations throw pointers, either to the
 * array itself or to a Length, and the tests check that contents or counts survive. The counted
 * tests use an object that reports its own deletion, which shows when an array lets go of slots
 * beyond its count.
 */
#include "core/array.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <new>

#include "core/ptr.h"
#include "core/string.h"
#include "core/values.h"

namespace {

// A shared object with its own count, standing in for nodes, windows and buttons.
struct Counted {
  // Starts at 0, so the first Ptr that takes the raw pointer brings it to 1.
  int references = 0;
  int* deletions;
  explicit Counted(int* deletionCounter) : deletions(deletionCounter) {}
  ~Counted() { ++*deletions; }
};

// Out of line, as the hooks of the real families are; inlined, the compiler
// cannot see that a self-assignment never reaches count zero.
[[gnu::noinline]] void addReference(Counted* object) {
  ++object->references;
}
[[gnu::noinline]] void dropReference(Counted* object) {
  if (--object->references == 0) delete object;
}

// Capacity is compared as unsigned and count as signed, matching the types the callers pass.
template <class T>
void expectShape(const M_<T>& a, unsigned capacity, int count) {
  EXPECT_EQ(a.capacity, capacity);
  EXPECT_EQ(a.count, count);
}

// A full array grows to twice the count it needs, not twice its old capacity: the first append
// needs 1 and gets 2, the third needs 3 and gets 6.
TEST(ArrayTest, AppendDoublesTheNeededCount) {
  M_<int> a;
  expectShape(a, 0, 0);
  EXPECT_EQ(a.data, nullptr);
  a.append(1);
  expectShape(a, 2, 1);
  a += 2;
  expectShape(a, 2, 2);
  a.append(3);
  expectShape(a, 6, 3);
  // appendDefault returns the index of the new element, here 3.
  EXPECT_EQ(a.appendDefault(), 3);
  EXPECT_EQ(a[3], 0);
}

TEST(ArrayTest, ResizeGrowsToTwiceAndExposesDefaults) {
  M_<Color3f> colours;
  colours.resize(5);
  expectShape(colours, 10, 5);
  colours[3] = Color3f{0, 0, 0};
  colours[4] = Color3f{0.5f, 0.5f, 0.5f};
  // Shrinking keeps the storage, so the old colours still lie in slots 3 and 4; growing again must
  // reset them to the default white instead of showing them.
  colours.resize(3);
  expectShape(colours, 10, 3);
  colours.resize(5);
  EXPECT_EQ(colours[3], (Color3f{1, 1, 1}));
  EXPECT_EQ(colours[4], (Color3f{1, 1, 1}));

  M_<Rotation> rotations;
  rotations.grow(2);
  expectShape(rotations, 4, 2);
  EXPECT_EQ(rotations[1], (Rotation{0, 0, 1, 0}));
  M_<Matrix> matrices;
  matrices.resize(1);
  EXPECT_EQ(matrices[0], Matrix{});
  EXPECT_EQ(matrices[0].m[5], 1.0f);
  M_<String> texts;
  texts.resizeLike(rotations);
  EXPECT_TRUE(texts[1] == "");

  EXPECT_THROW(texts.resize(-1), M_<String>::Length*);
  EXPECT_EQ(texts.count, 2);
}

// Capacity is 10 and count 3 here. A plain copy keeps the 10, while the doubling copy takes twice
// the count, 6.
TEST(ArrayTest, CopiesKeepOrDoubleTheCapacity) {
  M_<Vec3<float>> v;
  v.resize(5);
  v.resize(3);
  M_<Vec3<float>> copy(v);
  expectShape(copy, 10, 3);
  M_<Vec3<float>> doubled(v, M_<Vec3<float>>::DoublingCopy{});
  expectShape(doubled, 6, 3);
  M_<float> plusOne(M_<float>{1, 2, 3}, 7.5f);
  EXPECT_EQ(plusOne, (M_<float>{1, 2, 3, 7.5f}));
}

TEST(ArrayTest, AssignmentComparesCapacitiesAndFollowsTheSourceCount) {
  M_<int> source;
  source.resize(5);
  source.resize(3);  // capacity 10, count 3
  source[2] = 42;

  M_<int> small;
  small.resize(2);  // capacity 4
  // The decision to reallocate compares capacities, not counts: 3 elements would fit in 4 slots,
  // but 4 is below the source's 10, so new storage of 2 x 3 = 6 is made. The larger array below
  // has 12 and keeps its storage.
  small = source;
  expectShape(small, 6, 3);
  EXPECT_EQ(small[2], 42);

  M_<int> large;
  large.resize(6);  // capacity 12
  large = source;
  expectShape(large, 12, 3);

  M_<int> empty;
  // Assigning an empty array only sets the count to 0; the 12 slots stay allocated.
  large = empty;
  expectShape(large, 12, 0);
  EXPECT_NE(large.data, nullptr);

  const int* before = source.data;
  source = source;
  expectShape(source, 10, 3);
  EXPECT_EQ(source.data, before);
}

TEST(ArrayTest, StorageBeyondFourGigabytesFailsAndKeepsTheArray) {
  M_<double> a{1, 2};
  // The request is 2 x 300000000 x 8 = 4.8e9 bytes, above the 4294967296 that 32 bits can count.
  // The array must be untouched after the throw.
  EXPECT_THROW(a.resize(300000000), std::bad_alloc);  // 2 x 3e8 doubles
  expectShape(a, 20, 2);
  EXPECT_EQ(a[1], 2.0);
}

TEST(ArrayTest, ListAndRunConstructors) {
  // A list constructor reserves 20 slots for one element as for three, which is why later tests
  // starting from a list do not reallocate early.
  M_<String> one{"a"};
  expectShape(one, 20, 1);
  M_<Vec3<float>> three{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  expectShape(three, 20, 3);
  EXPECT_EQ(three[2].z, 9.0f);

  float run[14];
  for (int i = 0; i < 14; ++i) run[i] = float(i);
  // The length counts floats, not elements: 14 floats make 7 pairs with no spare capacity. Seven
  // floats do not divide into pairs, so that call throws.
  M_<Vec2<float>> points(run, 14);
  expectShape(points, 7, 7);
  EXPECT_EQ(points[6], (Vec2<float>{12, 13}));
  EXPECT_THROW((M_<Vec2<float>>(run, 7)), M_<Vec2<float>>::Length*);
  M_<Color3f> colours(run, 6);
  EXPECT_EQ(colours[1], (Color3f{3, 4, 5}));
}

TEST(ArrayTest, CheckedAccessThrowsTheArray) {
  M_<int> a{1, 2, 3};
  try {
    a[3] = 0;
    FAIL();
  } catch (M_<int>* thrown) {
    EXPECT_EQ(thrown, &a);
  }
  // As unsigned, -1 becomes the largest index and fails the same upper bound check.
  EXPECT_THROW(a[unsigned(-1)], M_<int>*);
  const M_<int>& readOnly = a;
  EXPECT_THROW(readOnly[3], const M_<int>*);
  // A handler for the writable type does not catch the read-only one.
  bool caughtAsWritable = false;
  try {
    try {
      (void)readOnly[5];
    } catch (M_<int>*) {
      caughtAsWritable = true;
    }
  } catch (const M_<int>*) {
  }
  EXPECT_FALSE(caughtAsWritable);
}

TEST(ArrayTest, Erase) {
  M_<int> empty;
  // Erasing from an empty array throws a Length, whereas a negative index on a filled one throws
  // the array itself, so callers need different handlers.
  EXPECT_THROW(empty.erase(0), M_<int>::Length*);
  EXPECT_EQ(empty.count, 0);

  M_<int> a{10, 20, 30, 40};
  a.erase(1);
  EXPECT_EQ(a, (M_<int>{10, 30, 40}));
  a.erase(a.count);  // at or past the last index: the last element goes
  EXPECT_EQ(a, (M_<int>{10, 30}));
  EXPECT_THROW(a.erase(-1), M_<int>*);
  EXPECT_EQ(a.count, 2);

  M_<int> b{1, 2, 3, 4, 5};
  b.eraseRange(1, 2);
  EXPECT_EQ(b, (M_<int>{1, 4, 5}));
  EXPECT_THROW(b.eraseRange(0, 4), M_<int>::Length*);
  EXPECT_EQ(b, (M_<int>{1, 4, 5}));
  b.eraseFirst(2);
  EXPECT_EQ(b, (M_<int>{5}));
}

TEST(ArrayTest, Insert) {
  M_<int> a;
  a.insert(0, 7);
  EXPECT_EQ(a, (M_<int>{7}));
  // An index equal to the count appends; 6 with four elements is refused and changes nothing.
  a.insert(1, 9);
  a.insert(0, 5);
  a.insert(1, 6);
  EXPECT_EQ(a, (M_<int>{5, 6, 7, 9}));
  EXPECT_THROW(a.insert(6, 1), M_<int>*);
  EXPECT_THROW(a.insert(-1, 1), M_<int>*);
  EXPECT_EQ(a, (M_<int>{5, 6, 7, 9}));
  M_<String> texts{"b"};
  // The argument refers to an element of the array being shifted, so its value has to be secured
  // before the move.
  texts.insert(0, texts[0]);
  EXPECT_TRUE(texts[0] == "b" && texts[1] == "b");
}

TEST(ArrayTest, ReplaceRange) {
  M_<int> a{1, 2, 3, 4};
  a.replaceRange(1, 1, M_<int>());
  EXPECT_EQ(a, (M_<int>{1, 3, 4}));
  // The first argument is how many elements to remove and the second is where. Here none are
  // removed at index 1, so 8 and 9 go in after the 1; the next call removes three at index 1 and
  // puts a 0 there.
  a.replaceRange(0, 1, M_<int>{8, 9});
  EXPECT_EQ(a, (M_<int>{1, 8, 9, 3, 4}));
  a.replaceRange(3, 1, M_<int>{0});
  EXPECT_EQ(a, (M_<int>{1, 0, 4}));
  a.replaceRange(2, 1, M_<int>{5, 6, 7});
  EXPECT_EQ(a, (M_<int>{1, 5, 6, 7}));
  // Two elements from index 3 would end at 5, past the count of 4, so nothing is replaced.
  EXPECT_THROW(a.replaceRange(2, 3, M_<int>{1}), M_<int>*);
  EXPECT_EQ(a, (M_<int>{1, 5, 6, 7}));
  // The replacement is the array itself, so its original four elements must be read before they
  // are shifted or overwritten.
  a.replaceRange(0, 1, a);
  EXPECT_EQ(a, (M_<int>{1, 1, 5, 6, 7, 5, 6, 7}));
}

TEST(ArrayTest, AssignRangeAndAppendArray) {
  M_<int> src{1, 2, 3, 4, 5};
  M_<int> a{9};
  a.assignRange(src, 1, 3);
  EXPECT_EQ(a, (M_<int>{2, 3, 4}));
  try {
    // Three elements from index 3 would need six in a source of five. The thrown pointer names the
    // source, not the destination.
    a.assignRange(src, 3, 3);
    FAIL();
  } catch (M_<int>* thrown) {
    EXPECT_EQ(thrown, &src);
  }
  EXPECT_EQ(a, (M_<int>{2, 3, 4}));

  M_<int> b;
  b.append(1);
  // Appending an array to itself must use the count from before the call, giving two elements. The
  // next call needs 7 and so reserves 14.
  b.appendArray(b);
  b.appendArray(src);
  EXPECT_EQ(b, (M_<int>{1, 1, 1, 2, 3, 4, 5}));
  EXPECT_EQ(b.capacity, 14u);
}

TEST(ArrayTest, AppendingAnOwnElementSurvivesTheReallocation) {
  M_<String> texts{"x"};
  texts.resize(20);
  texts[19] = "last";
  // All 20 slots are in use, so this append reallocates to 2 x 21 = 42 while its argument still
  // refers into the old storage.
  texts.append(texts[19]);
  EXPECT_EQ(texts.capacity, 42u);
  EXPECT_TRUE(texts[20] == "last");
}

TEST(ArrayTest, InequalityIsExact) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(M_<float>({1, 2}) != M_<float>({1, 2}));
  EXPECT_TRUE(M_<float>({1, 2}) != M_<float>({1}));
  // NaN never equals itself, so an array holding one differs even from an identical array.
  EXPECT_TRUE(M_<float>({nan}) != M_<float>({nan}));
  EXPECT_TRUE((M_<Vec3<float>>{{0, 0, nan}}) != (M_<Vec3<float>>{{0, 0, nan}}));
}

TEST(ArrayTest, SortIsAscending) {
  M_<int> a{5, -1, 3, 3, 0};
  a.sort();
  EXPECT_EQ(a, (M_<int>{-1, 0, 3, 3, 5}));
  M_<int> one{4};
  one.sort();
  EXPECT_EQ(one, (M_<int>{4}));
}

TEST(ArrayTest, TranslatePoints) {
  M_<Vec3<float>> points{{1, 2, 3}, {0, 0, 0}};
  points.translate(1, -1, 0.5f);
  EXPECT_EQ(points[0], (Vec3<float>{2, 1, 3.5f}));
  EXPECT_EQ(points[1], (Vec3<float>{1, -1, 0.5f}));
}

TEST(PtrTest, CountsReferencesAndDeletesAtZero) {
  int deletions = 0;
  {
    Ptr<Counted> a(new Counted(&deletions));
    EXPECT_EQ(a->references, 1);
    Ptr<Counted> b = a;
    EXPECT_EQ(a->references, 2);
    // Self-assignment, through the Ptr or its raw pointer, must leave the count at 2 and not pass
    // through a deletion.
    b = b;
    b = b.get();
    EXPECT_EQ(a->references, 2);
    a = nullptr;
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(b->references, 1);
    b = new Counted(&deletions);
    EXPECT_EQ(deletions, 1);
    EXPECT_TRUE(b);
  }
  EXPECT_EQ(deletions, 2);
}

TEST(PtrTest, ShrinkingACountedArrayDefersTheRelease) {
  int deletions = 0;
  M_<Ptr<Counted>> list;
  list.append(new Counted(&deletions));
  list.append(new Counted(&deletions));
  // The second object is now past the count but its slot still owns it, so nothing is deleted yet.
  list.resize(1);
  EXPECT_EQ(deletions, 0);
  list.resize(2);  // the exposed slot is reset to null, releasing its stale reference
  EXPECT_EQ(deletions, 1);
  EXPECT_EQ(list[1], nullptr);

  list[1] = new Counted(&deletions);
  Counted* survivor = list[1];
  list.erase(1);  // the slot past the count keeps its reference
  EXPECT_EQ(deletions, 1);
  EXPECT_EQ(survivor->references, 1);
  list.resize(0);
  M_<Ptr<Counted>> copy;
  copy = list;
  EXPECT_EQ(deletions, 1);
  { M_<Ptr<Counted>> dying(std::move(list)); }
  // The moved-from storage still owned both remaining objects although the count was 0; destroying
  // its new owner releases every slot, not just the counted ones.
  EXPECT_EQ(deletions, 3);
}

TEST(PtrTest, CountedArraysKeepReferencesRight) {
  int deletions = 0;
  Ptr<Counted> a(new Counted(&deletions));
  Ptr<Counted> b(new Counted(&deletions));
  {
    M_<Ptr<Counted>> list{a, b};
    EXPECT_EQ(a->references, 2);
    M_<Ptr<Counted>> copy(list);
    EXPECT_EQ(a->references, 3);
    list.insert(0, b);
    // Removes one element at index 2, turning b, a, b into b, a.
    list.replaceRange(1, 2, M_<Ptr<Counted>>());
    EXPECT_EQ(list.count, 2);
    EXPECT_EQ(list[0], b.get());
    EXPECT_EQ(list[1], a.get());
    EXPECT_FALSE(list != (M_<Ptr<Counted>>{b, a}));
  }
  // Whatever references the arrays held in live or stale slots are gone with them, leaving just
  // the two local pointers.
  EXPECT_EQ(a->references, 1);
  EXPECT_EQ(b->references, 1);
  EXPECT_EQ(deletions, 0);
}

}  // namespace
