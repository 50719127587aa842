// The aids of patches and group builds: the control cage of their model.

#include "aids/aid_operations.h"
#include "aids/visual_aids.h"
#include "core/node_type_ids.h"
#include "model/quiltex.h"
#include "nurbs/nurbs_patch.h"
#include "ui/scene_tree_list.h"

namespace {

void showPatchAid(Node& node) {
  auto& patch = static_cast<NurbsPatch&>(node);
  // A patch whose model is not a Quiltex casts to null, and showCageAid then only resets the cage
  // holder. The tug circle comes second because it is appended to the cage just written.
  showCageAid(dynamic_cast<Quiltex*>(patch.model));
  appendTugCircle(patch);
}

void showGroupBuildAid(Node&) {
  // Without a target model the call is left out, so the cage holder is not even reset.
  if (Quiltex* model = selectedTargetModel()) showCageAid(model);
}

}  // namespace

void addCageAids(void (*add)(int typeId, AidOperations operations)) {
  for (NodeTypeId type : {NodeTypeId::NurbsPatch, NodeTypeId::NurbsLine, NodeTypeId::ColorPatch})
    add(int(type), AidOperations{.show = showPatchAid});
  for (NodeTypeId type : {NodeTypeId::GroupBuild, NodeTypeId::SCGroupBuild})
    add(int(type), AidOperations{.show = showGroupBuildAid});
}
