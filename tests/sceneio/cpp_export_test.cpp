// The C++ writers: the ScriptBind skeleton, a node's construction code and a node type's
// declaration lines, which must give back the registry's declarations when read again.

#include "sceneio/cpp_export.h"

#include <cstdlib>
#include <map>
#include <vector>

#include "core/global_lists.h"
#include "nodes/grouping.h"
#include "nodes/shape.h"
#include "sceneio/write_node.h"
#include "tests/sceneio/side_export_fixture.h"
#include "tests/peer_programs.h"

namespace {

class CppExportTest : public SideExportTest {
 protected:
  // The tree rows are global, so they are emptied here; otherwise the rows of one test would still
  // be bound in the next.
  void TearDown() override {
    sceneTreeRows.resize(0);
    SideExportTest::TearDown();
  }

  void addRow(Node* node) {
    SceneTreeListItem row;
    row.node = node;
    sceneTreeRows.append(row);
  }

  // Compiles the source against a header that declares what it names; true when it is valid C++.
  bool compiles(const std::string& source) {
    // The stubs cover just the names the skeletons in these tests use. Node needs its virtual
    // destructor because the skeleton applies dynamic_cast to it, and a test that binds a type
    // other than Transform or Shape has to add that type here.
    const std::string header =
        "#include <cmath>\nstruct String{String(const char*){}};\nstruct Node{virtual ~Node(){}};\n"
        "struct NodePtr{Node* p;};\nstruct Transform:Node{};\nstruct Shape:Node{};\nextern float g_time;\n";
    // Each stream is a temporary that closes at the end of its statement, so both files are
    // complete on disk before g++ starts.
    std::ofstream(folder + "/quiltex3d.h") << header;
    std::ofstream(folder + "/bind.cpp") << source;
    const std::string command = "cd '" + folder + "' && g++ -std=c++20 -fsyntax-only bind.cpp >gcc.txt 2>&1";
    const bool ok = std::system(command.c_str()) == 0;
    if (!ok) ADD_FAILURE() << readFile(folder + "/gcc.txt") << source;
    return ok;
  }
};

TEST_F(CppExportTest, TheSkeletonBindsTheNamedNodesInRowOrder) {
  Ptr<Transform> body = new Transform();
  body->name = "Body";
  Ptr<Shape> head = new Shape();
  head->name = "Head";
  Ptr<Group> unnamed = new Group();
  // The unnamed group sits between the two named nodes, so the checks also show that leaving out a
  // row keeps the order of the others and leaves no stray comma.
  for (Node* node : {(Node*)body.get(), (Node*)unnamed.get(), (Node*)head.get()}) addRow(node);
  const std::string out = asStd(scriptBindText("c:\\a\\b.qltx", scriptBindNodes()));
  EXPECT_NE(out.find("String g_bindQltxFile=\"c:\\\\a\\\\b.qltx\";\n"), std::string::npos) << out;
  EXPECT_NE(out.find("file\n\tTransform& Body;\n\tShape& Head;\n\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\t\tTransform& i_Body,\n\t\tShape& i_Head\n\t):\n\tBody(i_Body),\n\tHead(i_Head)\n{"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\t\t*dynamic_cast<Transform*>(getNodeFromName(\"Body\").p),\n"), std::string::npos)
      << out;
  if (peerAvailable("g++")) {
    EXPECT_TRUE(compiles(out));
  }
}

TEST_F(CppExportTest, HostileNamesAndPathsStayValidCpp) {
  Ptr<Transform> odd = new Transform();
  // The name holds a quote, a backslash, a line break and a space, so it cannot serve as a C++
  // identifier. The search below checks the string literal; the member name made from it is
  // checked by compiling.
  odd->name = "a\"b\\c\nd e";
  addRow(odd.get());
  const std::string out = asStd(scriptBindText("/x/\"q\"\n.qltx", scriptBindNodes()));
  EXPECT_NE(out.find("getNodeFromName(\"a\\\"b\\\\c\\nd e\")"), std::string::npos) << out;
  if (peerAvailable("g++")) {
    EXPECT_TRUE(compiles(out));
  }

  // Without named nodes the whole skeleton still stands.
  sceneTreeRows.resize(0);
  const std::string empty = asStd(scriptBindText("m.qltx", scriptBindNodes()));
  EXPECT_NE(empty.find("class ScriptBind{"), std::string::npos);
  if (peerAvailable("g++")) {
    EXPECT_TRUE(compiles(empty));
  }
}

TEST_F(CppExportTest, TheExportNeverWritesOverAFile) {
  const String model = (folder + "/m.qltx").c_str();
  ASSERT_TRUE(exportScriptBind(model));
  EXPECT_TRUE(messages.requests().empty());
  const std::string first = readFile(folder + "/m.cpp");
  EXPECT_NE(first.find("class ScriptBind"), std::string::npos);
  // The second call finds the m.cpp that the first one wrote, so it must refuse, say why, and
  // leave the content as it was.
  EXPECT_FALSE(exportScriptBind(model));
  ASSERT_EQ(messages.requests().size(), 1u);
  EXPECT_EQ(messages.requests()[0].text,
            folder + "/m.cpp\nalready exists!\nDelete or rename this cpp file to use this command");
  EXPECT_EQ(readFile(folder + "/m.cpp"), first);
  EXPECT_FALSE(exportScriptBind(""));
  EXPECT_EQ(messages.requests().back().text, "Can not create output file name!");
}

TEST_F(CppExportTest, ANodeWritesItsCreationAndItsChangedFields) {
  Ptr<Transform> body = new Transform();
  body->name = "Body";
  body->translation.value = {1, 2, 3};
  Ptr<Group> child = new Group();
  body->children.value.append(child.get());
  String out;
  body->writeCpp(out, 1);
  const std::string text = asStd(out);
  // A reverse search that may start only at position 0 is a test for "begins with": the creation
  // line has to come first.
  EXPECT_EQ(text.rfind("Transform* Body = new Transform;\n", 0), 0u) << text;
  EXPECT_NE(text.find("Body->translation="), std::string::npos) << text;
  // The scale was never changed from its default, so no assignment for it may appear.
  EXPECT_EQ(text.find("Body->scale"), std::string::npos) << text;
  EXPECT_NE(text.find("Group* n"), std::string::npos) << text;
  // Written once per list: a second write with the list kept names nothing new.
  String again;
  body->writeCpp(again, 0);
  EXPECT_EQ(again.length(), 0);

  // A colour effect's colours are not written, and stay.
  Ptr<ColorEffect> skin = colours("skin", 2);
  String effect;
  skin->writeCpp(effect, 1);
  // The search is case-sensitive, so a type name such as ColorEffect in the text does not count as
  // a written color field.
  EXPECT_EQ(asStd(effect).find("color"), std::string::npos) << asStd(effect);
  EXPECT_EQ(skin->color.value.count, 2);
}

// ---- declaration lines read back --------------------------------------------------------------

std::string unescapeCpp(const std::string& literal) {
  std::string out;
  for (size_t i = 0; i < literal.size(); ++i) {
    if (literal[i] != '\\') {
      out += literal[i];
      continue;
    }
    const char c = literal[++i];
    out += c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
  }
  return out;
}

// The end of the C++ string literal that opens at text[open].
size_t literalEnd(const std::string& text, size_t open) {
  // A backslash moves two characters on, so an escaped quote does not end the literal. In "a\"b"
  // opened at 0 the index goes 1, 2, 4, 5 and stops at the last quote. The loop relies on a
  // closing quote being there.
  size_t i = open + 1;
  while (text[i] != '"') i += text[i] == '\\' ? 2 : 1;
  return i;
}

// A name that is not in the table makes at() throw and fails the test, so a flag the writer starts
// to emit must be added here. The entry "0" is the text of a field without flags.
int flagOf(const std::string& name) {
  static const std::map<std::string, int> flags = {{"UNREADABLE", UNREADABLE},
                                                   {"UNWRITEABLE", UNWRITEABLE},
                                                   {"DO_NOT_OUTPUT", DO_NOT_OUTPUT},
                                                   {"DO_NOT_SAVE", DO_NOT_SAVE},
                                                   {"BLOCK_USE", BLOCK_USE},
                                                   {"BLOCK_NEW", BLOCK_NEW},
                                                   {"SAME_AS_LAST", SAME_AS_LAST},
                                                   {"PUSH", PUSH},
                                                   {"DISABLE", DISABLE},
                                                   {"DISABLE_LEN", DISABLE_LEN},
                                                   {"AXIS3F", AXIS3F},
                                                   {"NO_LABEL", NO_LABEL},
                                                   {"NO_VALUE_TEXT", NO_VALUE_TEXT},
                                                   {"FIXED_WIDTH", FIXED_WIDTH},
                                                   {"SOURCE_PARTS", SOURCE_PARTS},
                                                   {"TARGET_PARTS", TARGET_PARTS},
                                                   {"PUSH_LEFT", PUSH_LEFT},
                                                   {"0", 0}};
  return flags.at(name);
}

int typeCodeOf(const std::string& upperName) {
  for (int code = 0; code < 64; ++code) {
    bool multiple = false;
    Field* field = nullptr;
    // Not every code from 0 to 63 is a field type; createField throws for the gaps, and those
    // codes are passed over.
    try {
      field = createField(code, multiple);
    } catch (...) {
      continue;
    }
    // The comparison needs the field alive, so its result is kept until the field is deleted,
    // which happens on a match and on a miss alike.
    const bool match = asStd(field->typeName().toUpper()) == upperName;
    delete field;
    if (match) return code;
  }
  return -1;
}

// The declaration entries of the lines, their prompt nodes and tips taken from the two texts.
struct ReadBack {
  // These vectors own the text and lists that the entries point into, so a ReadBack must outlive
  // every use of its entries and must not grow afterwards.
  std::vector<std::string> declarations;
  std::vector<std::string> tips;
  std::vector<std::vector<NodeTypeId>> prompts;
  std::vector<FieldDeclarationEntry> entries;
};

void readBack(const std::string& lines, const std::string& prompts, const std::string& tips, ReadBack& out) {
  // The BIField lines are walked in order, while two further positions move through the prompt
  // arrays and the tips. Those texts hold something just for fields that have a prompt or a tip,
  // so all three must be in the same field order.
  size_t pos = 0;
  std::map<std::string, NodeTypeId> constants = {{"_GROUP", NodeTypeId::Group},
                                                 {"LOD_TYPE", NodeTypeId::LOD}};
  for (int id = 0; id < builtInTypeCount; ++id)
    constants.emplace(asStd(nodeTypeNames[unsigned(id)].toUpper()) + "_TYPE", NodeTypeId(id));
  size_t promptPos = 0, tipPos = 0;
  while ((pos = lines.find("\tBIField(", pos)) != std::string::npos) {
    const size_t comma = lines.find(',', pos);
    // "\tBIField(" is 9 characters long, so the type name lies between pos + 9 and the comma.
    const std::string type = lines.substr(pos + 9, comma - pos - 9);
    const size_t open = lines.find('"', comma);
    const size_t close = literalEnd(lines, open);
    out.declarations.push_back(unescapeCpp(lines.substr(open + 1, close - open - 1)));
    size_t end = lines.find(")\n", close);
    const size_t promptMark = lines.find(",\tINIT_PROMPT_NODE(", close);
    // The search for the mark runs on into later lines; it belongs to this field if it comes
    // before this line's end.
    const bool hasPrompt = promptMark != std::string::npos && promptMark < end;
    if (hasPrompt) end = lines.find(")\n", lines.find(')', promptMark) + 1);
    const std::string flagText = lines.substr(close + 3, (hasPrompt ? promptMark : end) - close - 3);
    int flags = 0;
    // For "PUSH | DISABLE" the bar is found at 4 and the next name starts at 7; the last name has
    // no bar, takes the rest, and start moves past the end.
    for (size_t start = 0; start < flagText.size();) {
      size_t bar = flagText.find(" | ", start);
      if (bar == std::string::npos) bar = flagText.size();
      flags |= flagOf(flagText.substr(start, bar - start));
      start = bar + 3;
    }
    std::vector<NodeTypeId> promptList;
    if (hasPrompt) {
      const size_t brace = prompts.find("{", promptPos);
      const size_t closeBrace = prompts.find("}", brace);
      // The added separator lets the last name end like the others. An empty list becomes just ",
      // ", for which the loop does not run.
      std::string list = prompts.substr(brace + 1, closeBrace - brace - 1) + ", ";
      for (size_t s = 0; s + 2 < list.size();) {
        const size_t sep = list.find(", ", s);
        promptList.push_back(constants.at(list.substr(s, sep - s)));
        s = sep + 2;
      }
      promptPos = closeBrace;
    }
    out.prompts.push_back(promptList);
    const std::string name = out.declarations.back().substr(0, out.declarations.back().find_first_of(" {"));
    const std::string tipHead = "const char* tip_" + name + " = \"";
    std::string tip;
    const bool hasTip = tips.compare(tipPos, tipHead.size(), tipHead) == 0;
    if (hasTip) {
      const size_t open = tipPos + tipHead.size() - 1;
      const size_t tipClose = literalEnd(tips, open);
      tip = unescapeCpp(tips.substr(open + 1, tipClose - open - 1));
      tipPos = tips.find('\n', tipClose) + 1;
    }
    // The marker \x01 tells a field without a tip from one whose tip is empty; the last loop turns
    // it into a null pointer.
    out.tips.push_back(hasTip ? tip : std::string("\x01"));
    out.entries.push_back(FieldDeclarationEntry{typeCodeOf(type), nullptr, flags, nullptr, 0, nullptr});
    pos = end;
  }
  // Pointers are taken after the vectors have their final size, because a push_back may move the
  // strings and leave earlier pointers dangling.
  for (size_t i = 0; i < out.entries.size(); ++i) {
    out.entries[i].declaration = out.declarations[i].c_str();
    out.entries[i].promptNodes = out.prompts[i].data();
    out.entries[i].promptNodeCount = int(out.prompts[i].size());
    out.entries[i].tip = out.tips[i] == "\x01" ? nullptr : out.tips[i].c_str();
  }
}

TEST_F(CppExportTest, EveryBuiltInTypesDeclarationLinesGiveBackItsInterface) {
  for (int id = 0; id < builtInTypeCount; ++id) {
    ProtoInterface& original = *nodeTypeTable[unsigned(id)];
    // The writer collects prompt arrays and tips in these globals, and readBack reads both from
    // their start, so each type needs them empty.
    g_cppPromptNodeArrays = "";
    g_cppTipTexts = "";
    String lines;
    original.writeCpp(lines, 1);
    ReadBack back;
    readBack(asStd(lines), asStd(g_cppPromptNodeArrays), asStd(g_cppTipTexts), back);
    const std::string type = asStd(nodeTypeNames[unsigned(id)]);
    // This must stop the test on a mismatch, since the loop below indexes the rebuilt declarations
    // by the original's count.
    ASSERT_EQ(int(back.entries.size()), original.fieldCount()) << type << "\n" << asStd(lines);
    const NodeTypeDeclaration declaration{
        type.c_str(), "", 0, 0, 0, 0, back.entries.data(), int(back.entries.size())};
    ProtoInterface rebuilt;
    String scratch;
    buildTypeInterface(declaration, rebuilt, rebuilt.declarations, scratch);
    for (int i = 0; i < original.fieldCount(); ++i) {
      const Properties& want = original.declarations[unsigned(i)];
      const Properties& got = rebuilt.declarations[unsigned(i)];
      const std::string where = type + "." + asStd(want.name) + "\n" + asStd(lines);
      EXPECT_EQ(asStd(got.name), asStd(want.name)) << where;
      EXPECT_EQ(got.flags, want.flags) << where;
      EXPECT_EQ(got.promptNode, want.promptNode) << where;
      EXPECT_EQ(got.group, want.group) << where;
      EXPECT_EQ(got.startAtIndex, want.startAtIndex) << where;
      EXPECT_FLOAT_EQ(float(got.rangeFrom), float(want.rangeFrom)) << where;
      EXPECT_FLOAT_EQ(float(got.rangeTo), float(want.rangeTo)) << where;
      EXPECT_EQ(asStd(got.initElVal), asStd(want.initElVal)) << where;
      EXPECT_EQ(asStd(got.incElVal), asStd(want.incElVal)) << where;
      EXPECT_EQ(got.initElLen, want.initElLen) << where;
      EXPECT_EQ(got.incElLen, want.incElLen) << where;
      EXPECT_EQ(asStd(got.tip), asStd(want.tip)) << where;
      String wantValue, gotValue;
      // Comparing the written text of the defaults works for every field type without a cast.
      original.field(i)->writeValue(wantValue);
      rebuilt.field(i)->writeValue(gotValue);
      EXPECT_EQ(asStd(gotValue), asStd(wantValue)) << where;
    }
  }
}

}  // namespace
