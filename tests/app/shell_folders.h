// A fresh documents folder for each shell test: the data folders, the debug
// log, the setup file and the recovery files all go under it, never into the
// user's own folders.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "app/data_folders.h"
#include "app/editor_hooks.h"
#include "app/node_classes.h"
#include "core/debug_log.h"
#include "core/editor_hooks.h"
#include "core/modified.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "nodes/node_lists.h"
#include "nodes/settings.h"
#include "nodes/viewpoint.h"
#include "platform/message_box.h"
#include "sceneio/read_node.h"
#include "tests/platform/folders_temp.h"

class ShellFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
    installEditorHooks();
    char* cwd = getcwd(nullptr, 0);
    workingFolder_ = cwd;
    std::free(cwd);
    setenv("XDG_DOCUMENTS_DIR", documents.path().c_str(), 1);
    locateDataFolders();
    createDataFolders();
    previousSink_ = setMessageSink(&messages);
    g_changeCount = g_savedChangeCount = 0;
    g_changedSinceSnapshot = false;
    g_numberPrecision = 6;
  }
  void TearDown() override {
    setMessageSink(previousSink_);
    g_editorHooks = EditorHooks{};
    setDebugLogFile("");
    unsetenv("XDG_DOCUMENTS_DIR");
    if (chdir(workingFolder_.c_str()) != 0) ADD_FAILURE() << "working folder lost";
    resetViewpointBinding();
    currentScene.release();
    settingsNode.release();
    resetReaderState();
    g_numberPrecision = 6;
  }

  std::string recovery(const std::string& name) const { return std::string(g_dataFolders.recovery.text()) + name; }

  // An opened file binds its first viewpoint, which sets the view's list, index and switches.
  static void resetViewpointBinding() {
    viewpointList.releaseStorage();
    currentViewpointIndex = 0;
    viewDetached = 0;
    perspectiveView = false;
  }

  TempFolder documents;
  RecordingMessageSink messages;

 private:
  MessageSink* previousSink_ = nullptr;
  std::string workingFolder_;
};
