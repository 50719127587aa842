#pragma once

// The user-interface language file: "language.txt" in the data folder replaces the 67 tool-tip
// captions of the tool bars and a few other buttons. Read once, before the tool bars are built; a
// button takes the caption current when it is made.
//
// The file: a free heading ended by "*/", the word "Version:" and a version number, then the captions
// in slot order, one a line. Blanks, commas and "#" comment lines before a caption are skipped; a
// caption ends at the end of its line. A file without the heading's end or the version keeps the
// built-in captions (with one log line); slots the file does not reach keep theirs.

#include "core/string.h"

inline constexpr int kLanguageCaptionCount = 67;
// Longer captions are cut here.
inline constexpr int kLanguageCaptionLimit = 200;

// The language file as the shell loaded it at start-up (program wiring, not reset).
struct LanguageCaptions {
  // The captions the file replaced (lines of text); none where the built-in text holds.
  const char* captions[kLanguageCaptionCount] = {};
  // The text of the loaded file; the replaced captions point into it for the rest of the run.
  String text;
};
extern LanguageCaptions g_languageCaptions;
// The members' design names.
inline auto& languageCaptions = g_languageCaptions.captions;
inline auto& languageText = g_languageCaptions.text;
// The current caption of a slot; empty for a slot outside the table.
const char* languageCaption(int slot);

// Reads dataFolder + "language.txt"; a missing or empty file keeps the built-in captions.
void loadLanguageFile(const String& dataFolder);
// Takes the captions from a language text.
void applyLanguageText(const String& text);
// Every slot back to its built-in text.
void resetLanguageCaptions();
