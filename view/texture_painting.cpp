/*
 * Carries the mouse into a texture and reads or changes texels there. mouseTexturePosition needs
 * the picked part and triangle to be set; LockedTexture holds the pixels for one operation and
 * writes the changed rectangle back at the end of its scope; the texel functions between them work
 * on plain images. A stroke begins with copyTextureToBrush, because paintTexelDab blends over that
 * copy and its strength map, not over the live texels, and refuses an image of another size.
 */
#include "view/texture_painting.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "builds/hair.h"
#include "core/editor_hooks.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/art.h"
#include "model/texture_effect.h"
#include "model/triangle.h"
#include "nodes/paint_tools.h"
#include "nodes/viewpoint.h"
#include "platform/device.h"
#include "render/renderer.h"
#include "view/colour_tolerance.h"
#include "view/triangle_pick.h"
#include "view/pick_state.h"
#include "view/pointer_state.h"
#include "view/view_mapping.h"

namespace {

Brush* sceneBrush() {
  return currentScene ? dynamic_cast<Brush*>(currentScene->brush.value.get()) : nullptr;
}

float channel(uint32_t texel, int shift) {
  return float((texel >> shift) & 0xFF) / 255;
}

// A byte from a 0..1 channel, cut toward zero.
uint32_t byteOf(float c) {
  // The clamp keeps an out-of-range channel from spilling into its neighbours when the bytes are
  // packed; 0.5 gives 127.
  return uint32_t(std::clamp(c, 0.0f, 1.0f) * 255);
}

bool sameRgb(uint32_t a, uint32_t b) {
  return ((a ^ b) & 0xFFFFFF) == 0;
}

// The texel span of a radius around a texture point, clipped to the image: the centre texel (it may
// lie outside) and the column and row offsets to visit.
struct DabSpan {
  // The default offsets run from 0 to -1, so an unfilled span visits nothing.
  int64_t column = 0, row = 0;
  int64_t firstColumn = 0, lastColumn = -1, firstRow = 0, lastRow = -1;
};

DabSpan dabSpan(const TexelImage& image, Vec2<float> centre, float radius) {
  DabSpan span;
  // Row 0 lies at v = 1: in an image 256 texels high, v = 0.25 falls on row 192.
  const double cu = double(centre.x) * image.width, cv = (1 - double(centre.y)) * image.height;
  // The negated comparison also turns away a NaN radius, and the finite checks must come before
  // the conversions to integers below.
  if (!std::isfinite(cu) || !std::isfinite(cv) || !(radius >= 0)) return span;
  // A centre far outside reaches no texel; the limit keeps the offsets small.
  const double limit = 4.0 * (double(image.width) + image.height) + 4;
  span.column = int64_t(std::floor(std::clamp(cu, -limit, limit)));
  span.row = int64_t(std::floor(std::clamp(cv, -limit, limit)));
  // Rounded up so that no texel is missed: radius 0.025 on 100 columns reaches 3 columns each way,
  // and the distance test drops the excess.
  const int64_t reachColumns = int64_t(std::ceil(std::min(double(radius) * image.width, limit)));
  const int64_t reachRows = int64_t(std::ceil(std::min(double(radius) * image.height, limit)));
  // Offsets are clipped, not columns: with the centre at column -2, a reach of 5 and width 100,
  // they run from 2 to 5, which are columns 0 to 3.
  span.firstColumn = std::max(-reachColumns, -span.column);
  span.lastColumn = std::min(reachColumns, image.width - 1 - span.column);
  span.firstRow = std::max(-reachRows, -span.row);
  span.lastRow = std::min(reachRows, image.height - 1 - span.row);
  return span;
}

// Every texel of the span within the radius (texture units), with its distance from the centre.
template <class Visit>
void forEachTexelWithin(const TexelImage& image, Vec2<float> centre, float radius, Visit visit) {
  const DabSpan span = dabSpan(image, centre, radius);
  for (int64_t j = span.firstRow; j <= span.lastRow; ++j) {
    // Each axis is divided by its own size, so on a 200 x 100 image radius 0.05 spans 10 columns
    // but 5 rows. Distances are measured from the centre texel, not the exact texture point.
    const float dv = float(j) / float(image.height);
    for (int64_t i = span.firstColumn; i <= span.lastColumn; ++i) {
      const float du = float(i) / float(image.width);
      const float d = std::sqrt(du * du + dv * dv);
      if (d <= radius) visit(int(span.column + i), int(span.row + j), d);
    }
  }
}

// The effect's texture read into main memory for one operation; the texels marked changed are
// written back when it ends.
class LockedTexture {
 public:
  explicit LockedTexture(TextureEffect& effect) : device(effect.texture.get()) {
    // Any failure leaves the image invalid, which is what locked() reports; the size check ensures
    // that every texel has a word behind it.
    if (!device || !device->readPixels(words) || words.size() != size_t(device->width()) * device->height()) return;
    image = {words.data(), device->width(), device->height(), device->width()};
  }
  // An operation that only reads leaves the rectangle empty and so writes nothing to the device.
  ~LockedTexture() {
    if (changed.empty() || !image.valid()) return;
    device->writePixels(words.data(), image.pitch,
                        DeviceRect{changed.left, changed.top, changed.right, changed.bottom});
  }
  LockedTexture(const LockedTexture&) = delete;
  LockedTexture& operator=(const LockedTexture&) = delete;

  bool locked() const { return image.valid(); }
  // The texel under the mouse; false when the mouse is on none.
  bool texelAtMouse(TextureEffect& effect, int& column, int& row) const {
    Vec2<float> uv;
    return locked() && mouseTexturePosition(effect, uv) && texelUnder(image, uv, column, row);
  }

  // Borrowed from the effect, whose texture must outlive this object because the destructor writes
  // to it.
  DeviceTexture* device;
  std::vector<uint32_t> words;
  TexelImage image;
  TexelRect changed;
};

}  // namespace

uint32_t texelOf(const Color3f& colour) {
  return 0xFF000000u | byteOf(colour.r) << 16 | byteOf(colour.g) << 8 | byteOf(colour.b);
}

Color3f colourOfTexel(uint32_t texel) {
  return {channel(texel, 16), channel(texel, 8), channel(texel, 0)};
}

bool texelUnder(const TexelImage& image, Vec2<float> uv, int& column, int& row) {
  if (!image.valid()) return false;
  const double cu = double(uv.x) * image.width, cv = (1 - double(uv.y)) * image.height;
  // Written as a negation so that NaN fails too; u = 1 gives a column equal to the width and is
  // outside.
  if (!(cu >= 0 && cu < image.width && cv >= 0 && cv < image.height)) return false;
  column = int(cu);
  row = int(cv);
  return true;
}

bool fillTexels(TexelImage& image, int column, int row, uint32_t colour, float tolerance) {
  if (!image.valid() || column < 0 || column >= image.width || row < 0 || row >= image.height) return false;
  const uint32_t start = image.at(column, row);
  if (sameRgb(start, colour)) return false;
  const Color3f seed = colourOfTexel(start);
  const uint32_t paint = 0xFF000000u | (colour & 0xFFFFFF);
  // Refusing texels that already have the fill colour keeps painted ones from being visited again,
  // which ends the loop. The comparison is with the start texel, not the neighbour, so a gradient
  // cannot creep: from 0.5 with tolerance 0.1, a texel of 0.62 stays out even beside one of 0.55.
  auto joins = [&](int c, int r) {
    const uint32_t texel = image.at(c, r);
    return !sameRgb(texel, colour) && isColourWithin(colourOfTexel(texel), seed, tolerance);
  };
  // Every texel is set before it is pushed and is never pushed again, so the stack holds at most
  // one entry per texel.
  std::vector<int64_t> stack;
  image.at(column, row) = paint;
  // Stack entries count by width, not pitch, and are decoded the same way below.
  stack.push_back(int64_t(row) * image.width + column);
  while (!stack.empty()) {
    const int c = int(stack.back() % image.width), r = int(stack.back() / image.width);
    const int neighbours[4][2] = {{c, r - 1}, {c, r + 1}, {c - 1, r}, {c + 1, r}};
    bool pushed = false;
    for (const auto& n : neighbours) {
      if (n[0] < 0 || n[0] >= image.width || n[1] < 0 || n[1] >= image.height || !joins(n[0], n[1])) continue;
      image.at(n[0], n[1]) = paint;
      stack.push_back(int64_t(n[1]) * image.width + n[0]);
      pushed = true;
      break;
    }
    // A texel stays on the stack while the fill follows one neighbour, and is dropped only when
    // none of its four can join.
    if (!pushed) stack.pop_back();
  }
  return true;
}

void copyTexelsToBrush(const TexelImage& image, Brush& brush) {
  // Emptied before the checks, so a failed copy leaves zero sizes and later dabs are refused
  // instead of using an old stroke's texels.
  brush.strokeTexels.resize(0);
  brush.strokeWeights.resize(0);
  brush.strokeTextureWidth = brush.strokeTextureHeight = 0;
  if (!image.valid()) return;
  const int64_t count = int64_t(image.width) * image.height;
  // The arrays are sized with an int, so a larger image gets no copy.
  if (count > INT32_MAX) return;
  brush.strokeTexels.resize(int(count));
  brush.strokeWeights.resize(int(count));
  for (int r = 0; r < image.height; ++r)
    for (int c = 0; c < image.width; ++c) {
      const uint32_t texel = image.at(c, r);
      const int64_t i = int64_t(r) * image.width + c;
      brush.strokeTexels.data[i] = {uint8_t(texel >> 16), uint8_t(texel >> 8), uint8_t(texel)};
      brush.strokeWeights.data[i] = 0;
    }
  brush.strokeTextureWidth = image.width;
  brush.strokeTextureHeight = image.height;
}

TexelRect paintTexelDab(TexelImage& image, Brush& brush, Vec2<float> centre, float radius, const Color3f& paint) {
  TexelRect written;
  // The stroke's copy must be of this image.
  if (!image.valid() || brush.strokeTextureWidth != image.width || brush.strokeTextureHeight != image.height ||
      brush.strokeTexels.count != brush.strokeWeights.count ||
      int64_t(brush.strokeTexels.count) != int64_t(image.width) * image.height)
    return written;
  // With radius 0.08 and fade 0.25 the full-strength core reaches 0.06; a texel at 0.07 gets half
  // the opacity.
  const float inner = (1 - brush.fade.value) * radius;
  const float opacity = brush.opacity.value;
  // Starts inside out so that the first texel written sets all four edges.
  written = {image.width, image.height, 0, 0};
  forEachTexelWithin(image, centre, radius, [&](int c, int r, float d) {
    const float e = d <= inner ? opacity : (1 - (d - inner) / (radius - inner)) * opacity;
    const int64_t i = int64_t(r) * image.width + c;
    // Strengths do not add up within a stroke: over a stored 0.6, a dab of 0.4 changes nothing,
    // while 0.8 blends afresh from the stroke's copy.
    if (!(e > brush.strokeWeights.data[i])) return;
    const Pix24& was = brush.strokeTexels.data[i];
    auto mix = [&](float p, unsigned char old) { return uint32_t((e * p + (1 - e) * float(old) / 255) * 255); };
    image.at(c, r) = 0xFF000000u | mix(paint.r, was.r) << 16 | mix(paint.g, was.g) << 8 | mix(paint.b, was.b);
    brush.strokeWeights.data[i] = e;
    // Right and bottom are exclusive, hence the added 1.
    written = {std::min(written.left, c), std::min(written.top, r), std::max(written.right, c + 1),
               std::max(written.bottom, r + 1)};
  });
  return written.empty() ? TexelRect{} : written;
}

bool meanTexelColour(const TexelImage& image, Vec2<float> centre, float radius, Color3f& mean) {
  if (!image.valid()) return false;
  double r = 0, g = 0, b = 0;
  int64_t count = 0;
  forEachTexelWithin(image, centre, radius, [&](int c, int row, float) {
    const Color3f texel = colourOfTexel(image.at(c, row));
    r += texel.r;
    g += texel.g;
    b += texel.b;
    ++count;
  });
  // Guards the division when the radius reaches no texel of the image.
  if (count == 0) return false;
  mean = {float(r / double(count)), float(g / double(count)), float(b / double(count))};
  return true;
}

bool mouseTexturePosition(TextureEffect& effect, Vec2<float>& uv) {
  Art* part = pickedPart;
  if (!part || pickedTriangle < 0 || pickedTriangle >= part->triangles.count) return false;
  // The corners below are projected with this matrix, so it must match the current view.
  if (currentScene) cachedCameraMatrix = worldToViewMatrix(*currentScene);
  const bool perspective = perspectiveView != 0;
  const S_Triangle& triangle = part->triangles.data[pickedTriangle];
  Vec2<float> screen[3], texture[3];
  for (int k = 0; k < 3; ++k) {
    const S_Corner& corner = triangle.corners[k];
    // A corner may belong to another part than the picked one, so its index is checked against its
    // owner's own vertices.
    if (!corner.owner || corner.vertex < 0 || corner.vertex >= corner.owner->coord.value.count ||
        corner.effectIndex < 0 || corner.effectIndex >= effect.texCoord.value.count)
      return false;
    // Where the triangle pick saw the corner: through its part's world matrix and the camera.
    Matrix toView;
    Matrix::multiply(toView, corner.owner->worldMatrix, cachedCameraMatrix);
    const Vec3<float>& local = corner.owner->coord.value.data[corner.vertex];
    Vec3<float> view;
    Matrix::transformPoint(view, toView, local.x, local.y, local.z);
    screen[k] = pickProjection(view, perspective);
    texture[k] = effect.texCoord.value.data[corner.effectIndex];
  }
  // The mouse goes through the same projection as the corners, so all four points share one plane.
  uv = mapPoint2BetweenTriangles(pickProjection(mouseViewPosition, perspective), screen[0], screen[1], screen[2],
                                 texture[0], texture[1], texture[2]);
  return std::isfinite(uv.x) && std::isfinite(uv.y);
}

bool textureColorUnderMouse(TextureEffect& effect, uint32_t& colour) {
  LockedTexture texture(effect);
  int column = 0, row = 0;
  if (!texture.texelAtMouse(effect, column, row)) return false;
  colour = texture.image.at(column, row);
  return true;
}

void floodFillTextureAtMouse(TextureEffect& effect, uint32_t colour) {
  LockedTexture texture(effect);
  int column = 0, row = 0;
  if (!texture.texelAtMouse(effect, column, row)) return;
  // Without a Fill tool in the scene the tolerance is 0.
  const auto* fill = currentScene ? dynamic_cast<Fill*>(currentScene->fill.value.get()) : nullptr;
  if (fillTexels(texture.image, column, row, colour, fill ? fill->tolerance.value : 0))
    texture.changed = {0, 0, texture.image.width, texture.image.height};
}

bool copyTextureToBrush(TextureEffect& effect) {
  Brush* brush = sceneBrush();
  if (!brush) return false;
  LockedTexture texture(effect);
  // Runs even when the texture could not be read, since the invalid image then clears the brush's
  // old copy.
  copyTexelsToBrush(texture.image, *brush);
  return texture.locked();
}

void paintTextureWithBrush(TextureEffect& effect, float r, float g, float b) {
  Brush* brush = sceneBrush();
  Vec2<float> uv;
  // The mouse position is found first, so a miss costs no read of the texture.
  if (!brush || !currentScene || !mouseTexturePosition(effect, uv)) return;
  LockedTexture texture(effect);
  if (!texture.locked()) return;
  // The radius follows the view's scale: 0.01 at a scale of 2 covers 0.02 of the texture.
  const float radius = currentScene->viewScale.x * brush->radius.value;
  texture.changed = paintTexelDab(texture.image, *brush, uv, radius, {r, g, b});
}

bool smudgeTexture(TextureEffect& effect) {
  Brush* brush = sceneBrush();
  Vec2<float> uv;
  if (!brush || !currentScene || !currentPalette || !mouseTexturePosition(effect, uv)) return false;
  LockedTexture texture(effect);
  Color3f mean;
  if (!meanTexelColour(texture.image, uv, currentScene->viewScale.x * brush->radius.value, mean)) return false;
  // Only the palette takes the mean; the texture itself is not written.
  currentPalette->color.value = mean;
  repaintControlPanels();
  return true;
}
