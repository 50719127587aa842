// A scene read from text and made the open scene, its rows built, and a compact text of the rows.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/node_classes.h"
#include "core/global_lists.h"
#include "core/modified.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "nodes/function.h"
#include "nodes/global_variables.h"
#include "nodes/node_lists.h"
#include "nodes/proto_declare.h"
#include "sceneio/load_scene.h"
#include "sceneio/read_node.h"
#include "sceneio/write_node.h"
#include "ui/scene_tree_list.h"

class SceneTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
    resizeNodeTypeTable(builtInTypeCount);
    g_protoDeclares.resize(0);
    releaseScriptLists();
  }
  void TearDown() override {
    releaseScriptLists();
    resetReaderState();
    g_protoDeclares.resize(0);
    defTable.resize(0);
    currentScene.release();
    // A shorter length keeps the references past it: the storage goes, so no node outlives the test.
    sceneTreeRows.releaseStorage();
    visibleSceneTreeRows.releaseStorage();
    animList.resize(0);
    multiSelectCount = multiSelectRows = 1;
    copiedRow = 0;
    g_changedSinceSnapshot = false;  // a command marked the scene changed: the next one counts anew
  }

  // The script functions and variables another test compiled would be recompiled on a rename.
  static void releaseScriptLists() {
    scriptFunctions.releaseStorage();
    scriptMemberFunctions.releaseStorage();
    scriptVariables.releaseStorage();
  }

  // The text as the open scene, with its rows.
  Scene* open(const char* text) {
    currentScene = parseSceneText(text);
    rebuildSceneTreeList();
    return currentScene.get();
  }

  static Node* rowNode(int row) { return sceneTreeRows[unsigned(row)].node.get(); }

  // The first row whose node has the DEF name.
  static int rowNamed(const char* name) {
    for (int i = 0; i < sceneTreeRows.count; ++i)
      if (sceneTreeRows.data[i].node->name == name) return i;
    ADD_FAILURE() << "no row named " << name;
    return -1;
  }

  // Each row as its depth and DEF name (the type name when it has none), a repeat marked with '*',
  // rows separated by blanks: "0Scene 1a 2b 1a*".
  static std::string rowsText(const M_<SceneTreeListItem>& rows) {
    std::string text;
    for (const SceneTreeListItem& row : rows) {
      if (!text.empty()) text += ' ';
      text += std::to_string(row.depth);
      const String& name =
          row.node->name.length() ? row.node->name : nodeTypeNames[unsigned(row.node->typeId())];
      text += name.text();
      if (row.repeat) text += '*';
    }
    return text;
  }
  static std::string rowsText() { return rowsText(sceneTreeRows); }
};
