#pragma once

// A test of scene files: the node types and classes registered, an empty open scene, and a
// temporary folder that the test writes its files into and that goes with it.

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/node_classes.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "model/quiltex.h"
#include "nodes/node_lists.h"
#include "nodes/proto_nodes.h"
#include "sceneio/load_scene.h"
#include "sceneio/read_node.h"

class SceneFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
    resizeNodeTypeTable(builtInTypeCount);
    currentScene = new Scene();
    char pattern[] = "/tmp/quiltex_scene_files_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
  }
  void TearDown() override {
    currentScene.release();
    resetReaderState();
    // Released, not only emptied: a declaration whose body holds a model must
    // go before the program's static registries do.
    g_protoDeclares.releaseStorage();
    std::system(("rm -rf '" + folder + "'").c_str());
  }

  String write(const char* name, const std::string& text, bool gzip = false) {
    std::string path = folder + "/" + name;
    if (gzip) {
      gzFile file = gzopen(path.c_str(), "wb");
      gzwrite(file, text.data(), unsigned(text.size()));
      gzclose(file);
    } else {
      std::FILE* file = std::fopen(path.c_str(), "wb");
      std::fwrite(text.data(), 1, text.size(), file);
      std::fclose(file);
    }
    return String(path.c_str());
  }

  // Loads a file holding the text; fails the test when it does not load.
  Scene* load(const std::string& text, bool gzip = false) {
    String error;
    EXPECT_TRUE(loadSceneFile(write(gzip ? "scene.wrz" : "scene.wrl", text, gzip), error)) << error.text();
    return currentScene;
  }

  // Loads a file holding the text and answers its first model.
  Quiltex& loadModel(const std::string& text) {
    load(text);
    for (Node* node : currentScene->children.value)
      if (auto* model = dynamic_cast<Quiltex*>(node)) return *model;
    ADD_FAILURE() << "no model";
    throw 0;
  }

  // The open scene as a save writes it.
  static std::string savedScene() {
    String text = "#VRML V2.0 utf8\n";
    currentScene->writeVrml(text, 0);
    return text.text();
  }

  std::string folder;
};
