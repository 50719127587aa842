#include "nodes/appearance.h"

#include "platform/device.h"

ImageTexture::ImageTexture() {
  setFields(&url, &repeatS, &repeatT);
}

ImageTexture::~ImageTexture() = default;
