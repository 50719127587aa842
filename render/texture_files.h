#pragma once

// Which texture files a scene may open: a relative url inside the folder its scene came from, naming
// a regular file; absolute paths, ".." steps and remote urls are refused.

#include <memory>
#include <string>

#include "core/string.h"
#include "platform/device.h"

class ImageTexture;

// The file path of the url under folder; false when the url may not be opened from disk.
bool localTextureFile(const String& url, const String& folder, std::string& path);

// The texture of a local url under folder; none when it may not be opened, is missing or is no
// readable PNG image. Each failing address is named once in the log with the reason.
std::unique_ptr<DeviceTexture> loadTextureFile(const String& url, const String& folder);
// The log names failing addresses again (tests).
void forgetReportedTextureFailures();

// Loads the image texture's first url while it asks for a load, logging a load that succeeded; a
// failed load is tried again at the next draw.
void loadImageTexture(ImageTexture& image);
