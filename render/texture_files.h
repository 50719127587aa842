#pragma once

// Which texture files a scene may open: a relative url inside the folder its scene came from, naming
// a regular file; absolute paths, ".." steps and remote urls are refused.

#include <string>

#include "core/string.h"

// The file path of the url under folder; false when the url may not be opened from disk.
bool localTextureFile(const String& url, const String& folder, std::string& path);
