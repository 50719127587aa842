/*
 * Feeds language texts to applyLanguageText and reads the captions back by slot number. A good
 * text fills the slots in order; one without its heading end or version marker changes nothing and
 * logs the reason. The captions are shared by the whole program, so the fixture puts the built-in
 * ones back after each test.
 */
#include "ui/language_file.h"

#include <gtest/gtest.h>

#include <string>

#include "core/debug_log.h"

namespace {

class LanguageFileTest : public ::testing::Test {
 protected:
  void TearDown() override { resetLanguageCaptions(); }
};

// The "#" inside the heading starts no comment, and the rest of the version line is no caption.
// Blank and comment lines use up no slot, so three captions land in slots 0 to 2.
TEST_F(LanguageFileTest, CaptionsSkipBlanksCommasAndCommentLinesAndLoseTheirLineEnds) {
  applyLanguageText(
      "free heading, # not a comment here */ Version: 1.2-b_3+\r\n"
      "# a comment line\r\n"
      "mode fil de fer\r\n"
      "  ,, r\xe9initialiser la position\r\n"
      "\r\n"
      "# another\n"
      ",orientation\n");
  EXPECT_STREQ(languageCaption(0), "mode fil de fer");
  EXPECT_STREQ(languageCaption(1), "r\xe9initialiser la position");
  EXPECT_STREQ(languageCaption(2), "orientation");
  // Slots the file does not reach keep their built-in text.
  EXPECT_STREQ(languageCaption(3), "center view to selected control point (o)");
  EXPECT_STREQ(languageCaption(66), "do build cycle");
  EXPECT_STREQ(languageCaption(67), "");
}

TEST_F(LanguageFileTest, AFullFileReplacesEverySlotInOrderAndLongCaptionsAreCut) {
  std::string text = "*/\nVersion: 2\n";
  // Numbered captions make a shift by one slot visible; the extra line after them must be ignored.
  for (int i = 0; i < kLanguageCaptionCount; ++i) text += "caption " + std::to_string(i) + "\n";
  text += "one too many\n";
  applyLanguageText(String(text.c_str()));
  for (int i = 0; i < kLanguageCaptionCount; ++i)
    EXPECT_EQ(std::string(languageCaption(i)), "caption " + std::to_string(i));

  // The cut-off rest of the long line is dropped and does not spill into slot 1.
  std::string longLine(500, 'x');
  applyLanguageText(String(("*/ Version: 1\n" + longLine + "\nnext\n").c_str()));
  EXPECT_EQ(std::string(languageCaption(0)).size(), size_t(kLanguageCaptionLimit));
  EXPECT_STREQ(languageCaption(1), "next");
}

TEST_F(LanguageFileTest, MissingMarkersOrFileKeepTheBuiltInCaptions) {
  struct Case {
    const char* text;
    const char* logged;
  };
  const Case cases[] = {
      {"Version: 1\nnew caption\n", "language.txt has no end of heading \"*/\"; the built-in captions stay"},
      {"heading */\nnew caption\n", "language.txt has no \"Version:\"; the built-in captions stay"},
  };
  for (const Case& c : cases) {
    applyLanguageText(String(c.text));
    EXPECT_STREQ(languageCaption(0), "toggle wireframe mode");
    // The newest log line belongs to the text just applied.
    EXPECT_STREQ(debugLogLines()[unsigned(debugLogLines().count - 1)].text(), c.logged);
  }
  // Changes slot 0 first, so the check below proves that a missing file brings the built-in
  // caption back.
  applyLanguageText(String("*/ Version: 1\nchanged\n"));
  loadLanguageFile(String("/nonexistent-folder-of-the-test/"));
  EXPECT_STREQ(languageCaption(0), "toggle wireframe mode");
}

}  // namespace
