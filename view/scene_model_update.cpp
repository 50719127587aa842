#include "view/scene_model_update.h"

#include "core/global_lists.h"
#include "model/quiltex.h"

void bringSceneModelsUpToDate() {
  for (const SceneTreeListItem& row : sceneTreeRows) {
    auto* model = dynamic_cast<Quiltex*>(row.node.get());
    if (!model || row.repeat) continue;
    model->runBuildCycle();
    model->meshDirty = true;
  }
}
