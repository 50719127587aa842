/*
 * Supplies the captions by slot number, from language.txt where it gives them and from the
 * built-in English list otherwise. loadLanguageFile reads the file and hands its text to
 * applyLanguageText, which steps past the heading and version, notes where each caption line
 * starts and cuts the lines into zero-terminated strings. The slots in languageCaptions then point
 * into languageText, so that text has to stay unchanged for as long as they are in use.
 */
#include "ui/language_file.h"

#include "core/debug_log.h"
#include "sceneio/file_text.h"

// The built-in English captions, in file order (8-bit text: the e-acute of "bezier" is 0xE9).
static const char* const kBuiltInCaptions[kLanguageCaptionCount] = {
    "toggle wireframe mode",
    "reset view position (Numpad 5)",
    "reset view orientation (,)",
    "center view to selected control point (o)",
    "center view to pivot point (Alt NumPad 0)",
    "find thin triangle (Alt F)",
    "join selected vertex to nearest vertex, retain both vertices' color (Ctrl J)",
    "join selected vertex to nearest vertex, retain only the destination vertex's color (J)",
    "join close vertices from copied part to slected part (Shift J)",
    "join close vertices for all shown parts",
    "paste in zero to the selected vertex's X component (Alt X)",
    "build sphere for selected part",
    "build cylinder for selected part",
    "build cone for selected part",
    "build rings for selected part",
    "create nurbs lathe (click in 3d window to specify location, oriantation and control points)",
    "build bendy lathe for selected part",
    "build torus for selected part",
    "build b\xe9"
    "zier lathe for selected part",
    "build box for selected part",
    "build rectangle for selected part",
    "undo (Ctrl Z)",
    "redo (Ctrl Y)",
    "reset rotations in all parts (Alt R)",
    "new qltx file (Ctrl N)",
    "open qltx file (Ctrl O)",
    "open qltx file from the web",
    "save qltx file (Ctrl S)",
    "scene tree window (T)",
    "copy vertex/part (Ctrl C)",
    "vertex coord (Alt NumPad 4 6 2 8 3 9)",
    "vertex color (Ctrl [ ] ; ' . / )",
    "zoom ( - + )",
    "view orientation ([ ] ; ' . / )",
    "reset view orientation (,)",
    "offset view orientation at a right angle (1 2 3 4 5 6)",
    "view position (NumPad 4 6 2 8 3 9)",
    "move pivot point",
    "compile Part and it's decendents scale and rotation fields",
    "toggle perspective",
    "help (F1)",
    "break coord join (B)",
    "delete selected triangle",
    "delete triangles down from selected vertex (Shif D)",
    "delete triangles left from selected vertex (Shif L)",
    "join colors in vertices that equal the same color and whose coords are joined",
    "paste copied color to selected vertex (C)",
    "paste copied color to part (Alt C)",
    "paste ownership from copied part into the selected vertex",
    "paste triangles from the copied part in X mirrored form into the selected part",
    "add triangles from the copied part in X mirrored form to the selected part",
    "mirror part",
    "swap triangle divide at the slected edge (D)",
    "create new triangle from the selected edge (between the red & green dots) (M)",
    "split triangle between the vertices marked by the red and green dots (S)",
    "add a ColorSweep for selected parts",
    "copy upper selected parts to lower selected parts",
    "place selected part/s",
    "swap vertex's index order with previous/next (U I)",
    "select previous/next vertex in index order (F3 F4)",
    "select previous/next triangle that shares the selected vertex (W E)",
    "select previous/next corner in triangle (F7 F8)",
    "toggle background color (Ctrl B)",
    "generate triangle from selected edge and copied vertex",
    "build model morpher for selected quiltex node",
    "build av segment for selected part",
    "do build cycle",
};

LanguageCaptions g_languageCaptions;

// The fallback works slot by slot: a file with only ten captions fills slots 0 to 9, and the later
// slots keep their English text. A slot out of range gives an empty string, not null.
const char* languageCaption(int slot) {
  if (slot < 0 || slot >= kLanguageCaptionCount) return "";
  return languageCaptions[slot] ? languageCaptions[slot] : kBuiltInCaptions[slot];
}

namespace {

// Takes an unsigned char so that 8-bit letters such as 0xE9 count as text; as negative values they
// would pass for control characters.
bool isControl(unsigned char c) {
  return c < 32;
}

// Blanks (every character up to and including the space), commas and "#" comment lines.
void skipCaptionSeparators(const String& text, int& pos) {
  const char* t = text.text();
  int length = text.length();
  while (pos < length) {
    unsigned char c = static_cast<unsigned char>(t[pos]);
    if (c <= ' ' || c == ',') {
      ++pos;
    } else if (c == '#') {
      while (pos < length && t[pos] != '\n') ++pos;
    } else {
      break;
    }
  }
}

// Letters count as part of the version, so "1.2b" is skipped whole. The first caption therefore
// needs a blank or comma before it, or its first word would be swallowed too.
void skipVersionNumber(const String& text, int& pos) {
  const char* t = text.text();
  while (pos < text.length()) {
    unsigned char c = static_cast<unsigned char>(t[pos]);
    bool numberChar = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                      c == '_' || c == '+' || c == '-' || c == '.';
    if (!numberChar) return;
    ++pos;
  }
}

// The start of each caption line that the text holds, at most one per slot.
int findCaptionStarts(const String& text, int pos, int (&starts)[kLanguageCaptionCount]) {
  const char* t = text.text();
  int length = text.length();
  int found = 0;
  // The slot limit keeps the writes inside starts; further lines are ignored. Blank lines and
  // comment lines use up no slot: "undo\n\n# x\nredo" gives the starts 0 and 10.
  while (found < kLanguageCaptionCount && pos < length) {
    starts[found++] = pos;
    while (pos < length && t[pos] != '\n') ++pos;
    while (pos < length && isControl(static_cast<unsigned char>(t[pos]))) ++pos;
    skipCaptionSeparators(text, pos);
  }
  return found;
}

}  // namespace

void resetLanguageCaptions() {
  for (const char*& caption : languageCaptions) caption = nullptr;
}

void applyLanguageText(const String& fileText) {
  // Clearing first means that both a failed search and a short file leave built-in captions, and
  // that no slot still points into the old languageText when it is replaced below.
  resetLanguageCaptions();
  int heading = fileText.findFrom(String("*/"), 0);
  // The search begins at the end of the heading, so a "Version:" inside the heading itself is not
  // taken.
  int version = heading < 0 ? -1 : fileText.findFrom(String("Version:"), heading);
  if (version < 0) {
    appendDebugLog(heading < 0 ? "language.txt has no end of heading \"*/\"; the built-in captions stay"
                               : "language.txt has no \"Version:\"; the built-in captions stay");
    return;
  }
  String text = fileText.substring(heading);
  // Moves the position into the shortened text and past the 8 characters of "Version:". With the
  // heading's end at 100 and the version at 104, pos is 12.
  int pos = version - heading + 8;
  skipCaptionSeparators(text, pos);
  skipVersionNumber(text, pos);
  skipCaptionSeparators(text, pos);
  int starts[kLanguageCaptionCount];
  // The starts have to be found while the line breaks are still there; after the zeros below are
  // written, the search would see a single line.
  int found = findCaptionStarts(text, pos, starts);
  // Each caption ends at the first control character of its line, and at the length limit.
  for (int i = 0; i < text.length(); ++i)
    if (isControl(static_cast<unsigned char>(text.at(unsigned(i))))) text[unsigned(i)] = 0;
  for (int slot = 0; slot < found; ++slot) {
    int end = starts[slot];
    while (end < text.length() && text.at(unsigned(end)) != 0) ++end;
    // A caption of exactly kLanguageCaptionLimit characters stays whole; a longer one is cut by a
    // zero written over its first surplus character.
    if (end - starts[slot] > kLanguageCaptionLimit) text[unsigned(starts[slot] + kLanguageCaptionLimit)] = 0;
  }
  languageText = text;
  // The pointers are taken from languageText and not from the local text, which is gone when this
  // function returns.
  for (int slot = 0; slot < found; ++slot) languageCaptions[slot] = languageText.text() + starts[slot];
}

// The file name is appended directly, so dataFolder has to end with its own separator. Empty text
// leaves the built-in captions without a log entry.
void loadLanguageFile(const String& dataFolder) {
  resetLanguageCaptions();
  String text = readWholeFile(dataFolder + "language.txt");
  if (text.length() == 0) return;
  applyLanguageText(text);
}
