/*
 * Checks how fields turn scene text into values and values back into scene text or C++ source.
 * Most tests parse or write through a Field, then compare the value, the end position or the text
 * produced. Failures arrive as thrown values of several types, which catching() turns into a
 * Thrown code so that one table can hold both good and bad input. Some tests switch global flags
 * that parsing and writing share, and put them back before they end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/field.h"
#include "core/node.h"
#include "core/node_values.h"
#include "core/scene_text.h"
#include "core/value_text.h"

namespace {

// A field of the given type code.
std::unique_ptr<Field> makeField(int code) {
  // Codes without a case of their own fall to the default, which is how MFVec3f gets its list
  // field. A new type code therefore needs a case here, or the tests would quietly run it as a
  // list of Vec3<float>.
  switch (code) {
    case SFBool:
      return std::make_unique<FD<bool, Single>>();
    case SFColor:
      return std::make_unique<FD<Color3f, Single>>();
    case SFFloat:
      return std::make_unique<FD<float, Single>>();
    case SFImage:
      return std::make_unique<FD<Image, Single>>();
    case SFInt32:
      return std::make_unique<FD<int, Single>>();
    case SFNode:
      return std::make_unique<FD<Ptr<Node>, Single>>();
    case SFRotation:
      return std::make_unique<FD<Rotation, Single>>();
    case SFString:
      return std::make_unique<FD<String, Single>>();
    case SFTime:
      return std::make_unique<FD<double, Single>>();
    case SFVec2f:
      return std::make_unique<FD<Vec2<float>, Single>>();
    case SFVec3f:
      return std::make_unique<FD<Vec3<float>, Single>>();
    case MFBool:
      return std::make_unique<FD<bool, Multiple>>();
    case MFColor:
      return std::make_unique<FD<Color3f, Multiple>>();
    case MFFloat:
      return std::make_unique<FD<float, Multiple>>();
    case MFImage:
      return std::make_unique<FD<Image, Multiple>>();
    case MFInt32:
      return std::make_unique<FD<int, Multiple>>();
    case MFNode:
      return std::make_unique<FD<Ptr<Node>, Multiple>>();
    case MFRotation:
      return std::make_unique<FD<Rotation, Multiple>>();
    case MFString:
      return std::make_unique<FD<String, Multiple>>();
    case MFTime:
      return std::make_unique<FD<double, Multiple>>();
    case MFVec2f:
      return std::make_unique<FD<Vec2<float>, Multiple>>();
    default:
      return std::make_unique<FD<Vec3<float>, Multiple>>();
  }
}

// The result says which kind of thing was thrown: text is a String pointer, zero the int 0,
// unsupported an UnsupportedOperation, field the field's own address, and array the address of an
// image field's value list.
enum class Thrown { nothing, text, zero, unsupported, field, array };

// Runs an operation on a field and names what it threw.
template <class Operation>
Thrown catching(Field& field, Operation operation) {
  // The handlers match by static type. A thrown 0 is an int and not a null pointer, so it lands in
  // the int handler, while a pointer to a concrete FD converts to Field* and is caught there. The
  // two address checks prove that the object thrown belongs to this very field. A throw of another
  // type, such as M_<String>*, passes through and fails the test.
  try {
    operation();
  } catch (String*) {
    return Thrown::text;
  } catch (int value) {
    EXPECT_EQ(value, 0);
    return Thrown::zero;
  } catch (UnsupportedOperation) {
    return Thrown::unsupported;
  } catch (Field* thrown) {
    EXPECT_EQ(thrown, &field);
    return Thrown::field;
  } catch (M_<Image>* thrown) {
    EXPECT_EQ(thrown, field.valuePtr());
    return Thrown::array;
  }
  return Thrown::nothing;
}

std::string written(const Field& field) {
  String out;
  field.writeValue(out);
  return out.text();
}

// One row of the parse table. In rows that expect a throw, written and end are only fillers,
// because the loop moves on before it compares them.
struct ParseCase {
  int code;
  const char* text;
  const char* written;  // the value written back
  int end;
  Thrown thrown = Thrown::nothing;
};

// Text -> value (shown as the text written back), end position and what is thrown.
TEST(FieldValue, ParseEveryType) {
  // The end position counts skipped blanks but stops right after the value: " TRUE" is one blank
  // plus four letters, so 5, and "false}" stops before the brace, also at 5. Hexadecimal needs a
  // character after its digits, so "0x10 " gives 16 and a bare "0x10" throws. A rotation's axis is
  // normalised, turning 0 0 2 into 0 0 1, while its angle stays 1.5. A list with one element is
  // written without brackets, so "[1 2]" read as Vec3 comes back as "1 2 0", the absent third
  // number being zero.
  const std::vector<ParseCase> cases = {
      {SFBool, " TRUE", "TRUE", 5},
      {SFBool, "false}", "FALSE", 5},
      {SFBool, "True", "", 0, Thrown::zero},
      {SFColor, "1 .5 0 x", "1 .5 0", 6},
      {SFFloat, "1e2", "100", 3},
      {SFFloat, "+.5,", ".5", 3},
      {SFImage, "0 0 0", "", 0, Thrown::unsupported},
      {SFInt32, "0x10 ", "16", 4},
      {SFInt32, "0x10", "", 0, Thrown::text},
      {SFNode, " NULL }", "NULL", 5},
      {SFRotation, "0 0 2 1.5", "0 0 1 1.5", 9},
      {SFString, "\"a\\\"b\\\\\"", "\"a\\\"b\\\\\"", 8},
      {SFString, "\"open", "", 0, Thrown::text},
      {SFTime, "123456789.25", "123456789.25", 12},
      {SFVec2f, "1 2", "1 2", 3},
      {SFVec3f, "1, 2, 3", "1 2 3", 7},
      {MFBool, "[TRUE FALSE]", "[TRUE FALSE]", 12},
      {MFBool, "[true]", "", 0, Thrown::zero},
      {MFColor, "[1 0 0 0 1 0]", "[1 0 0 0 1 0]", 13},
      {MFFloat, "[1 x 3]", "[1 0 3]", 7},
      {MFFloat, "[1 2", "", 0, Thrown::text},
      {MFImage, "[]", "", 0, Thrown::unsupported},
      {MFInt32, "[0x10 -1]", "[16 -1]", 9},
      {MFNode, "NULL", "NULL", 4},
      {MFNode, "[ NULL #c\n NULL ] x", "[\nNULL\nNULL\n]", 17},
      {MFNode, "[ ]", "[]", 3},
      {MFNode, "[ NULL", "", 0, Thrown::text},
      {MFRotation, "[0 1 0 1.5, 1 0 0 2]", "[0 1 0 1.5 1 0 0 2]", 20},
      {MFString, "[\"a\" \"b\"]", "[\"a\" \"b\"]", 9},
      {MFString, "[a]", "", 0, Thrown::text},
      {MFTime, "[0.5 1e3]", "[.5 1000]", 9},
      {MFVec2f, "[1 2 3 4]", "[1 2 3 4]", 9},
      {MFVec3f, "[1 2]", "1 2 0", 5},
      {MFVec3f, "[0 0 (1)]", "", 0, Thrown::text},
  };
  for (const ParseCase& c : cases) {
    // Each row gets a new field, which matters for node lists because they append to what they
    // already hold.
    std::unique_ptr<Field> field = makeField(c.code);
    String text(c.text);
    int pos = 0;
    EXPECT_EQ(catching(*field, [&] { field->parseValue(text, pos); }), c.thrown) << c.text;
    if (c.thrown != Thrown::nothing) continue;
    EXPECT_EQ(pos, c.end) << c.text;
    EXPECT_EQ(written(*field), c.written) << c.text;
  }
}

// What a failed read leaves behind depends on the type. With the same unclosed "[7 8", the float
// list keeps its two old elements, while the int list ends up empty. Code that catches the
// exception can't count on the old list being there.
TEST(FieldValue, FailedReadsKeepOrEmptyTheValue) {
  FD<int, Single> single(5);
  String missing("");
  int pos = 0;
  EXPECT_EQ(catching(single, [&] { single.parseValue(missing, pos); }), Thrown::text);
  EXPECT_EQ(single.value, 5);

  FD<float, Multiple> floats(M_<float>{1, 2});
  FD<int, Multiple> ints(M_<int>{1, 2});
  String open("[7 8");
  pos = 0;
  EXPECT_EQ(catching(floats, [&] { floats.parseValue(open, pos); }), Thrown::text);
  EXPECT_EQ(floats.value.count, 2);
  pos = 0;
  EXPECT_EQ(catching(ints, [&] { ints.parseValue(open, pos); }), Thrown::text);
  EXPECT_EQ(ints.value.count, 0);
}

// Reading into a node list adds to it, unlike the float and int lists, whose reads replace the old
// elements. Two reads of "NULL" from position 0 therefore leave two entries, each an empty
// pointer.
TEST(FieldValue, NodeListsAppendAndTakeCollapseDirectives) {
  FD<Ptr<Node>, Multiple> list;
  String text("NULL");
  int pos = 0;
  list.parseValue(text, pos);
  pos = 0;
  list.parseValue(text, pos);
  EXPECT_EQ(list.value.count, 2);
  // A route names nodes read before it; none carries these names.
  String route("[ ROUTE a.b TO c.d ]");
  pos = 0;
  EXPECT_EQ(catching(list, [&] { list.parseValue(route, pos); }), Thrown::zero);
  // The flag is global, so it is cleared first to prove that the #collapse line sets it. It is
  // still set after the NULL that follows, and has to be cleared again so that it doesn't reach a
  // node read by a later test.
  g_collapseNextNode = false;
  String collapsed("[\n#collapse\n NULL ]");
  pos = 0;
  list.parseValue(collapsed, pos);
  EXPECT_TRUE(g_collapseNextNode);
  g_collapseNextNode = false;
}

TEST(FieldValue, TypeNames) {
  EXPECT_STREQ(makeField(SFRotation)->typeName().text(), "SFRotation");
  EXPECT_STREQ(makeField(MFVec3f)->typeName().text(), "MFVec3f");
}

// Every single field refuses the list operations by throwing itself.
TEST(FieldValue, RefusedOperations) {
  // A quoted number, so that skipValue and parseAppend are handed plausible attribute text and the
  // refusal can be put down to the field's type.
  String text("\"1\"");
  // The loop relies on the single codes running without a gap from SFBool to SFVec3f. A code in
  // between that makeField doesn't know would produce a list field, and the refusals expected here
  // would not come.
  for (int code = SFBool; code <= SFVec3f; ++code) {
    std::unique_ptr<Field> field = makeField(code);
    EXPECT_EQ(catching(*field, [&] { field->setLength(1); }), Thrown::field) << code;
    EXPECT_EQ(catching(*field, [&] { field->length(); }), Thrown::field) << code;
    EXPECT_EQ(catching(*field, [&] { field->skipValue(text, 0); }), Thrown::field) << code;
    EXPECT_EQ(catching(*field, [&] { field->parseAppend(text); }), Thrown::field) << code;
    EXPECT_EQ(catching(*field, [&] { field->duplicateLast(); }), Thrown::field) << code;
  }
  String out;
  FD<Image, Single> image;
  EXPECT_EQ(catching(image, [&] { image.writeValue(out); }), Thrown::field);
  // The image is compared with itself and still throws, so equality gives no early way out for
  // this type.
  EXPECT_EQ(catching(image, [&] { image.writeValueIfDifferent(out, image, 0); }), Thrown::field);
  EXPECT_EQ(catching(image, [&] { image.writeCppAssignIfDifferent(out, "t", image, 0); }), Thrown::field);
  EXPECT_EQ(catching(image, [&] { image.writeCppValue(out); }), Thrown::unsupported);

  FD<Image, Multiple> images;
  EXPECT_EQ(catching(images, [&] { images.skipValue(text, 0); }), Thrown::field);
  EXPECT_EQ(catching(images, [&] { images.parseAppend(text); }), Thrown::field);
  EXPECT_EQ(catching(images, [&] { images.duplicateLast(); }), Thrown::field);
  EXPECT_EQ(catching(images, [&] { images.writeCppAssignIfDifferent(out, "t", images, 0); }), Thrown::field);
  // An image list answers this one differently: it throws its value list and not the field, hence
  // Thrown::array. Setting and reading the length do work on it.
  EXPECT_EQ(catching(images, [&] { images.writeValue(out); }), Thrown::array);
  images.setLength(3);
  EXPECT_EQ(images.length(), 3);

  FD<double, Multiple> times;
  EXPECT_EQ(catching(times, [&] { times.skipValue(text, 0); }), Thrown::field);
  EXPECT_EQ(catching(times, [&] { times.parseAppend(text); }), Thrown::field);
  // The refused writes above shared this string, so its zero length shows that none of them left
  // partial text behind.
  EXPECT_EQ(out.length(), 0);
}

// A list field that counts the runs of its on-set hook.
template <class T>
struct CountingList : FD<T, Multiple> {
  using FD<T, Multiple>::FD;
  int sets = 0;
  // Stores through the base first and counts afterwards, so a store that throws is not counted.
  // The count shows whether an operation changes the list through this virtual method or behind
  // its back.
  void set(const M_<T>& newValue) override {
    FD<T, Multiple>::set(newValue);
    ++sets;
  }
};

TEST(FieldValue, ListOperations) {
  FD<Rotation, Multiple> rotations;
  FD<float, Multiple> floats;
  String attribute(" \"0 0 1 0\" rest");
  // The result counts elements and not numbers: the four numbers in the quoted text make one
  // rotation, whereas three numbers make three floats. The blank before the opening quote is
  // skipped.
  EXPECT_EQ(rotations.skipValue(attribute, 0), 1);
  EXPECT_EQ(floats.skipValue(String("\"[1 2 3]\""), 0), 3);
  FD<Ptr<Node>, Multiple> nodes;
  // A NULL statement among node statements adds no node.
  EXPECT_EQ(nodes.skipValue(String("\"[NULL NULL]\""), 0), 0);

  CountingList<float> appended(M_<float>{1});
  appended.parseAppend(String("[4 5]"));
  EXPECT_EQ(written(appended), "[1 4 5]");
  EXPECT_EQ(appended.sets, 1);
  // The list had grown from one element to three, and the unclosed "[6" must leave it at three,
  // without a half-read element at the end.
  EXPECT_EQ(catching(appended, [&] { appended.parseAppend(String("[6")); }), Thrown::text);
  EXPECT_EQ(appended.value.count, 3);

  CountingList<String> strings(M_<String>{String("a"), String("b")});
  strings.duplicateLast();
  EXPECT_EQ(written(strings), "[\"a\" \"b\" \"b\"]");
  EXPECT_EQ(strings.sets, 1);
  // An empty list has no last element to copy, so its value list is thrown by address. catching()
  // has no handler for M_<String>*, which is why this case has its own try block, with ADD_FAILURE
  // marking the path where nothing was thrown.
  FD<String, Multiple> empty;
  try {
    empty.duplicateLast();
    ADD_FAILURE();
  } catch (M_<String>* thrown) {
    EXPECT_EQ(thrown, &empty.value);
  }

  FD<Color3f, Multiple> colors;
  // Growing fills in default colors. Three colors of 1 1 1 give the nine ones in the text below.
  colors.setLength(3);
  EXPECT_EQ(colors.length(), 3);
  EXPECT_EQ(written(colors), "[1 1 1 1 1 1 1 1 1]");
}

// A node that writes a mark of its own in every form.
struct MarkedNode : Node {
  explicit MarkedNode(const char* mark) : mark(mark) {}
  Field* field(int) override { throw UnsupportedOperation{}; }
  int fieldCount() const override { return 0; }
  int typeId() const override { return 0; }
  void writeVrml(String& out, int) override { out += mark; }
  void writeCpp(String& out, int) override {
    out += "make ";
    out += mark;
    out += ";\n";
  }
  const char* mark;
};

TEST(FieldValue, NodeValuesAsText) {
  Ptr<Node> a(new MarkedNode("A { }"));
  Ptr<Node> b(new MarkedNode("B { }"));
  FD<Ptr<Node>, Multiple> list;
  list.value.append(a);
  EXPECT_EQ(written(list), "A { }");
  // An empty pointer keeps its place in scene text as NULL. From the second entry on, the list
  // gets brackets and one line per entry.
  list.value.append(Ptr<Node>());
  list.value.append(b);
  EXPECT_EQ(written(list), "[\nA { }\nNULL\nB { }\n]");
  FD<Ptr<Node>, Single> single;
  EXPECT_EQ(written(single), "NULL");
  String out;
  single.writeValueIfDifferent(out, single, 0);
  EXPECT_EQ(out.length(), 0);
  single.value = b;
  EXPECT_EQ(written(single), "B { }");
}

TEST(FieldValue, ValueIfDifferent) {
  auto ifDifferent = [](const Field& field, const Field& reference) {
    String out;
    field.writeValueIfDifferent(out, reference, 0);
    return std::string(out.text());
  };
  FD<float, Single> zero(0);
  // Floats are compared with a tolerance: 1e-9 counts as equal to 0 and gives no text, while 1e-6
  // counts as different and is written out in full as .000001.
  EXPECT_EQ(ifDifferent(FD<float, Single>(1e-9f), zero), "");
  EXPECT_EQ(ifDifferent(FD<float, Single>(1e-6f), zero), ".000001");
  EXPECT_EQ(ifDifferent(FD<Vec3<float>, Single>({0, 0, 1}), FD<Vec3<float>, Single>({0, 0, 1})), "");
  FD<float, Multiple> floats(M_<float>{1, 2});
  EXPECT_EQ(ifDifferent(floats, FD<float, Multiple>(M_<float>{1, 2})), "");
  EXPECT_EQ(ifDifferent(floats, FD<float, Multiple>(M_<float>{1})), "[1 2]");
  FD<int, Multiple> ints(M_<int>{1});
  EXPECT_EQ(ifDifferent(ints, ints), "") << "a list equal to its default is not written";
  // The reference only decides whether to write. What is written is the field's own value, here a
  // single element without brackets.
  EXPECT_EQ(ifDifferent(ints, FD<int, Multiple>(M_<int>{2})), "1");
  EXPECT_EQ(ifDifferent(FD<int, Multiple>(), FD<int, Multiple>()), "");
  FD<String, Single> name(String("a<b"));
  EXPECT_EQ(ifDifferent(name, FD<String, Single>()), "\"a<b\"");
  EXPECT_EQ(ifDifferent(name, name), "");
  {
    // In XML attribute form the string loses its quotes, its < becomes &lt;, and booleans turn
    // lower case. The flag is a plain global and must be reset by hand, whereas the scope object
    // ends with the block.
    g_x3dXmlOutput = true;
    XmlAttributeTextScope scope;
    EXPECT_EQ(ifDifferent(name, FD<String, Single>()), "a&lt;b");
    EXPECT_EQ(ifDifferent(FD<bool, Single>(true), FD<bool, Single>(false)), "true");
    g_x3dXmlOutput = false;
  }
}

TEST(FieldValue, CppAssignments) {
  auto assign = [](const Field& field, const Field& reference) {
    String out;
    field.writeCppAssignIfDifferent(out, "t", reference, 0);
    return std::string(out.text());
  };
  // The expected strings pin the exact nesting. Int, float and color lists carry the list
  // constructor twice, while Vec2f and string lists carry it once.
  EXPECT_EQ(assign(FD<int, Multiple>(M_<int>{3}), FD<int, Multiple>()), "t=M_Int(M_Int(3))");
  EXPECT_EQ(assign(FD<float, Multiple>(M_<float>{1, 2}), FD<float, Multiple>()), "t=M_Float(M_Float(1,2))");
  EXPECT_EQ(assign(FD<Color3f, Multiple>(M_<Color3f>{{1, 0, 0}}), FD<Color3f, Multiple>()),
            "t=M_Color3f(M_Color3f(Color3f(1,0,0)))");
  EXPECT_EQ(assign(FD<Vec2<float>, Multiple>(M_<Vec2<float>>{{1, 2}}), FD<Vec2<float>, Multiple>()),
            "t=M_Vec2f(Vec2f(1,2))");
  // The assignment is written although 1e-9 prints as 0, so the tolerance that
  // writeValueIfDifferent applies to the same pair of values doesn't hold here.
  EXPECT_EQ(assign(FD<float, Single>(1e-9f), FD<float, Single>(0)), "t=0");
  EXPECT_EQ(assign(FD<Color3f, Single>({0.8f, 0.8f, 0.8f}), FD<Color3f, Single>()), "t=Color3f(.8,.8,.8)");
  EXPECT_EQ(assign(FD<bool, Single>(true), FD<bool, Single>(true)), "");
  EXPECT_EQ(assign(FD<String, Multiple>(M_<String>{String("a")}), FD<String, Multiple>()),
            "t=M_String(String(\"a\"))");
  EXPECT_EQ(assign(FD<double, Single>(0.5), FD<double, Single>(0)), "t=.5");
}

TEST(FieldValue, CppNodeAssignments) {
  Ptr<Node> arm(new MarkedNode("Arm"));
  arm->name = "Arm";
  Ptr<Node> unnamed(new MarkedNode("U"));
  FD<Ptr<Node>, Multiple> list;
  list.value.append(arm);
  list.value.append(Ptr<Node>());
  list.value.append(unnamed);
  String out;
  // Each node first writes its own construction, then a += line that refers to it by name. The
  // empty pointer in the middle adds nothing. A node without a name is referred to by n and 16
  // further characters, so the test fixes the text up to that n and then only the total length.
  list.writeCppAssignIfDifferent(out, "t", FD<Ptr<Node>, Multiple>(), 0);
  String expected("make Arm;\nt+=Arm;\nmake U;\nt+=n");
  EXPECT_EQ(std::string(out.text()).substr(0, size_t(expected.length())), expected.text());
  EXPECT_EQ(out.length(), expected.length() + 16);
  out = "";
  // As a bare value a node list is an empty constructor, even though this one holds three entries.
  // Its content reaches C++ text through the assignment form.
  list.writeCppValue(out);
  EXPECT_STREQ(out.text(), "M_Node()");

  FD<Ptr<Node>, Single> single;
  out = "";
  single.writeCppValue(out);
  EXPECT_STREQ(out.text(), "0");
  single.value = arm;
  // A character that can't stand in a C++ identifier becomes an underscore and its hexadecimal
  // code: the hyphen is 2d, so left-arm turns into left_2darm. The construction line still says
  // Arm because it prints the mark and not the name.
  arm->name = "left-arm";
  out = "";
  single.writeCppAssignIfDifferent(out, "t", FD<Ptr<Node>, Single>(), 0);
  EXPECT_STREQ(out.text(), "make Arm;\nt=left_2darm");
  out = "";
  // The two lists differ, yet nothing is written, as an empty node list has no node to construct
  // or append.
  FD<Ptr<Node>, Multiple>().writeCppAssignIfDifferent(out, "t", list, 0);
  EXPECT_EQ(out.length(), 0);
}

// Values of every type written as scene text read back as the same values.
template <class T, class K>
void expectRoundTrip(const FD<T, K>& original) {
  String text;
  original.writeValue(text);
  FD<T, K> back;
  int pos = 0;
  back.parseValue(text, pos);
  // The read must use up the whole text. A value that compares equal but stops early would mean
  // the writer added something the reader doesn't take as part of it.
  EXPECT_EQ(pos, text.length()) << text.text();
  if constexpr (std::is_same_v<K, Single>) {
    EXPECT_TRUE(back.value == original.value) << text.text();
  } else {
    EXPECT_FALSE(back.value != original.value) << text.text();
  }
}

TEST(FieldValue, RoundTripEveryType) {
  // The fractions are sums of powers of two, such as 12.375 = 8 + 4 + 0.25 + 0.125, so binary
  // storage holds them exactly and equality is a fair test. The rotation axes already have length
  // one, so normalising them on reading changes nothing.
  expectRoundTrip(FD<bool, Single>(true));
  expectRoundTrip(FD<Color3f, Single>({0.25f, 0.5f, 1}));
  expectRoundTrip(FD<float, Single>(-12.375f));
  expectRoundTrip(FD<int, Single>(-2147483647));
  expectRoundTrip(FD<Rotation, Single>({0, 1, 0, 3.125f}));
  expectRoundTrip(FD<String, Single>(String("say \"hi\" \\ bye\n")));
  expectRoundTrip(FD<double, Single>(1234567.5));
  expectRoundTrip(FD<Vec2<float>, Single>({-0.5f, 8}));
  expectRoundTrip(FD<Vec3<float>, Single>({1, -2, 0.125f}));
  expectRoundTrip(FD<Ptr<Node>, Single>());
  expectRoundTrip(FD<bool, Multiple>(M_<bool>{true, false, true}));
  expectRoundTrip(FD<Color3f, Multiple>(M_<Color3f>{{1, 0, 0}, {0, 0.5f, 1}}));
  // One element, so this takes the form without brackets, and the empty int list on the next line
  // covers the other extreme.
  expectRoundTrip(FD<float, Multiple>(M_<float>{1.5f}));
  expectRoundTrip(FD<int, Multiple>(M_<int>{}));
  expectRoundTrip(FD<Rotation, Multiple>(M_<Rotation>{{1, 0, 0, 1}, {0, 0, 1, -2}}));
  expectRoundTrip(FD<String, Multiple>(M_<String>{String("a"), String("b\\\"")}));
  expectRoundTrip(FD<double, Multiple>(M_<double>{0.5, 86400.25}));
  expectRoundTrip(FD<Vec2<float>, Multiple>(M_<Vec2<float>>{{1, 2}, {3, 4}}));
  expectRoundTrip(FD<Vec3<float>, Multiple>(M_<Vec3<float>>{{1, 2, 3}}));
}

}  // namespace
