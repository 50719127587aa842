// Ctrl H through the shell's input events, seen on the real device: the corners that matched the
// selected corner's colour show the palette colour.

#include <gtest/gtest.h>

#include "app/key_binding_tables.h"
#include "app/main_window_proc.h"
#include "app/node_classes.h"
#include "commands/key_dispatch.h"
#include "core/held_keys.h"
#include "core/node_type_registry.h"
#include "core/selection.h"
#include "nodes/paint_tools.h"
#include "platform/keys.h"
#include "tests/render/model_builders.h"
#include "tests/render/scene_builders.h"
#include "tests/render/window_frame_fixture.h"
#include "ui/poly_edit_selection.h"
#include "ui/scene_tree_list.h"

namespace {

// Turns a position from -1 to 1 into a pixel of a 64-pixel width: -0.5 gives 16 and 0.5 gives 48.
int px(float x) {
  return int((x + 1) * 32);
}
// Pixel rows count downwards, so y is flipped: -0.5 gives 48.
int py(float y) {
  return int((1 - y) * 32);
}

class PolyEditPixels : public WindowFrameTest {
 protected:
  void SetUp() override {
    WindowFrameTest::SetUp();
    // A skip in the base SetUp returns only from that function, so it has to be tested for here.
    if (IsSkipped()) return;
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
    clearKeyMaps();
    fillInitialKeyMaps();
    registerShortcutKeys();
    savedPalette_ = currentPalette;
    currentPalette = new Palette();
    currentPalette->color.value = {0, 0, 1};
  }
  void TearDown() override {
    clearKeyMaps();
    // Held keys are shared state; a key left down would alter the next test's shortcuts.
    heldKeys().clear();
    currentPalette = savedPalette_;
    sceneTreeRows.releaseStorage();
    visibleSceneTreeRows.releaseStorage();
    WindowFrameTest::TearDown();
  }

  static void keyEvent(WindowEventKind kind, int key, int sidedKey) {
    WindowEvent event;
    event.kind = kind;
    event.key = key;
    event.sidedKey = sidedKey;
    handleWindowEvent(event);
  }

  Ptr<Palette> savedPalette_;
  ModelFixture f;
};

TEST_F(PolyEditPixels, CtrlHShowsTheMatchingCornersInThePaletteColour) {
  const Color3f white{1, 1, 1}, red{1, 0, 0};
  Part& plain = f.addTop("plain", 0);
  Part& coloured = f.addTop("coloured", 0);
  addSquare(plain, -0.9f, -0.9f, -0.1f, -0.1f, 0);
  // The last argument is the square's first colour entry: plain uses the whites 0 to 3, coloured
  // the reds 4 to 7.
  addSquare(coloured, 0.1f, 0.1f, 0.9f, 0.9f, 4);
  f.model->effect.set(Ptr<Node>(colorEffect({white, white, white, white, red, red, red, red})));
  f.model->bnspe.value = true;  // the parts keep their own triangles
  f.model->rebuildParts();
  f.model->rebuildVertexUserLists();
  openScene({0, 0, 0}, {f.model.get()});
  currentScene->mode.value = 0x8;
  rebuildSceneTreeList();
  selectSceneTreeRowOf(&plain);
  f.model->selectedVertex = 1;
  refreshPolyEditSelection();

  // Control goes down before H and up after it, so that H arrives as Ctrl H.
  keyEvent(WindowEventKind::keyDown, vkControl, vkLeftControl);
  keyEvent(WindowEventKind::keyDown, 'H', 'H');
  keyEvent(WindowEventKind::keyUp, 'H', 'H');
  keyEvent(WindowEventKind::keyUp, vkControl, vkLeftControl);
  frame();
  // The sample is the square's centre, which turns fully blue only if the unselected white corners
  // changed as well. The red square must stay as it was.
  EXPECT_TRUE(colorNear(at(px(-0.5f), py(-0.5f)), {0, 0, 255}, 12)) << std::hex << at(px(-0.5f), py(-0.5f));
  EXPECT_TRUE(colorNear(at(px(0.5f), py(0.5f)), {255, 0, 0}, 12)) << std::hex << at(px(0.5f), py(0.5f));
}

}  // namespace
