#pragma once

// Brings the open scene's models up to date after an edit of one of their nodes: every model of the
// scene-tree rows (repeated rows once) runs its build cycle and is redrawn at the next frame.
void bringSceneModelsUpToDate();
