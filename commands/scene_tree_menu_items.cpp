// The scene tree menu's entries for the commands of commands/scene_tree_commands.h and
// commands/model_in_flags.h, registered by node kind.

#include "commands/model_in_flags.h"
#include "commands/scene_tree_commands.h"
#include "core/node_type_declaration.h"
#include "core/node_type_registry.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "nodes/viewpoint.h"
#include "ui/menu_entries.h"
#include "ui/scene_tree_menu.h"

namespace {

constexpr MenuPicture kHidePicture{413, 12, 13, 3};

MenuPicture ownPicture(const Node& node) {
  // The picture is looked up by type id, so the node's type must have a declaration registered.
  const NodeTypeDeclaration& d = *g_nodeTypeDeclarations[node.typeId()];
  return {d.iconX, d.iconY, d.iconWidth, d.iconHeight};
}

// The labels name what a click will do: a node whose track is on gets "unselect track".
void addTrackToggles(Menu& menu, bool tracked, bool withDescendants) {
  addMenuItem(menu, toggleTrack, tracked ? "unselect track" : "select track");
  if (withDescendants)
    addMenuItem(menu, toggleTrackWithDescendants,
                tracked ? "unselect track & descendants" : "select track & descendants");
}

void addArtTrackItems(Menu& menu, Art& part) {
  addTrackToggles(menu, part.track.value, true);
  addMenuItem(menu, selectTrackExclusive, "select track exclusive");
  addMenuItem(menu, selectModelTracks, "select model tracks");
  addMenuItem(menu, selectModelTracksExclusive, "select model tracks exclusive");
  addMenuItem(menu, selectAllSceneTracks, "select all scene tracks");
}

void addArtItems(Menu& menu, Node& node) {
  auto& part = static_cast<Art&>(node);
  // A shown part offers to hide with the hide picture; a hidden one offers to show with its own
  // type's icon.
  const MenuPicture picture = part.show ? kHidePicture : ownPicture(part);
  addMenuItem(menu, toggleArtShown, picture, part.show ? "hide" : "show");
  addMenuItem(menu, toggleArtShownWithDescendants, picture,
              part.show ? "hide & descendants" : "show & descendants");
  addArtTrackItems(menu, part);
}

void addModelItems(Menu& menu, Node& node) {
  addTrackMenuItems(menu, node);
}

void addViewpointItems(Menu& menu, Node& node) {
  addTrackMenuItems(menu, node);
}

void addBuildItems(Menu& menu, Node&) {
  addMenuItem(menu, fastBuild, "fast build");
  addMenuItem(menu, fullBuild, "full build");
}

void addTransformItems(Menu& menu, Node&) {
  addMenuItem(menu, beamToTransform, "beam to");
}

}  // namespace

void addTrackMenuItems(Menu& menu, Node& node) {
  // Parts leave here with a list that already has the exclusive entry; going on would add it
  // twice.
  if (auto* part = dynamic_cast<Art*>(&node)) return addArtTrackItems(menu, *part);
  if (Quiltex* model = asModel(&node)) {
    addTrackToggles(menu, model->track.value, true);
  } else if (auto* viewpoint = dynamic_cast<Viewpoint*>(&node)) {
    // A Viewpoint gets no descendants entry, since toggleTrackWithDescendants has no branch that
    // changes one.
    addTrackToggles(menu, viewpoint->track.value, false);
  } else {
    // Returning here keeps other nodes from getting the exclusive entry below without a toggle.
    return;
  }
  addMenuItem(menu, selectTrackExclusive, "select track exclusive");
}

void installSceneTreeCommandItems() {
  // The kind given here decides which nodes an item function receives. addArtItems casts its node
  // to Art without checking, so it must stay registered for parts alone.
  setSceneTreeMenuItems(SceneTreeMenuKind::art, addArtItems);
  setSceneTreeMenuItems(SceneTreeMenuKind::model, addModelItems);
  setSceneTreeMenuItems(SceneTreeMenuKind::viewpoint, addViewpointItems);
  setSceneTreeMenuItems(SceneTreeMenuKind::build, addBuildItems);
  setSceneTreeMenuItems(SceneTreeMenuKind::transform, addTransformItems);
}
