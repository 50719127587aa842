/*
 * Gives a name the sound extension, by one backward scan.
 */
#include "core/file_names.h"

namespace {

bool isPathSeparator(char c) {
  return c == '/' || c == '\\';
}

}  // namespace

bool setWavExtension(String& name) {
  const int length = name.length();
  if (length < 2) return false;
  for (int i = length - 1; i >= 1; --i) {
    const char c = name.at(unsigned(i));
    // A dot in a folder name is no extension: "a.b/c" becomes "a.b/c.wav".
    if (isPathSeparator(c)) break;
    if (c == '.') {
      name = name.substring(0, unsigned(i)) + String(".wav");
      return true;
    }
  }
  name += ".wav";
  return true;
}
