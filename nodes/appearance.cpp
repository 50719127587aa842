#include "nodes/appearance.h"

#include "platform/device.h"

ImageTexture::ImageTexture() {
  setFields(&url, &repeatS, &repeatT);
}

ImageTexture::~ImageTexture() = default;

void ImageTexture::Url::set(const M_<String>& urls) {
  value = urls;
  owner->loadPending = true;
}
