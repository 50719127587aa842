/*
 * Compares the static node type declarations with a golden text file and checks that their tables
 * are consistent. Each type becomes a header line followed by one indented line per field, and the
 * two lists are compared position by position, so order counts as much as content. The second test
 * reads the raw tables directly and needs no golden file.
 */
#include "core/node_type_declaration.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/core/declaration_text.h"
#include "tests/test_data.h"

namespace {

// Escapes line breaks and tabs too, so one declaration stays on one golden line. The text must not
// be null, hence the callers' checks for an absent containerField or tip.
std::string quoted(const char* text) {
  std::string out = "\"";
  for (const char* c = text; *c; ++c) {
    if (*c == '\\' || *c == '"') out += '\\';
    if (*c == '\n') {
      out += "\\n";
      continue;
    }
    if (*c == '\t') {
      out += "\\t";
      continue;
    }
    out += *c;
  }
  return out + "\"";
}

// Prints - for no prompt nodes, so the column is not left blank; ids 26 and 32 give 26,32.
std::string promptText(const FieldDeclarationEntry& entry) {
  if (entry.promptNodeCount == 0) return "-";
  std::string out;
  for (int i = 0; i < entry.promptNodeCount; ++i) {
    if (i) out += ',';
    out += std::to_string(int(entry.promptNodes[i]));
  }
  return out;
}

// The declarations as lines of text, in the form of the golden file made from the type tables.
std::vector<std::string> dumpDeclarations() {
  std::vector<std::string> lines;
  for (int id = 0; id < nodeTypeDeclarationCount; ++id) {
    const NodeTypeDeclaration& type = *g_nodeTypeDeclarations[id];
    std::ostringstream line;
    // An absent containerField prints as a bare -, which keeps it apart from an empty one, printed
    // as two quotes.
    line << "type " << id << ' ' << quoted(type.typeName) << " containerField "
         << (type.containerField ? quoted(type.containerField) : "-") << " icon " << type.iconWidth << ' '
         << type.iconHeight << ' ' << type.iconX << ' ' << type.iconY << " fields " << type.fieldCount;
    lines.push_back(line.str());
    for (int i = 0; i < type.fieldCount; ++i) {
      const FieldDeclarationEntry& entry = type.entries[i];
      std::ostringstream field;
      field << "  " << i << ' ' << goldenTypeNames[entry.typeCode] << ' ' << quoted(entry.declaration)
            << " flags " << flagText(entry.flags) << " prompt " << promptText(entry) << " tip "
            << (entry.tip ? quoted(entry.tip) : "-");
      lines.push_back(field.str());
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

void expectSameLines(const std::vector<std::string>& actual, const std::vector<std::string>& golden) {
  // readLines returns an empty list for a file it cannot open; this stops here with one clear
  // message.
  ASSERT_FALSE(golden.empty()) << "golden file missing or empty";
  int mismatches = 0;
  // Goes on to the end of the longer list, but stops after 20 differences, since one inserted line
  // shifts everything behind it.
  for (size_t i = 0; i < std::max(actual.size(), golden.size()) && mismatches < 20; ++i) {
    const std::string a = i < actual.size() ? actual[i] : "<missing>";
    const std::string g = i < golden.size() ? golden[i] : "<missing>";
    if (a == g) continue;
    ++mismatches;
    ADD_FAILURE() << "line " << i + 1 << "\n  declared: " << a << "\n  golden:   " << g;
  }
  EXPECT_EQ(actual.size(), golden.size());
}

}  // namespace

TEST(NodeTypeDeclarations, MatchTheTypeTables) {
  expectSameLines(dumpDeclarations(),
                  readLines(std::string(QUILTEX_TEST_DATA) + "/node_type_declarations.golden"));
}

TEST(NodeTypeDeclarations, AreWellFormed) {
  for (int id = 0; id < nodeTypeDeclarationCount; ++id) {
    SCOPED_TRACE(id);
    const NodeTypeDeclaration* type = g_nodeTypeDeclarations[id];
    // These two checks end the test at once, because the lines below dereference the pointers.
    ASSERT_NE(type, nullptr);
    ASSERT_NE(type->typeName, nullptr);
    EXPECT_EQ(type->entries == nullptr, type->fieldCount == 0);
    for (int i = 0; i < type->fieldCount; ++i) {
      const FieldDeclarationEntry& entry = type->entries[i];
      EXPECT_TRUE(entry.typeCode >= SFBool && entry.typeCode <= MFVec3f);
      EXPECT_NE(entry.typeCode, SFImage);
      EXPECT_NE(entry.typeCode, MFImage);
      // The mask keeps only bits above the defined flags: with a fieldFlagCount of 3 it would
      // clear bits 0 to 2, and a flags value of 8 would fail.
      EXPECT_EQ(entry.flags & ~((1 << fieldFlagCount) - 1), 0);
      EXPECT_EQ(entry.promptNodes == nullptr, entry.promptNodeCount == 0);
      for (int p = 0; p < entry.promptNodeCount; ++p) {
        EXPECT_GE(int(entry.promptNodes[p]), 0);
        EXPECT_LT(int(entry.promptNodes[p]), nodeTypeDeclarationCount);
      }
    }
  }
}
