#pragma once

// A scene read from text with its global script variables and functions,
// which the test then compiles and calls.

#include <gtest/gtest.h>

#include <string>

#include "app/node_classes.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "nodes/node_lists.h"
#include "sceneio/load_scene.h"
#include "sceneio/read_node.h"
#include "script/scene_scripts.h"
#include "script/script_entry.h"

class SceneScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
    resizeNodeTypeTable(builtInTypeCount);
  }
  void TearDown() override {
    currentScene = nullptr;
    resetReaderState();
    resizeScriptFunctionList(0);
    resizeScriptVariableList(0);
  }

  // Makes the scene text the open scene, in place of the last one and its scripts.
  void read(const std::string& text) {
    resizeScriptFunctionList(0);
    resizeScriptVariableList(0);
    scene = parseSceneText(String(text.c_str()));
    currentScene = scene;
  }
  // Runs the first script function; its error.
  int run() { return callScriptFunction(*scriptFunctions[0u]).error; }

  Ptr<Scene> scene;
};
