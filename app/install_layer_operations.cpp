// Fills the layer operations table (core/layer_operations.h) before main. Every program that links
// the layers (the editor, the test and benchmark programs, the fuzz target) links this object
// itself, through the quiltex target (CMakeLists.txt): so the table is full however few of the
// layers' objects a program pulls in, and no layer library needs a symbol of the layers above it.

#include "app/context_menus.h"
#include "core/layer_operations.h"
#include "render/render_operations.h"
#include "sceneio/scene_text_operations.h"
#include "ui/field_editor_operations.h"

namespace {

struct LayerOperationsInstaller {
  LayerOperationsInstaller() {
    installSceneTextOperations();
    installRenderOperations();
    installFieldEditorOperations();
    g_layerOperations.openChatMenu = openChatMenu;
  }
};

const LayerOperationsInstaller installer;

}  // namespace
