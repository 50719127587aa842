#include "app/editor_hooks.h"

#include <gtest/gtest.h>

#include "core/debug_log.h"
#include "core/editor_hooks.h"
#include "app/node_classes.h"
#include "core/node_type_registry.h"
#include "nodes/settings.h"

namespace {

bool logged(const char* line) {
  const M_<String>& lines = debugLogLines();
  for (int i = 0; i < lines.count; ++i)
    if (lines.data[i] == line) return true;
  return false;
}

class InstalledHooks : public ::testing::Test {
 protected:
  void SetUp() override {
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
    installEditorHooks();
  }
  void TearDown() override { g_editorHooks = EditorHooks{}; }
};

// The presets are scene text: the Settings node reads them through the reader
// the program installs.
TEST_F(InstalledHooks, ColorCodePresetsAreReadThroughTheSceneReader) {
  Settings settings;
  settings.loadColorCodePresets.set(true);
  ASSERT_EQ(settings.commonSpec.value.count, 1);
  EXPECT_TRUE(settings.commonSpec.value[0]->name == "pelvis");
}

// Exports that are not part of the program say so instead of passing in silence.
TEST_F(InstalledHooks, ExportsNotBuiltAreRefusedInTheLog) {
  exportVrmlX3dScene(nullptr, nullptr);  // no option node: nothing to export
  exportPovRayMovie(0);
  EXPECT_FALSE(logged("VRML/X3D export refused: not part of this version"));
  EXPECT_TRUE(logged("POV-Ray movie export refused: not part of this version"));
}

}  // namespace
