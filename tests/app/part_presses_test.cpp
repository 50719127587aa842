// Presses on a part in the running shell: in paint mode a press and a drag of the brush, the paint
// bucket and the colour pick; in select-object mode the hover and press that take the part's model.
// Each goes through the 3D view's hover, press and drag routing.

#include <gtest/gtest.h>

#include <cmath>

#include "aids/visual_aids.h"
#include "app/cursors.h"
#include "core/edit_mode.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "core/program_state.h"
#include "core/selection.h"
#include "model/color_effect.h"
#include "model/texture_effect.h"
#include "nodes/option_tools.h"
#include "nodes/paint_tools.h"
#include "nodes/settings.h"
#include "nodes/viewpoint.h"
#include "render/renderer.h"
#include "tests/app/shell_input.h"
#include "tests/model/model_fixture.h"
#include "tests/platform/device_fixture.h"
#include "ui/scene_tree_list.h"
#include "view/edit_drag_state.h"
#include "view/hover_state.h"
#include "view/scene_pick.h"
#include "view/view_camera.h"

namespace {

constexpr Color3f kWhite{1, 1, 1}, kRed{1, 0, 0};

// A strip of six quads along x at view y 0 .. 0.3: bottom vertices 0..6 at x = -0.6 + 0.2 i, top
// vertices 7..13 above them; every corner names the colour of its vertex. With no device the
// 640 x 480 view shows the view point (x, y) at pixel (320 + 320 x, 240 - 240 y) and the camera is
// the identity.
class PartPresses : public ShellInput, public ModelFixture {
 protected:
  void SetUp() override {
    ShellInput::SetUp();
    perspectiveView = false;
    g_projectionMatrix = DeviceMatrix{};
    g_viewMatrix = DeviceMatrix{};
    savedHooks = g_editorHooks;
    installVisualAids();
    installPickHooks();
    savedPalette = currentPalette;
    currentPalette = new Palette();
    currentPalette->color.value = kRed;
    currentScene->brush.set(new Brush());
    currentScene->fill.set(new Fill());
    skin = &addTop("skin", 0);
    for (int row = 0; row < 2; ++row)
      for (int i = 0; i < 7; ++i) skin->coord.value.append({-0.6f + 0.2f * float(i), 0.3f * float(row), 0});
    for (int i = 0; i < 6; ++i) {
      addCorners(i, i + 1, 7 + i);
      addCorners(i + 1, 8 + i, 7 + i);
    }
    colours = new ColorEffect();
    for (int v = 0; v < 14; ++v) colours->color.value.append(kWhite);
    skin->effect.set(colours.get());
    currentScene->children.value.append(model.get());
    model->renumberParts();
    model->resolvePartEffects();
    rebuildSceneTreeList();
    selectSceneTreeRowOf(skin);
    currentScene->mode.value = kPaintModeBit | kBrushFollowModeBit;
  }
  void TearDown() override {
    resetHoverState();
    pickedNode = nullptr;
    currentPalette = savedPalette;
    g_editorHooks = savedHooks;
    mouseViewPosition = {};
    endViewDrag();
    g_rebuiltNodes.releaseStorage();  // the models a stroke or drag rebuilt, waiting for a frame
    ShellInput::TearDown();
    // The rows hold the scene; left to the end of the program, its parts would outlive it.
    sceneTreeRows.releaseStorage();
    visibleSceneTreeRows.releaseStorage();
  }
  void addCorners(int a, int b, int c) {
    S_Triangle t;
    t.corners[0] = {skin, a, a};
    t.corners[1] = {skin, b, b};
    t.corners[2] = {skin, c, c};
    skin->triangles.append(t);
  }
  static int pixelX(float x) { return int(std::lround(320 + 320 * x)); }
  static int pixelY(float y) { return int(std::lround(240 - 240 * y)); }
  static void at(WindowEventKind kind, float x, float y) { mouse(kind, pixelX(x), pixelY(y)); }
  Color3f colour(int v) const { return colours->color.value[unsigned(v)]; }
  static void expectColour(const Color3f& c, const Color3f& expected, const char* what) {
    EXPECT_NEAR(c.r, expected.r, 0.02f) << what;
    EXPECT_NEAR(c.g, expected.g, 0.02f) << what;
    EXPECT_NEAR(c.b, expected.b, 0.02f) << what;
  }

  Art* skin = nullptr;
  Ptr<ColorEffect> colours;
  Ptr<Palette> savedPalette;
  EditorHooks savedHooks;
};

TEST_F(PartPresses, TheBrushBlendsThePaletteColourByTheFalloffAndNeverBuildsUp) {
  ASSERT_EQ(skin->effectiveEffect, colours.get());
  // Radius 0.2 at view scale 1 and fade 0.5: full paint within 0.1, half at 0.15, none beyond 0.2.
  at(WindowEventKind::mouseMove, -0.45f, 0);
  at(WindowEventKind::buttonDown, -0.45f, 0);
  expectColour(colour(0), {1, 0.5f, 0.5f}, "0.15 away: half the palette colour");
  expectColour(colour(1), kRed, "0.05 away: all of it");
  expectColour(colour(2), kWhite, "0.25 away: untouched");
  expectColour(colour(7), kWhite, "above, 0.34 away: untouched");

  // Along the bottom row and back: every bottom corner red, the top row (0.3 away) untouched, and
  // a corner passed twice no redder than red.
  for (float x = -0.4f; x <= 0.61f; x += 0.1f) at(WindowEventKind::mouseMove, x, 0);
  for (float x = 0.6f; x >= -0.61f; x -= 0.1f) at(WindowEventKind::mouseMove, x, 0);
  at(WindowEventKind::buttonUp, -0.6f, 0);
  for (int v = 0; v < 7; ++v) expectColour(colour(v), kRed, "the bottom row along the path");
  for (int v = 7; v < 14; ++v) expectColour(colour(v), kWhite, "the top row away from it");
  EXPECT_FALSE(editDragActive) << "the release ends the stroke";

  // A new stroke starts from the colours as they are: a half-strength pass leaves red red.
  at(WindowEventKind::buttonDown, -0.45f, 0);
  at(WindowEventKind::buttonUp, -0.45f, 0);
  expectColour(colour(0), kRed, "blended from the new stroke's own start colours");
}

TEST_F(PartPresses, ABrushPressOnAPartWithoutColoursPaintsNothing) {
  model->effect.set(nullptr);
  skin->effect.set(nullptr);
  model->resolvePartEffects();
  at(WindowEventKind::buttonDown, -0.6f, 0);
  at(WindowEventKind::mouseMove, 0, 0);
  at(WindowEventKind::buttonUp, 0, 0);
  EXPECT_FALSE(editDragActive);
  for (int v = 0; v < 14; ++v) expectColour(colour(v), kWhite, "no corner painted");
}

// A press 0.05 right of vertex 1 (on the model): vertex 1 is 0.05 away, vertex 2 0.15, vertex 3
// 0.35. The back-face toggle paints only triangles facing the viewer and a hidden part takes no
// paint. Zoomed in twice, the press on the same point of the model paints the same corners: the
// brush widens on the screen with the zoom.
TEST_F(PartPresses, TheBrushFollowsTheBackFaceToggleShownPartsAndTheViewScale) {
  const struct {
    const char* what;
    bool backFaceToggle, reversed, hidden;
    float viewScale;
    Color3f vertex1, vertex2, vertex3;
  } cases[] = {
      {"front faces with the toggle", true, false, false, 1, kRed, {1, 0.5f, 0.5f}, kWhite},
      {"back faces with the toggle", true, true, false, 1, kWhite, kWhite, kWhite},
      {"back faces without the toggle", false, true, false, 1, kRed, {1, 0.5f, 0.5f}, kWhite},
      {"a hidden part", false, false, true, 1, kWhite, kWhite, kWhite},
      {"view scale 2", false, false, false, 2, kRed, {1, 0.5f, 0.5f}, kWhite},
  };
  for (const auto& c : cases) {
    for (int v = 0; v < 14; ++v) colours->color.value[unsigned(v)] = kWhite;
    if (c.reversed)
      for (S_Triangle& t : skin->triangles) std::swap(t.corners[1], t.corners[2]);
    skin->show = !c.hidden;
    currentScene->viewScale = {c.viewScale, c.viewScale, c.viewScale};
    currentScene->mode.value = kPaintModeBit | kBrushFollowModeBit | (c.backFaceToggle ? kBackfaceSelectModeBit : 0);
    const float x = -0.35f * c.viewScale;
    at(WindowEventKind::mouseMove, x, 0);
    at(WindowEventKind::buttonDown, x, 0);
    at(WindowEventKind::buttonUp, x, 0);
    expectColour(colour(1), c.vertex1, c.what);
    expectColour(colour(2), c.vertex2, c.what);
    expectColour(colour(3), c.vertex3, c.what);
    if (c.reversed)
      for (S_Triangle& t : skin->triangles) std::swap(t.corners[1], t.corners[2]);
  }
  skin->show = true;
  currentScene->viewScale = {1, 1, 1};
}

// The smudge's pick-up reach, (1 - fade) x radius on the screen, does not grow with the zoom: a
// press 0.07 (on the model) from vertex 1 takes its colour, zoomed in twice it takes none.
TEST_F(PartPresses, TheSmudgePicksUpWithinTheInnerRadiusWhateverTheViewScale) {
  static_cast<Brush*>(currentScene->brush.value.get())->smudge.value = true;
  const struct {
    float viewScale;
    Color3f palette;
  } cases[] = {{1, {0, 0, 1}}, {2, kRed}};
  for (const auto& c : cases) {
    colours->color.value[1u] = {0, 0, 1};
    currentPalette->color.value = kRed;
    currentScene->viewScale = {c.viewScale, c.viewScale, c.viewScale};
    const float x = -0.33f * c.viewScale;
    at(WindowEventKind::mouseMove, x, 0);
    at(WindowEventKind::buttonDown, x, 0);
    at(WindowEventKind::buttonUp, x, 0);
    expectColour(currentPalette->color.value, c.palette, "the palette after the press");
    expectColour(colour(1), c.palette, "the stroke lays down the palette colour");
  }
  currentScene->viewScale = {1, 1, 1};
}

// The left half (x < 0) dark, the rest light grey; the bucket pressed in the leftmost quad.
TEST_F(PartPresses, TheBucketFillsTheRegionWithinTheTolerance) {
  const Color3f dark{0.2f, 0.2f, 0.2f}, grey{0.3f, 0.3f, 0.3f};
  const struct {
    float tolerance;
    int reddened;  // the vertices 0 .. reddened - 1 of each row take the palette colour
  } cases[] = {{0, 3}, {0.05f, 3}, {0.15f, 7}};
  for (const auto& c : cases) {
    for (int v = 0; v < 14; ++v) colours->color.value[unsigned(v)] = (v % 7) < 3 ? dark : grey;
    static_cast<Fill*>(currentScene->fill.value.get())->tolerance.value = c.tolerance;
    currentScene->mode.value = kPaintModeBit | kFillToolModeBit;
    at(WindowEventKind::mouseMove, -0.58f, 0.02f);
    at(WindowEventKind::buttonDown, -0.58f, 0.02f);
    at(WindowEventKind::buttonUp, -0.58f, 0.02f);
    for (int v = 0; v < 14; ++v)
      expectColour(colour(v), (v % 7) < c.reddened ? kRed : grey, ("tolerance " + std::to_string(c.tolerance)).c_str());
  }
}

TEST_F(PartPresses, TheColourPickTakesTheColourInterpolatedUnderTheMouse) {
  colours->color.value[0u] = {1, 0, 0};
  colours->color.value[1u] = {0, 1, 0};
  colours->color.value[7u] = {0, 0, 1};
  currentScene->mode.value = kPaintModeBit | kColorPickerToolModeBit;
  // The centre of the first triangle (vertices 0, 1 and 7).
  const float cx = (-0.6f - 0.4f - 0.6f) / 3, cy = 0.1f;
  at(WindowEventKind::mouseMove, cx, cy);
  at(WindowEventKind::buttonDown, cx, cy);
  expectColour(currentPalette->color.value, {1.0f / 3, 1.0f / 3, 1.0f / 3}, "the mean of the corners");
  at(WindowEventKind::buttonUp, cx, cy);
  for (int v = 2; v < 7; ++v) expectColour(colour(v), kWhite, "the pick paints nothing");
}

// The hover finds the part under the mouse and offers its model (hand cursor); the press makes the
// model the one selected object and starts the object drag.
TEST_F(PartPresses, InSelectObjectModeThePartUnderTheMouseOffersItsModelToThePress) {
  Ptr<TransformObj> savedTool = g_transformObj;
  g_transformObj = new TransformObj();
  g_editorHooks.setViewCursor = setWindowCursor;
  setWindowCursor(kViewCursor);  // the hover runs while the view's own cursor shows
  currentScene->mode.value = kSelectObjectModeBit;
  at(WindowEventKind::mouseMove, -0.55f, 0.05f);
  EXPECT_TRUE(pointUnderMouse);
  EXPECT_EQ(dragTarget.get(), model.get());
  EXPECT_EQ(g_transformObj->grabMode, 4);
  EXPECT_EQ(g_current3DCursor, kHandCursor);

  at(WindowEventKind::buttonDown, -0.55f, 0.05f);
  ASSERT_EQ(selectedObjects.count, 1);
  EXPECT_EQ(selectedObjects.data[0].get(), model.get());
  EXPECT_TRUE(editDragActive);
  at(WindowEventKind::buttonUp, -0.55f, 0.05f);

  at(WindowEventKind::mouseMove, 0.9f, 0.9f);
  EXPECT_FALSE(pointUnderMouse) << "nothing under the mouse away from the part";
  EXPECT_EQ(g_current3DCursor, 102);
  selectedObjects.releaseStorage();  // a cleared list keeps its entries' references
  g_transformObj = savedTool;
  // The model's shown aid keeps the model to the end of the program; its parts go with the fixture.
  model->skeleton.value.releaseStorage();
  model->flatParts.releaseStorage();
}

}  // namespace

namespace {

constexpr uint32_t kWhiteTexel = 0xFFFFFFFF, kBlackTexel = 0xFF000000, kRedTexel = 0xFFFF0000;

// The strip textured instead: a 24 x 8 image on the device, vertex (x, y) at texture coordinate
// ((x + 0.6) / 1.2, y / 0.3), so the strip covers the image; mirrored, u runs the other way.
class TexturePresses : public PartPresses {
 protected:
  void SetUp() override {
    PartPresses::SetUp();
    if (!displayAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
    window = hiddenTestWindow("texture presses", 64);
    ASSERT_TRUE(window) << MainWindow::error();
    device = RenderDevice::create(*window);
    ASSERT_TRUE(device) << RenderDevice::error();
    texture = new TextureEffect();
    mapTexture(false, 1);
    skin->effect.set(texture.get());
    model->resolvePartEffects();
  }
  void TearDown() override {
    if (texture) texture->texture.reset();
    device.reset();
    window.reset();
    PartPresses::TearDown();
  }
  void mapTexture(bool mirrored, float uScale) {
    texture->texCoord.value.resize(0);
    for (int v = 0; v < 14; ++v) {
      const Vec3<float>& p = skin->coord.value[unsigned(v)];
      const float u = (p.x + 0.6f) / 1.2f;
      texture->texCoord.value.append({(mirrored ? 1 - u : u) * uScale, p.y / 0.3f});
    }
  }
  // The image with columns 0 .. split - 1 in the first colour.
  void loadImage(uint32_t left, uint32_t right, int split) {
    DecodedImage image;
    image.width = kWidth;
    image.height = kHeight;
    for (int r = 0; r < kHeight; ++r)
      for (int c = 0; c < kWidth; ++c) image.pixels.push_back(c < split ? left : right);
    texture->texture = device->createTexture(image);
    ASSERT_TRUE(texture->texture);
  }
  std::vector<uint32_t> readBack() const {
    std::vector<uint32_t> pixels;
    EXPECT_TRUE(texture->texture->readPixels(pixels));
    return pixels;
  }
  static uint32_t texel(const std::vector<uint32_t>& pixels, int column, int row) {
    return pixels[size_t(row) * kWidth + size_t(column)] | 0xFF000000;
  }
  void press(float x, float y) {
    at(WindowEventKind::mouseMove, x, y);
    at(WindowEventKind::buttonDown, x, y);
    at(WindowEventKind::buttonUp, x, y);
  }

  static constexpr int kWidth = 24, kHeight = 8;
  std::unique_ptr<MainWindow> window;
  std::unique_ptr<RenderDevice> device;
  Ptr<TextureEffect> texture;
};

// A drag along the middle of the strip paints the middle rows red along its path and leaves the
// rows at the strip's edges (0.44 texture units away) and the texels beyond its end white.
TEST_F(TexturePresses, ABrushDragPaintsTheTextureAlongItsPath) {
  loadImage(kWhiteTexel, kWhiteTexel, 0);
  // y 0.13 is v 0.43, inside row 4 (a dab is centred on the texel under the mouse).
  at(WindowEventKind::mouseMove, -0.5f, 0.13f);
  at(WindowEventKind::buttonDown, -0.5f, 0.13f);
  EXPECT_TRUE(editDragActive);
  for (float x = -0.4f; x <= 0.01f; x += 0.05f) at(WindowEventKind::mouseMove, x, 0.13f);
  at(WindowEventKind::buttonUp, 0, 0.13f);
  const std::vector<uint32_t> pixels = readBack();
  for (int c = 2; c <= 12; ++c) EXPECT_EQ(texel(pixels, c, 4), kRedTexel) << "column " << c;
  for (int c = 0; c < kWidth; ++c) {
    EXPECT_EQ(texel(pixels, c, 0), kWhiteTexel) << "top row, column " << c;
    EXPECT_EQ(texel(pixels, c, 7), kWhiteTexel) << "bottom row, column " << c;
  }
  for (int c = 18; c < kWidth; ++c) EXPECT_EQ(texel(pixels, c, 4), kWhiteTexel) << "past the end, column " << c;
  for (int v = 0; v < 14; ++v) expectColour(colour(v), kWhite, "the unused colour list stays");
}

// The bucket from the left half of a half black image fills that half; a press that maps outside
// the image (u beyond 1) fills nothing.
TEST_F(TexturePresses, TheBucketFillsTheTexelRegionUnderTheMouse) {
  currentScene->mode.value = kPaintModeBit | kFillToolModeBit;
  loadImage(kBlackTexel, kWhiteTexel, 12);
  press(-0.55f, 0.05f);
  std::vector<uint32_t> pixels = readBack();
  for (int r = 0; r < kHeight; ++r)
    for (int c = 0; c < kWidth; ++c) ASSERT_EQ(texel(pixels, c, r), c < 12 ? kRedTexel : kWhiteTexel) << c << ", " << r;

  mapTexture(false, 2);
  loadImage(kBlackTexel, kWhiteTexel, 12);
  press(0.5f, 0.05f);
  pixels = readBack();
  for (int c = 0; c < kWidth; ++c) EXPECT_EQ(texel(pixels, c, 3), c < 12 ? kBlackTexel : kWhiteTexel) << c;
}

// The colour pick reads the texel through the triangle's texture coordinates: the mirrored mapping
// gives the mirrored texel, and a press outside the image picks nothing.
TEST_F(TexturePresses, TheColourPickReadsTheTexelThroughTheMapping) {
  currentScene->mode.value = kPaintModeBit | kColorPickerToolModeBit;
  const struct {
    bool mirrored;
    float uScale;
    Color3f picked;
  } cases[] = {{false, 1, {0, 0, 0}}, {true, 1, {1, 1, 1}}, {false, 2, {0, 1, 0}}};
  for (const auto& c : cases) {
    mapTexture(c.mirrored, c.uScale);
    loadImage(kBlackTexel, kWhiteTexel, 12);
    currentPalette->color.value = {0, 1, 0};
    press(c.uScale == 1 ? -0.45f : 0.45f, 0.1f);
    expectColour(currentPalette->color.value, c.picked, c.mirrored ? "mirrored" : "plain");
  }
}

}  // namespace
