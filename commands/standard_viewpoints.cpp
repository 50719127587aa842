/*
 * Builds a group of fixed viewpoints and a floor model with a ruler, hangs it in the open scene's
 * root and applies a viewpoint. The floor model starts as two empty parts, and its shape comes
 * from an ordered list of builds in which the floor part first serves as working space for the
 * ruler. New nodes get their unique names before the group joins the scene; the rows, the
 * viewpoint list and the tool bar are brought up to date after it. runFloorHeightAction leads the
 * option node's buttons here.
 */
#include "commands/standard_viewpoints.h"

#include "builds/color_sweep.h"
#include "builds/group_build.h"
#include "core/modified.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "edits/copy_part.h"
#include "edits/mesh_edits.h"
#include "edits/place.h"
#include "model/art.h"
#include "model/change_path.h"
#include "model/color_effect.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "nodes/grouping.h"
#include "nodes/node_lists.h"
#include "nodes/option_tools.h"
#include "nodes/viewpoint.h"
#include "nodes/viewpoint_view.h"
#include "sceneio/node_naming.h"
#include "ui/button.h"
#include "ui/panel_refresh.h"
#include "ui/scene_tree_list.h"
#include "ui/tool_bar.h"

namespace {

struct StandardViewpoint {
  const char* name;
  // An axis and an angle in radians, turning a view that looks along negative z. The quarter turn
  // of left_view makes it look along negative x, from x = 3 back to the origin.
  Rotation orientation;
  Vec3<float> position;  // y above the floor
};

// Eye height 0.92 above the floor; the bird's eye 3.92 above it, the worm's eye 2.08 below it.
const StandardViewpoint kViewpoints[] = {
    {"front_view", {0, 1, 0, 0}, {0, 0.92f, 3}},
    {"left_view", {0, 1, 0, 1.570796f}, {3, 0.92f, 0}},
    {"right_view", {0, -1, 0, 1.570796f}, {-3, 0.92f, 0}},
    {"back_view", {0, 1, 0, 3.141593f}, {0, 0.92f, -3}},
    {"birds_eye_view", {-1, 0, 0, 1.570796f}, {0, 3.92f, 0}},
    {"worms_eye_view", {1, 0, 0, 1.570796f}, {0, -2.08f, 0}},
    {"showcase_view", {-0.483572f, 0.867491f, 0.116694f, 0.675209f}, {1.589557f, 1.893424f, 2.350692f}},
};

// Only the height follows the floor: with h = -1.75, front_view's 0.92 becomes -0.83.
Ptr<Viewpoint> makeViewpoint(const StandardViewpoint& view, float h) {
  Ptr<Viewpoint> viewpoint = new Viewpoint();
  viewpoint->name = view.name;
  viewpoint->perspective.value = false;
  viewpoint->orientation.value = view.orientation;
  viewpoint->position.value = {view.position.x, view.position.y + h, view.position.z};
  return viewpoint;
}

// A one-cell square Stem on the part.
Ptr<Stem> squareStem(Art& part, float size) {
  // The stem's settings are lists, here of one value each. The caller must store the result, since
  // floorAndRulerBuilds also hands out plain pointers to it.
  Ptr<Stem> stem = new Stem();
  stem->part.value = M_<Ptr<Node>>{&part};
  stem->staves.value = M_<int>{1};
  stem->bands.value = M_<int>{1};
  stem->xDistance.value = M_<float>{size};
  stem->yDistance.value = M_<float>{size};
  stem->uWrap.value = false;
  return stem;
}

// Both ends get the same opacity; below 1 the sweep tints what is there instead of covering it.
Ptr<Node> colorSweep(Art& part, const Vec3<float>& location, float distance, const Color3f& a,
                     const Color3f& b, float opacity) {
  Ptr<ColorSweep> sweep = new ColorSweep();
  sweep->part.value = M_<Ptr<Node>>{&part};
  sweep->straight.value = true;
  sweep->location.value = location;
  sweep->distance.value = M_<float>{distance};
  sweep->color.value = M_<Color3f>{a, b};
  sweep->opacity.value = M_<float>{opacity, opacity};
  return sweep.get();
}

// One flag sets both add and insideOut. With the same part as source and dest, it adds a reversed
// copy to the part itself, giving it a back side.
Ptr<Node> copyPart(Art& source, Art& dest, bool addInsideOut) {
  Ptr<CopyPart> copy = new CopyPart();
  copy->source.value = M_<Ptr<Node>>{&source};
  copy->dest.value = M_<Ptr<Node>>{&dest};
  copy->add.value = addInsideOut;
  copy->insideOut.value = addInsideOut;
  return copy.get();
}

Ptr<Node> place(Art& part, const Vec3<float>& translation, bool descendants) {
  Ptr<Place> placement = new Place();
  placement->part.value = M_<Ptr<Node>>{&part};
  placement->translation.value = translation;
  placement->descendants.value = descendants;
  return placement.get();
}

Ptr<Node> transferVertices(Art& source, Art& dest) {
  Ptr<TransferVertex> transfer = new TransferVertex();
  transfer->source.value = &source;
  transfer->dest.value = &dest;
  return transfer.get();
}

// The ruler: a thin yellow and blue strip copied up three times (by 0.25, 0.5 and 1) through the floor
// part, which ends as the floor square.
Ptr<GroupBuild> floorAndRulerBuilds(Art& ruler, Art& floor, M_<Stem*>& stems) {
  // The order of the appends is the order of the work: each step builds on what the earlier ones
  // left in the two parts.
  Ptr<GroupBuild> group = new GroupBuild();
  M_<Ptr<Node>>& builds = group->build.value;
  Ptr<Stem> strip = squareStem(ruler, 0.25f);
  builds.append(strip.get());
  // Starts 0.001 below zero and ends at 0.251, slightly longer than the strip's 0.25, so the edges
  // lie within the sweep.
  builds.append(colorSweep(ruler, {0, -0.001f, 0}, 0.252f, {1, 1, 0.5f}, {0, 0, 1}, 1));
  builds.append(copyPart(ruler, ruler, true));
  // Each round copies the ruler into the floor part, raises the copy and moves it back, doubling
  // the height: 0.25 to 0.5, then to 1.
  for (float rise : {0.25f, 0.5f}) {
    builds.append(copyPart(ruler, floor, false));
    builds.append(place(floor, {0, rise, 0}, false));
    builds.append(transferVertices(floor, ruler));
  }
  // The last doubling stands outside the loop because the ruler is tinted between the copy and its
  // return: the copy, taken earlier, keeps the plain colours and lands above, from 1 to 2.
  builds.append(copyPart(ruler, floor, false));
  builds.append(colorSweep(ruler, {0, 0, 0}, 1, {1, 0.5f, 0.5f}, {1, 0.5f, 0.5f}, 0.5f));
  builds.append(place(floor, {0, 1, 0}, false));
  builds.append(transferVertices(floor, ruler));
  // Moves the finished ruler aside, before the floor part gets its own square.
  builds.append(place(ruler, {0.5f, 0, 0}, true));
  Ptr<Stem> square = squareStem(floor, 2);
  square->add.value = false;
  square->slide.value = {0, -1};
  square->orientation.value = {1, 0, 0, -1.57096f};
  builds.append(square.get());
  builds.append(copyPart(floor, floor, true));
  stems.append(strip.get());
  stems.append(square.get());
  return group;
}

Ptr<Quiltex> floorModel(float h, M_<Node*>& named) {
  Ptr<Quiltex> model = new Quiltex();
  model->translation.value = {0, h, 0};
  model->collapsed = 1;
  model->effect.set(new ColorEffect());
  Ptr<Part> floor = new Part();
  floor->name = "floor";
  Ptr<Part> ruler = new Part();
  ruler->name = "ruller";
  floor->part.value.append(ruler.get());
  model->skeleton.value.append(floor.get());
  model->rebuildParts();
  M_<Stem*> stems;
  model->build.value.append(floorAndRulerBuilds(*ruler, *floor, stems).get());
  // The stems are updated only once their group hangs in the model. The list holds plain pointers,
  // kept alive by the group's builds.
  for (Stem* stem : stems) stem->update();
  named.append(floor.get());
  named.append(ruler.get());
  return model;
}

}  // namespace

Node* addStandardViewpoints(float h) {
  if (!currentScene) return nullptr;
  removeDownButtonsFromLiveCallBacks();
  Ptr<NoOutputGroup> group = new NoOutputGroup();
  // Owns nothing: the group and the model keep these nodes alive while they wait for their names.
  M_<Node*> named;
  for (const StandardViewpoint& view : kViewpoints) {
    Ptr<Viewpoint> viewpoint = makeViewpoint(view, h);
    group->children.value.append(viewpoint.get());
    named.append(viewpoint.get());
  }
  Ptr<Quiltex> model = floorModel(h, named);
  group->children.value.append(model.get());
  // The rows list every node of the scene as it stands, so a second press numbers its names.
  for (Node* node : named) makeNodeNameUnique(*node);
  // Joins the scene only after the naming, so the new nodes are compared with the names already in
  // the scene.
  currentScene->children.value.append(group.get());
  model->rebuildParts();
  markModelChanged(*model);
  model->meshDirty = true;
  rebuildSceneTreeList();
  refreshAfterFieldChange(false);
  currentViewpointIndex = 0;
  collectViewpoints();
  // The list is collected afresh just before, so its first entry is current; an empty list leaves
  // the view alone.
  if (viewpointList.count > 0) applyViewpoint(*currentScene, *viewpointList[0]);
  paintToolBarToggles();
  markModified();
  return group.get();
}

// The node's type is tested before the action number is read. Either button answers true even when
// no scene is open and nothing was added.
bool runFloorHeightAction(Node* node, int action) {
  if (!dynamic_cast<FloorHeight*>(node)) return false;
  if (OptionAction(action) == OptionAction::floorAtZero) addStandardViewpoints(kZeroFloorHeight);
  else if (OptionAction(action) == OptionAction::floorAtAvatarHeight) addStandardViewpoints(kAvatarFloorHeight);
  else return false;
  return true;
}
