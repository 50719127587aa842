#pragma once

// File names derived from the open scene's name.

#include "core/string.h"

// Makes the text end in ".wav": an extension after the last path separator ('/' or '\') is
// replaced, else ".wav" is appended; the first character never starts an extension. False (text
// unchanged) for a text shorter than 2 characters.
bool setWavExtension(String& name);
