#pragma once

// The running shell on the real device for the tests that drag with the mouse and read the frame
// back: a hidden window of `size` pixels with the renderer, the 3D view alone on top at that size,
// the transform tool and the aids behind their hooks, the view's cursors loaded and its own one
// shown. Everything the drags leave (selection, hover, drag and capture state) is put back at the end.

#include <gtest/gtest.h>

#include <memory>

#include "aids/visual_aids.h"
#include "app/cursors.h"
#include "app/main_window_proc.h"
#include "app/view_3d_window.h"
#include "commands/transform_cp_update.h"
#include "core/control_point.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "core/held_keys.h"
#include "core/modified.h"
#include "core/scene.h"
#include "core/selection.h"
#include "nodes/option_tools.h"
#include "nodes/settings.h"
#include "nodes/visual_aid.h"
#include "render/renderer.h"
#include "tests/app/shell_folders.h"
#include "tests/app/view_pixel.h"
#include "tests/platform/device_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/scene_tree_list.h"
#include "view/edit_drag_state.h"
#include "view/hover_state.h"
#include "view/pointer_state.h"

class DragPixelShell : public ShellFolders {
 protected:
  explicit DragPixelShell(int size) : size_(size) {}

  // A test that derives checks IsSkipped() after this before it goes on.
  void SetUp() override {
    ShellFolders::SetUp();
    if (!displayAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
    window = hiddenTestWindow("drag pixels", size_);
    ASSERT_TRUE(window) << MainWindow::error();
    g_mainWindow = window.get();
    ASSERT_TRUE(InitRender());
    settingsNode = new Settings;
    currentScene = new Scene();
    savedHooks = g_editorHooks;
    savedTool = g_transformCP;
    g_transformCP = new TransformCP();
    installVisualAids();
    installTransformCPHooks();
    g_editorHooks.setViewCursor = setWindowCursor;
    loadCursorTable();  // the hover runs while the view's own cursor shows
    resetUserInterface();
    heldKeys().clear();
    view3DWindow->resize(size_, size_);
    showWindowOnTop(view3DWindow.get());
    setWindowCursor(kViewCursor);
  }
  void TearDown() override {
    if (window) {
      resetUserInterface();
      selectedControlPoints.resize(0);
      selectedControlPointStarts.resize(0);
      resetHoverState();
      endViewDrag();
      g_viewCaptured = g_middleDrag = false;
      g_changedSinceSnapshot = false;  // the drags marked the scene changed
      g_shownAid = nullptr;
      sceneTreeRows.releaseStorage();
      visibleSceneTreeRows.releaseStorage();
      currentScene = Ptr<Scene>();
      g_editorHooks = savedHooks;
      releaseCursorTable();
      g_transformCP = savedTool;
      shutdownRenderer();
      g_mainWindow = nullptr;
    }
    ShellFolders::TearDown();
  }

  std::unique_ptr<MainWindow> window;
  EditorHooks savedHooks;
  Ptr<TransformCP> savedTool;

 private:
  int size_;
};
