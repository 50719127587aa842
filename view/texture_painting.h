#pragma once

// Painting the texels of a textured part under the mouse: the colour pick, the bucket fill, the
// brush dab and the smudge pick-up. The mouse is carried from the picked triangle on the screen into
// texture space through the triangle's texture coordinates; the image is worked on in main memory
// (read from the device, changed, written back). Texture coordinate (u, v) lies on texel column
// u x width and row (1 - v) x height; a point outside 0..1 lies on no texel.

#include <cstdint>

#include "core/values.h"

class Brush;
class TextureEffect;

// An image of 0xAARRGGBB words, rows pitch words apart (pitch at least width).
struct TexelImage {
  uint32_t* pixels = nullptr;
  int width = 0, height = 0, pitch = 0;

  bool valid() const { return pixels && width > 0 && height > 0 && pitch >= width; }
  uint32_t& at(int column, int row) const { return pixels[int64_t(row) * pitch + column]; }
};

// The texel a texture coordinate lies on; false outside the image.
bool texelUnder(const TexelImage& image, Vec2<float> uv, int& column, int& row);

// Fills the region around the texel: the texels reached through up, down, left and right
// neighbours whose red, green and blue each lie within the tolerance of the start texel's take the
// colour (opaque). Nothing changes when the start texel has the colour already. True when something
// changed.
bool fillTexels(TexelImage& image, int column, int row, uint32_t colour, float tolerance);

// The brush's copy of the image for a stroke, and its strength map emptied.
void copyTexelsToBrush(const TexelImage& image, Brush& brush);

// One dab centred on the texture point: texels within the radius (texture units) take the paint
// blended over the stroke's copy, fully within (1 - fade) x radius and falling linearly to nothing
// at the radius; a texel already painted as strongly in the stroke stays. The dab is clipped at the
// image's edges. Returns the rectangle of texels written (empty when none).
struct TexelRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return right <= left || bottom <= top; }
};
TexelRect paintTexelDab(TexelImage& image, Brush& brush, Vec2<float> centre, float radius, const Color3f& paint);

// The mean colour (0..1 channels) of the texels within the radius of the texture point; false when
// none lies in the image.
bool meanTexelColour(const TexelImage& image, Vec2<float> centre, float radius, Color3f& mean);

// The texture coordinate under the mouse on the picked triangle (its corners where the pick saw
// them, its texture coordinates from the effect); false without a picked triangle or with a corner
// naming no coordinate.
bool mouseTexturePosition(TextureEffect& effect, Vec2<float>& uv);

// The operations on the effect's loaded texture at the mouse; each does nothing when the texture is
// not loaded or the mouse lies on no texel.
// The texel colour under the mouse; false when there is none.
bool textureColorUnderMouse(TextureEffect& effect, uint32_t& colour);
void floodFillTextureAtMouse(TextureEffect& effect, uint32_t colour);
// The stroke's copy of the whole texture; false when it is not loaded.
bool copyTextureToBrush(TextureEffect& effect);
// One dab of the scene's brush at the mouse, channels 0..1.
void paintTextureWithBrush(TextureEffect& effect, float r, float g, float b);
// The palette colour becomes the mean of the texels within the brush around the mouse.
bool smudgeTexture(TextureEffect& effect);

// 0..1 channels as an opaque texel, and back.
uint32_t texelOf(const Color3f& colour);
Color3f colourOfTexel(uint32_t texel);
