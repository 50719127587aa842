/*
 * Defines the scene tree's single state object and registers it through EDITOR_STATE.
 */
#include "ui/scene_tree_state.h"

#include "core/editor_state.h"
#include "core/node.h"
#include "model/art.h"

SceneTreeState g_sceneTree;
EDITOR_STATE(g_sceneTree)
