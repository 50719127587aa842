// Fills the layer operations table (core/layer_operations.h) before main. Every program that links
// the layers (the editor, the test and benchmark programs, the fuzz target) links this object
// itself, through the quiltex target (CMakeLists.txt): so the table is full however few of the
// layers' objects a program pulls in, and no layer library needs a symbol of the layers above it.

#include "app/context_menus.h"
#include "builds/build_operations.h"
#include "core/layer_operations.h"
#include "edits/edit_operations.h"
#include "effects/effect_operations.h"
#include "model/model_operations.h"
#include "render/render_operations.h"
#include "sceneio/scene_text_operations.h"
#include "script/script_operations.h"
#include "ui/field_editor_operations.h"

namespace {

struct LayerOperationsInstaller {
  LayerOperationsInstaller() {
    installSceneTextOperations();
    installRenderOperations();
    installFieldEditorOperations();
    installModelOperations();
    installEffectOperations();
    installEditOperations();
    installBuildOperations();
    installScriptOperations();
    g_layerOperations.openChatMenu = openChatMenu;
    g_layerOperations.openControlPanelMenu = openControlPanelMenu;
  }
};

const LayerOperationsInstaller installer;

}  // namespace
