// The word and skipping readers of the scene and script languages.

#include <gtest/gtest.h>

#include "core/scene_text.h"

namespace {

// The readers differ in the characters they take: readSceneWord accepts points,
// readSceneIdentifier stops at one, and readIdName takes the slash and the minus but no point or
// apostrophe. With no fitting character the word is empty and the position stays on the brace.
TEST(SceneTokens, WordReadersTakeTheirCharacterClass) {
  struct Case {
    String (*read)(const String&, int&);
    const char* text;
    const char* word;
    int end;
  };
  const Case cases[] = {
      {readSceneWord, " ,a.b-c+d_1{", "a.b-c+d_1", 11},
      {readSceneIdentifier, "\n# c\n name_2.x", "name_2", 12},
      {readIdName, "  Box-1/x.translation", "Box-1/x", 9},
      {readIdName, "A'b", "A", 1},
      {readSceneWord, "  {", "", 2},
  };
  for (const Case& c : cases) {
    String text(c.text);
    int pos = 0;
    EXPECT_TRUE(c.read(text, pos) == c.word) << c.text;
    EXPECT_EQ(pos, c.end) << c.text;
  }
}

TEST(SceneTokens, TokenEndAndNextLine) {
  String text("PROFILE Immersive\n\n\tNext");
  int pos = 0;
  skipToTokenEnd(text, pos);
  EXPECT_EQ(pos, 7);
  // The empty line and the tab are passed as well, so the position lands on the N at 20.
  skipToNextLine(text, pos);
  EXPECT_EQ(pos, 20);
  String open("noEnd");
  pos = 0;
  // A token that runs up to the end of the text has no end to find, which throws.
  EXPECT_THROW(skipToTokenEnd(open, pos), String*);
  String last("x\n");
  pos = 0;
  skipToNextLine(last, pos);
  EXPECT_EQ(pos, 2);
}

TEST(SceneTokens, ScriptWhitespaceHasSlashCommentsAndNoCommas) {
  String text(" // note\n  x");
  int pos = 0;
  skipScriptWhitespace(text, pos);
  EXPECT_EQ(pos, 11);
  String comma(" ,x");
  pos = 0;
  skipScriptWhitespace(comma, pos);
  EXPECT_EQ(pos, 1);
  String hash(" # x");
  pos = 0;
  skipScriptWhitespace(hash, pos);
  EXPECT_EQ(pos, 1);
}

TEST(SceneTokens, InLineScriptWhitespaceStopsAtTheLineEnd) {
  String text("  \n x");
  int pos = 0;
  skipScriptWhitespaceInLine(text, pos);
  EXPECT_EQ(pos, 2);
  // After the line feed the blank of the next line is skipped too, up to the x at 7.
  String comment(" // c\n x");
  pos = 0;
  skipScriptWhitespaceInLine(comment, pos);
  EXPECT_EQ(pos, 7);  // the comment goes together with the line feed that ends it
}

}  // namespace
