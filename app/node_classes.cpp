/*
 * Gathers the registration functions of the program's modules into one call, so that start-up has
 * a single place to fill the node factory. A node class that no call here reaches stays unknown to
 * the factory under its own type.
 */
#include "app/node_classes.h"

#include "anim/anim_node_classes.h"
#include "app/demo.h"
#include "app/recent_files.h"
#include "builds/build_node_classes.h"
#include "core/core_node_classes.h"
#include "core/node_factory.h"
#include "edits/edits_node_classes.h"
#include "effects/effects_node_classes.h"
#include "media/media_node_classes.h"
#include "model/model_node_classes.h"
#include "modelling/drawn_line_tool.h"
#include "modelling/mesh_tool_options.h"
#include "net/net_node_classes.h"
#include "nodes/node_classes.h"
#include "nurbs/nurbs_node_classes.h"
#include "render/render_node_classes.h"
#include "ui/ui_node_classes.h"

void registerProgramNodeClasses() {
  registerCoreNodeClasses();
  registerNodesNodeClasses();
  registerNurbsNodeClasses();
  registerModelNodeClasses();
  registerEffectsNodeClasses();
  registerEditsNodeClasses();
  registerBuildNodeClasses();
  registerRenderNodeClasses();
  registerAnimNodeClasses();
  registerMediaNodeClasses();
  registerUiNodeClasses();
  registerNetNodeClasses();
  registerMeshToolOptionClasses();
  registerDrawnLineToolClass();
  registerRecentFilesClass();
  // These two are registered directly rather than through a module's function; a further class
  // without one needs its own line here.
  registerNodeClass<Demo>();
  registerNodeClass<RobotSave>();
}
