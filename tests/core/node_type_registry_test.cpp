/*
 * Checks the global type tables that registerNodeTypes fills, and on their own the attribute
 * reader, the element group numbering, the interface builder and the event lookup. The Registry
 * fixture fills the tables once, and its tests then address types by numeric id and fields by
 * index. They share those tables, so the test that appends a type also cuts the lists back to the
 * built-in length. The other tests work on fields, records and texts of their own, and many of
 * them check which object is thrown as well as that something is.
 */
#include "core/node_type_registry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/field_type_code.h"
#include "tests/core/declaration_text.h"
#include "tests/test_data.h"

namespace {

// Puts a backslash before each quote and backslash, so the closing quote can be told from one
// inside the text.
std::string quoted(const String& text) {
  std::string out = "\"";
  for (const char* c = text.text(); *c; ++c) {
    if (*c == '\\' || *c == '"') out += '\\';
    out += *c;
  }
  return out + "\"";
}

// Six decimals whatever the size: 1 gives 1.000000 and 2147483647 gives 2147483647.000000.
// snprintf cuts a longer result at the buffer's end instead of writing past it.
std::string fixed(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", value);
  return text;
}

// The attributes that differ from a new Properties record, in a fixed order.
std::string attributeText(const Properties& p) {
  // The defaults are taken from a new record and not repeated here, so a changed default in
  // Properties also changes which attributes appear in the dump.
  const Properties fresh;
  std::string out;
  if (p.startAtIndex != fresh.startAtIndex) out += " startAtIndex " + std::to_string(p.startAtIndex);
  if (p.initElLen != fresh.initElLen) out += " initElLen " + std::to_string(p.initElLen);
  if (p.incElLen != fresh.incElLen) out += " incElLen " + std::to_string(p.incElLen);
  if (p.rangeFrom != fresh.rangeFrom) out += " rangeFrom " + fixed(p.rangeFrom);
  if (p.rangeTo != fresh.rangeTo) out += " rangeTo " + fixed(p.rangeTo);
  // For the two texts the length decides, so an attribute given as an empty string prints like one
  // that was not given.
  if (p.initElVal.length()) out += " initElVal " + quoted(p.initElVal);
  if (p.incElVal.length()) out += " incElVal " + quoted(p.incElVal);
  return out;
}

std::string promptText(const Properties& p) {
  if (p.promptNode.count == 0) return "-";
  std::string out;
  for (int i = 0; i < p.promptNode.count; ++i) {
    if (i) out += ',';
    out += std::to_string(p.promptNode.data[i]);
  }
  return out;
}

// True when exactly one of the two flags is set; both or neither give false. The conversion to
// bool is needed because the masked values are different bits and would compare unequal even with
// both flags set.
bool isEvent(int flags) {
  return bool(flags & UNREADABLE) != bool(flags & UNWRITEABLE);
}

std::vector<std::string> dumpRegistry() {
  // Both number settings are global and stay changed after the dump. Setting them before the first
  // value is written keeps the text independent of tests that ran earlier.
  g_numberPrecision = 6;
  g_compactNumbers = true;
  std::vector<std::string> lines;
  // The id indexes four parallel lists: declarations, interfaces, names and container fields. Only
  // the icon numbers are read from the static declaration; the rest comes from the registered
  // tables, which are what this dump is meant to show.
  for (int id = 0; id < builtInTypeCount; ++id) {
    const NodeTypeDeclaration& declaration = *g_nodeTypeDeclarations[id];
    ProtoInterface& type = *nodeTypeTable[id];
    lines.push_back("type " + std::to_string(id) + ' ' + quoted(nodeTypeNames[id]) + " containerField " +
                    quoted(defaultContainerFields[id]) + " icon " + std::to_string(declaration.iconWidth) +
                    ' ' + std::to_string(declaration.iconHeight) + ' ' + std::to_string(declaration.iconX) +
                    ' ' + std::to_string(declaration.iconY) + " fields " + std::to_string(type.fieldCount()));
    for (int i = 0; i < type.fieldCount(); ++i) {
      const Properties& p = type.declarations[i];
      // The field object supplies type code and default value, the record at the same index
      // supplies name, flags and hints. A shift between the two lists would therefore show up in
      // the golden comparison.
      Field* field = type.field(i);
      String value;
      // An event's value is not written out; its default column gets a - below.
      if (!isEvent(p.flags)) field->writeValue(value);
      lines.push_back("  " + std::to_string(i) + ' ' + goldenTypeNames[field->typeCode()] + ' ' +
                      quoted(p.name) + " default " + (isEvent(p.flags) ? "-" : value.text()) + " flags " +
                      flagText(p.flags) + " group " + std::to_string(p.group) + attributeText(p) +
                      " prompt " + promptText(p) + " tip " + (p.tip.length() ? quoted(p.tip) : "-"));
    }
  }
  return lines;
}

std::vector<std::string> readLines(const std::string& path) {
  std::ifstream file(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

// Registers the built-in types once, before the suite's first test. The tests share these global
// tables, so a test that changes them has to leave them usable for the ones that follow.
class Registry : public testing::Test {
 protected:
  static void SetUpTestSuite() { registerNodeTypes(); }

  static const Properties& properties(int typeId, int field) {
    return nodeTypeTable[typeId]->declarations[field];
  }
  static int group(int typeId, int field) { return properties(typeId, field).group; }
};

}  // namespace

TEST_F(Registry, MatchesTheGoldenDumpOfTheTypeTables) {
  std::vector<std::string> actual = dumpRegistry();
  std::vector<std::string> golden = readLines(std::string(QUILTEX_TEST_DATA) + "/node_type_registry.golden");
  ASSERT_FALSE(golden.empty()) << "golden file missing or empty";
  int mismatches = 0;
  // A surplus on either side shows up as <missing>. The limit of 20 keeps one added line, which
  // shifts all later ones, from flooding the output.
  for (size_t i = 0; i < std::max(actual.size(), golden.size()) && mismatches < 20; ++i) {
    const std::string a = i < actual.size() ? actual[i] : "<missing>";
    const std::string g = i < golden.size() ? golden[i] : "<missing>";
    if (a == g) continue;
    ++mismatches;
    ADD_FAILURE() << "line " << i + 1 << "\n  registry: " << a << "\n  golden:   " << g;
  }
  EXPECT_EQ(actual.size(), golden.size());
}

TEST_F(Registry, RegistersEveryBuiltInType) {
  EXPECT_EQ(builtInTypeCount, 280);
  EXPECT_EQ(nodeTypeTable.count, 280);
  EXPECT_EQ(nodeTypeNames.count, 280);
  EXPECT_EQ(defaultContainerFields.count, 280);
  // A name far down the table, so a type added or dropped before it would be noticed. The blank in
  // the name is kept.
  EXPECT_TRUE(nodeTypeNames[244] == "Radial Tug");
  // An empty containerField text and none at all both leave an empty entry.
  EXPECT_EQ(defaultContainerFields[140].length(), 0);  // HAnimJoint: ""
  EXPECT_EQ(defaultContainerFields[1].length(), 0);    // Scene: none
}

TEST_F(Registry, TypesWithoutFieldsHaveEmptyInterfaces) {
  for (int id : {24, 27, 39, 40, 85, 219, 230, 243}) {
    SCOPED_TRACE(id);
    // The fields and their records are separate lists, so both are checked for being empty.
    EXPECT_EQ(nodeTypeTable[id]->fieldCount(), 0);
    EXPECT_EQ(nodeTypeTable[id]->declarations.count, 0);
  }
}

TEST_F(Registry, EventsKeepTheNewValueOfTheirType) {
  ProtoInterface& morphPart = *nodeTypeTable[82];
  // The cast gives null for a field of another value type or multiplicity, so the assertion below
  // checks the field's class before its value is read.
  auto* setFraction = dynamic_cast<FD<float, Single>*>(morphPart.field(0));  // "set_fraction"
  ASSERT_NE(setFraction, nullptr);
  EXPECT_EQ(setFraction->value, 0.0f);
  auto* valueChanged = dynamic_cast<FD<Vec3<float>, Multiple>*>(morphPart.field(1));  // "value_changed"
  ASSERT_NE(valueChanged, nullptr);
  EXPECT_EQ(valueChanged->value.count, 0);
}

TEST_F(Registry, ElementGroupsFollowTheDeclarationOrder) {
  // The model: cp opens group 0 and nothing closes it, so cw, allot and stitchIndex join it.
  EXPECT_EQ(group(2, 1), 0);
  EXPECT_EQ(group(2, 2), 0);
  EXPECT_EQ(group(2, 19), 0);
  EXPECT_EQ(group(2, 20), 0);
  EXPECT_EQ(group(2, 0), -1);   // an SF field
  EXPECT_EQ(group(2, 23), -1);  // an MFNode field
  // A part: coord 0, normal 1, coordGroup opens 2, which weight and uvCoord join.
  EXPECT_EQ(group(6, 13), 0);
  EXPECT_EQ(group(6, 14), 1);
  EXPECT_EQ(group(6, 15), 2);
  EXPECT_EQ(group(6, 16), 2);
  EXPECT_EQ(group(6, 18), 2);
  // The type with the most groups stays below the 20 entries of the group element index list.
  int most = -1;
  // Starts from -1, the number of a field without a group. Groups count from 0, so a highest
  // number of 9 means ten groups.
  for (int i = 0; i < nodeTypeTable[54]->fieldCount(); ++i) most = std::max(most, group(54, i));
  EXPECT_EQ(most, 9);  // Background: 10 groups
}

TEST_F(Registry, AttributesOfTheDeclarationsReachTheProperties) {
  const Properties& curve =
      properties(14, 0);  // CCLathe "curve []{beginGroup TRUE initElVal \"[-1.5708 1.5708 ]\"}"
  EXPECT_TRUE(curve.initElVal == "[-1.5708 1.5708 ]");
  // The length is not declared but counted from the initial text: two numbers in the brackets give
  // 2, and the bare 1.5708 of the next field gives 1.
  EXPECT_EQ(curve.initElLen, 2);
  const Properties& distance = properties(14, 1);  // "distance []{startAtIndex 1 initElVal \"1.5708\"}"
  // distance has no beginGroup of its own, so it joins the group that curve opened.
  EXPECT_EQ(distance.group, curve.group);
  EXPECT_EQ(distance.startAtIndex, 1);
  EXPECT_EQ(distance.initElLen, 1);
  const Properties& shininess = properties(19, 3);  // Material "shininess .2{rangeFrom 0 rangeTo 1}"
  EXPECT_EQ(shininess.rangeFrom, 0.0);
  EXPECT_EQ(shininess.rangeTo, 1.0);
  const Properties& coordIndex = properties(0, 4);  // Mesh "coordIndex []{rangeFrom 0}"
  EXPECT_EQ(coordIndex.rangeFrom, 0.0);
  // The declaration gives only rangeFrom, so this limit does not come from its text; it is the
  // largest signed 32-bit value.
  EXPECT_EQ(coordIndex.rangeTo, 2147483647.0);
}

TEST_F(Registry, GroupElementIndexListHasTwentyEntries) {
  ProtoInterface& type = *nodeTypeTable[54];
  // The last valid slot; -1 and 20 below are the nearest indices outside at either end.
  int group = 19;
  int value = 3;
  type.setFieldInt(group, value);
  EXPECT_EQ(type.fieldInt(group), 3);
  EXPECT_EQ(type.fieldInts()->count, 20);
  for (int outside : {-1, 20}) {
    // The read throws a pointer to const, the write a plain pointer. A handler for the plain
    // pointer would not catch the const one, so the two expectations cannot share that type.
    EXPECT_THROW(type.fieldInt(outside), const M_<int>*);
    EXPECT_THROW(type.setFieldInt(outside, value), M_<int>*);
  }
  EXPECT_THROW(type.field(type.fieldCount()), const DynamicMField*);
}

TEST_F(Registry, CuttingTheTableDropsTheTypesBehindTheBuiltInOnes) {
  // One entry goes into each of the three parallel lists to keep them in step. A single cut must
  // then bring all three back to 280, which also restores the tables for the other tests.
  nodeTypeTable.append(new ProtoInterface);
  nodeTypeNames.append("Scenery");
  defaultContainerFields.append("");
  resizeNodeTypeTable(builtInTypeCount);
  EXPECT_EQ(nodeTypeTable.count, 280);
  EXPECT_EQ(nodeTypeNames.count, 280);
  EXPECT_EQ(defaultContainerFields.count, 280);
}

// ---- element group numbering ----------------------------------------------------------------------

TEST(ElementGroupNumbering, GathersListFieldsBetweenBeginAndEnd) {
  struct Case {
    // The number before the first group: the first list field gets counterStart + 1, so -1 begins
    // at 0 and 0 begins at 1.
    int counterStart;
    std::vector<int> expected;
  };
  // Five list fields, beginGroup on the second and endGroup on the fourth, an SF field after the third.
  for (const Case& c : {Case{-1, {0, 1, 1, -1, 1, 2}}, Case{0, {1, 2, 2, -1, 2, 3}}}) {
    // next takes list field, beginGroup and endGroup in that order. From -1 the lone first field
    // gets 0, beginGroup opens 1 and the next field joins it. The single field gets -1, the
    // endGroup field still belongs to 1, and the field after it starts 2.
    ElementGroupNumbering groups(c.counterStart);
    std::vector<int> got;
    got.push_back(groups.next(true, false, false));
    got.push_back(groups.next(true, true, false));
    got.push_back(groups.next(true, false, false));
    got.push_back(groups.next(false, false, true));  // a single field neither ends nor joins the group
    got.push_back(groups.next(true, false, true));
    got.push_back(groups.next(true, false, false));
    EXPECT_EQ(got, c.expected);
  }
}

TEST(ElementGroupNumbering, StandAloneListFieldsFormAGroupEach) {
  ElementGroupNumbering groups;
  EXPECT_EQ(groups.next(true, false, false), 0);
  EXPECT_EQ(groups.next(true, false, false), 1);
  EXPECT_EQ(groups.next(true, true, false), 2);
  EXPECT_EQ(groups.next(true, true, false), 3);  // a second beginGroup starts the next group
  EXPECT_EQ(groups.next(true, false, false), 3);
}

// ---- attribute reader -----------------------------------------------------------------------------

namespace {

// Gathers everything one parse call hands back, so a test can look at the record, the two group
// marks and the end position together.
struct AttributeRead {
  Properties properties;
  bool beginGroup = false;
  bool endGroup = false;
  // Moved on by the parser; after a successful read it stands on the closing brace, not behind it.
  int pos = 0;
};

AttributeRead readAttributes(const String& text, Field& field) {
  AttributeRead read;
  parseFieldAttributes(text, read.pos, read.properties, field, read.beginGroup, read.endGroup);
  return read;
}

}  // namespace

TEST(FieldAttributes, SetEveryHint) {
  FD<float, Multiple> field;
  String text =
      "{promptNode \"Transform, Group Radial Tug\" # a comment\n tip \"pull here\" push TRUE "
      "doNotOutput TRUE doNotSave TRUE blockUse TRUE blockNew TRUE sameAsLast TRUE axis TRUE "
      "disable TRUE disableLen TRUE beginGroup TRUE endGroup TRUE startAtIndex 2 rangeFrom -1.5 "
      "rangeTo 2.5 initElVal \"[0 1 2]\" incElVal \"3\"} rest";
  AttributeRead read = readAttributes(text, field);
  const Properties& p = read.properties;
  // Names may be separated by a comma or just a blank, and a name may itself contain a blank: the
  // text above holds three names, the last of them "Radial Tug".
  ASSERT_EQ(p.promptNode.count, 3);
  EXPECT_EQ(p.promptNode.data[0], 26);
  EXPECT_EQ(p.promptNode.data[1], 32);
  EXPECT_EQ(p.promptNode.data[2], 244);
  EXPECT_TRUE(p.tip == "pull here");
  // Each TRUE sets one bit. beginGroup and endGroup are missing here because they come back
  // through their own booleans.
  EXPECT_EQ(p.flags, PUSH | DO_NOT_OUTPUT | DO_NOT_SAVE | BLOCK_USE | BLOCK_NEW | SAME_AS_LAST | AXIS3F |
                         DISABLE | DISABLE_LEN);
  EXPECT_TRUE(read.beginGroup);
  EXPECT_TRUE(read.endGroup);
  EXPECT_EQ(p.startAtIndex, 2);
  EXPECT_EQ(p.rangeFrom, -1.5);
  EXPECT_EQ(p.rangeTo, 2.5);
  EXPECT_TRUE(p.initElVal == "[0 1 2]");
  // Lengths are counted from the texts: "[0 1 2]" gives 3, and a bare "3" without brackets counts
  // as 1.
  EXPECT_EQ(p.initElLen, 3);
  EXPECT_TRUE(p.incElVal == "3");
  EXPECT_EQ(p.incElLen, 1);
  EXPECT_EQ(text.at(read.pos), '}');
}

TEST(FieldAttributes, ClearFlagsAndKeepNoHoldOnTheText) {
  FD<float, Multiple> field;
  String text = "{disable FALSE disableLen TRUE tip \"kept\"}";
  String before = text;
  AttributeRead read;
  // Starts with two flags set: disable FALSE clears DISABLE, disableLen TRUE adds DISABLE_LEN, and
  // PUSH, which the text does not mention, has to survive.
  read.properties.flags = DISABLE | PUSH;
  parseFieldAttributes(text, read.pos, read.properties, field, read.beginGroup, read.endGroup);
  EXPECT_EQ(read.properties.flags, DISABLE_LEN | PUSH);  // "disable" does not match the start of "disableLen"
  EXPECT_TRUE(text == before.text());
  // Overwrites the source after the parse; if tip still referred to the text's characters, the
  // check below would see the change.
  text = "{something else entirely}";
  EXPECT_TRUE(read.properties.tip == "kept");
}

TEST(FieldAttributes, RefuseBadText) {
  FD<float, Multiple> list;
  FD<float, Single> single;
  struct Case {
    const char* text;
    Field* field;
    // The kind of thrown object tells the failures apart: the record for a missing brace or an
    // unknown word or type name, the text when it ends too early, an int for a bad boolean, and
    // the field when it cannot count the elements of an initial value.
    enum { ThrowsRecord, ThrowsText, ThrowsInt, ThrowsField } expected;
  };
  const Case cases[] = {
      {"rangeFrom 0}", &list, Case::ThrowsRecord},                        // no '{'
      {"{colour TRUE}", &list, Case::ThrowsRecord},                       // unknown keyword
      {"{promptNode \"Transform Scenery\"}", &list, Case::ThrowsRecord},  // no built-in type
      {"{promptNode \"TransformX\"}", &list, Case::ThrowsRecord},         // a name must end at a delimiter
      {"{rangeFrom 0", &list, Case::ThrowsText},                          // ends before '}'
      {"{tip \"open", &list, Case::ThrowsText},
      {"{push YES}", &list, Case::ThrowsInt},
      {"{beginGroup true}", &list, Case::ThrowsInt},
      {"{initElVal \"1\"}", &single, Case::ThrowsField},  // a single field cannot count elements
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Properties properties;
    int pos = 0;
    bool begin = false;
    bool end = false;
    // Declared outside the try block so that it and the record are still alive in the handlers,
    // which compare the thrown pointers with their addresses.
    String text = c.text;
    try {
      parseFieldAttributes(text, pos, properties, *c.field, begin, end);
      ADD_FAILURE() << "no failure";
    } catch (Properties* record) {
      EXPECT_EQ(c.expected, Case::ThrowsRecord);
      EXPECT_EQ(record, &properties);
    } catch (String* thrown) {
      EXPECT_EQ(c.expected, Case::ThrowsText);
      EXPECT_EQ(thrown, &text);
    } catch (int) {
      EXPECT_EQ(c.expected, Case::ThrowsInt);
    } catch (Field*) {
      EXPECT_EQ(c.expected, Case::ThrowsField);
    }
  }
}

TEST(TypeInterface, RefusesADeclarationTextEndingInBlanks) {
  // The blank after the 1 is the point of this test: the text has a name and a default value and
  // then ends in a blank with no attributes.
  static const FieldDeclarationEntry entries[] = {{SFFloat, "size 1 ", 0, nullptr, 0, nullptr}};
  static const NodeTypeDeclaration declaration = declareNodeType("Trailing", nullptr, 16, 16, 0, 0, entries);
  DynamicMField fields;
  M_<Properties> declarations;
  String scratch;
  EXPECT_THROW(buildTypeInterface(declaration, fields, declarations, scratch), Properties*);
}

TEST(TypeInterface, FindsEventsByTheirFieldNames) {
  M_<Properties> declarations;
  // The records hold bare names; the lookup finds them from an event name with set_ in front or
  // _changed behind.
  for (const char* name : {"fraction", "value", "value"}) declarations.append(Properties(name));
  EXPECT_EQ(findEvent(declarations, "set_fraction"), 0);
  EXPECT_EQ(findEvent(declarations, "value_changed"), 2);  // the later of two equal names
  // Prefix or suffix alone leaves no name to match, and "Fraction" differs from "fraction" in
  // case.
  for (const char* name : {"set_", "_changed", "Fraction"}) {
    EXPECT_THROW(findEvent(declarations, name), M_<Properties>*) << name;
  }
}
