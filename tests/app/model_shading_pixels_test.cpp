// Models drawn by the running program on the real device: a model built in the program is lit by its
// own smoothed normals (its side turned to the light bright, its side turned away dark), and
// triangles that share vertices each show the colour their corners name.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/chosen_files.h"
#include "app/main_window_proc.h"
#include "app/view_3d_window.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/quiltex.h"
#include "nodes/settings.h"
#include "nodes/viewpoint.h"
#include "render/renderer.h"
#include "tests/app/shell_folders.h"
#include "tests/app/view_pixel.h"
#include "tests/platform/device_fixture.h"
#include "tests/render/model_builders.h"
#include "tests/ui/ui_fixture.h"
#include "ui/scene_tree_list.h"

namespace {

constexpr int kSize = 128;

class ModelShadingPixels : public ShellFolders {
 protected:
  void SetUp() override {
    ShellFolders::SetUp();
    if (!displayAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
    window = hiddenTestWindow("model shading pixels", kSize);
    ASSERT_TRUE(window) << MainWindow::error();
    g_mainWindow = window.get();
    ASSERT_TRUE(InitRender());
    settingsNode = new Settings;
    currentScene = new Scene();
    resetUserInterface();
    view3DWindow->resize(kSize, kSize);
    showWindowOnTop(view3DWindow.get());
    perspectiveView = 0;
  }
  void TearDown() override {
    if (window) {
      resetUserInterface();
      sceneTreeRows.releaseStorage();
      visibleSceneTreeRows.releaseStorage();
      currentScene = Ptr<Scene>();
      shutdownRenderer();
      g_mainWindow = nullptr;
    }
    perspectiveView = savedPerspective;
    ShellFolders::TearDown();
  }

  Quiltex& openModelFile(const char* text) {
    documents.write("model.qltx", text);
    EXPECT_TRUE(openFileByExtension(false, String((documents / "model.qltx").c_str())));
    perspectiveView = 0;
    for (const Ptr<Node>& child : currentScene->children.value)
      if (auto* model = dynamic_cast<Quiltex*>(child.get())) return *model;
    ADD_FAILURE() << "no model opened";
    static Ptr<Quiltex> none = new Quiltex();
    return *none;
  }

  // The colour the frame shows where a point of the model shows.
  static Rgb shownAt(Quiltex& model, const Vec3<float>& p) {
    Vec3<float> v;
    Matrix::transformPoint(v, model.modelToViewMatrix(), p.x, p.y, p.z);
    const Pixel at = pixelOfView(v);
    renderFrame();
    std::vector<uint32_t> pixels;
    if (!g_device->readBackBuffer(pixels) || at.x < 0 || at.y < 0 || at.x >= kSize || at.y >= kSize)
      return {-1, -1, -1};
    return rgbOf(pixels[size_t(at.y) * kSize + size_t(at.x)]);
  }
  static int brightness(const Rgb& c) { return c.r + c.g + c.b; }

  std::unique_ptr<MainWindow> window;
  unsigned char savedPerspective = perspectiveView;
};

// A cylinder and a sphere built in the program, round the y axis with radius 0.5, seen across that
// axis with the light from the viewer: the middle of the body faces the light, a point near its
// outline turns away from it; a model without normals would show both alike.
TEST_F(ModelShadingPixels, BuiltModelsAreLitByTheirNormals) {
  struct Case {
    const char* build;
    float rim;  // x of a point of the body near its outline, at y = 0
  };
  for (const Case& c : {Case{"CylinderBuild { part USE p radius .5 height 1 yCentred TRUE staves 24 }", 0.47f},
                        Case{"SphereBuild { part USE p radius .5 staves 24 bands 12 }", 0.47f}}) {
    SCOPED_TRACE(c.build);
    const std::string text = std::string("#QLTX V3.007\nDEF m Quiltex {\nbnspe FALSE\neffect ColorEffect {}\n") +
                             "skeleton [ DEF p Part {} ]\nbuild [ " + c.build + " ]\n}\n";
    Quiltex& model = openModelFile(text.c_str());
    ASSERT_GT(model.flatParts.count, 0);
    ASSERT_GT(model.flatParts.data[0]->triangles.count, 0) << "the build made a mesh";
    const Rgb middle = shownAt(model, {0, 0, 0.5f});
    const Rgb rim = shownAt(model, {c.rim, 0, std::sqrt(0.25f - c.rim * c.rim)});
    EXPECT_GT(brightness(middle), 300) << "the side facing the light is lit";
    EXPECT_GT(brightness(rim), 0) << "the rim is drawn";
    EXPECT_GT(brightness(middle) - brightness(rim), 150)
        << "middle (" << middle.r << ", " << middle.g << ", " << middle.b << "), rim (" << rim.r << ", " << rim.g
        << ", " << rim.b << ")";
  }
}

// A square of two triangles that share its diagonal (vertices 0 and 2): the first triangle's corners
// name red, the second's green. Each triangle shows its own colour at its centre, not a blend with
// the colour its neighbour gives the shared vertices.
TEST_F(ModelShadingPixels, TrianglesSharingAnEdgeShowTheirOwnCornerColours) {
  ModelFixture f;
  Part& part = f.addTop("square", 0);
  addSquare(part, -0.5f, -0.5f, 0.5f, 0.5f);
  for (int t = 0; t < 2; ++t)
    for (S_Corner& corner : part.triangles.data[t].corners) corner.effectIndex = t;
  f.model->effect.value = colorEffect({{1, 0, 0}, {0, 1, 0}});
  f.model->rebuildParts();
  currentScene->children.value.append(f.model.get());

  const Rgb first = shownAt(*f.model, {1 / 6.0f, -1 / 6.0f, 0});
  const Rgb second = shownAt(*f.model, {-1 / 6.0f, 1 / 6.0f, 0});
  EXPECT_TRUE(first.r > 150 && first.g < 40) << first.r << ", " << first.g << ", " << first.b;
  EXPECT_TRUE(second.g > 150 && second.r < 40) << second.r << ", " << second.g << ", " << second.b;
}

}  // namespace
