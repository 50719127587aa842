/*
 * Sends the three commands through one function, which bakes a selected model whole or a selected
 * part alone, and repaints the panels and marks the scene modified only after something was baked.
 */
#include "commands/compile_transform_commands.h"

#include "core/editor_hooks.h"
#include "core/modified.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/compile_transform.h"
#include "model/quiltex.h"

namespace {

void compileSelected(CompileKind kind) {
  Node* node = selectedNodeIfAny();
  Node* keyRoot = currentScene.get();
  if (auto* model = dynamic_cast<Quiltex*>(node)) {
    compileModelTransform(*model, kind, keyRoot);
  } else if (Art* part = dynamic_cast<Art*>(node); part && part->model) {
    compilePartTransform(*part, kind, keyRoot);
  } else {
    // A part that belongs to no model also ends here, without the modified mark.
    return;
  }
  repaintControlPanels();
  markModified();
}

}  // namespace

void compileScale() { compileSelected(CompileKind::scale); }
void compileScaleRotation() { compileSelected(CompileKind::scaleRotation); }
void compileScaleRotationTranslation() { compileSelected(CompileKind::scaleRotationTranslation); }
