#pragma once

// Which texture files a scene may open: a relative url inside the folder its scene came from, naming
// a regular file; absolute paths, ".." steps and remote urls are refused.

#include <string>

#include "core/string.h"

class ImageTexture;

// The file path of the url under folder; false when the url may not be opened from disk.
bool localTextureFile(const String& url, const String& folder, std::string& path);

// Loads the image texture's first url while it asks for a load, logging a load that succeeded; a
// failed load is tried again at the next draw.
void loadImageTexture(ImageTexture& image);
