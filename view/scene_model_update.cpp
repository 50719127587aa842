/*
 * Marks each model in the scene-tree rows changed and its mesh dirty, skipping repeated rows.
 */
#include "model/change_path.h"
#include "view/scene_model_update.h"

#include "core/global_lists.h"
#include "model/quiltex.h"

void bringSceneModelsUpToDate() {
  for (const SceneTreeListItem& row : sceneTreeRows) {
    auto* model = dynamic_cast<Quiltex*>(row.node.get());
    if (!model || row.repeat) continue;
    markModelChanged(*model);
    model->meshDirty = true;
  }
}
