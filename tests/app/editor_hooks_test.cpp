#include "app/editor_hooks.h"

#include <gtest/gtest.h>

#include "app/current_file.h"
#include "app/node_classes.h"
#include "core/debug_log.h"
#include "core/editor_hooks.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "nodes/settings.h"
#include "platform/message_box.h"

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

// The exports run through the hooks: the POV-Ray export of a scene without a file name says so.
TEST_F(InstalledHooks, ExportsRunThroughTheHooks) {
  exportVrmlX3dScene(nullptr, nullptr);  // no option node: nothing to export
  RecordingMessageSink messages;
  MessageSink* previousSink = setMessageSink(&messages);
  Ptr<Scene> previousScene = currentScene;
  const String previousPath = g_currentFilePath;
  currentScene = new Scene();
  g_currentFilePath = "";
  exportPovRayMovie(0);
  currentScene = previousScene;
  g_currentFilePath = previousPath;
  setMessageSink(previousSink);
  EXPECT_FALSE(logged("VRML/X3D export refused: not part of this version"));
  ASSERT_EQ(messages.requests().size(), 1u);
  EXPECT_EQ(messages.requests()[0].text, "Can not create output file name!");
}

}  // namespace
