#include "nodes/appearance.h"

#include "core/file_urls.h"
#include "platform/device.h"

ImageTexture::ImageTexture() : folder(folderOfFileBeingRead()) {
  setFields(&url, &repeatS, &repeatT);
}

ImageTexture::~ImageTexture() = default;
