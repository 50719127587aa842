/*
 * Grows a visible skeleton by walking each top part's joint tree and collecting one lathe per bone
 * into a new GroupBuild, which then replaces the model's whole build list. Positions add up on the
 * way down, because a child's pivot point is an offset from its parent's joint.
 */
#include "commands/bone_lathes.h"

#include "anim/bvh_files.h"
#include "builds/group_build.h"
#include "builds/nurbs_lathe.h"
#include "commands/part_conversions.h"
#include "core/modified.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "ui/scene_tree_list.h"

namespace {

// A bone of no length has no direction to turn a lathe towards, so addBone drops it.
constexpr float kShortestBone = 0.0001f;

Ptr<NurbsLathe> newBoneLathe(Art& part, const Vec3<float>& start, const Vec3<float>& bone) {
  Ptr<NurbsLathe> lathe = new NurbsLathe();
  lathe->part.value = &part;
  lathe->translation.value = start;
  // The profile is laid out along y, so turning y onto the bone aims the lathe.
  lathe->rotation.value = Rotation::fromTo(Vec3<float>{0, 1, 0}, bone);
  lathe->knot.value.resize(0);
  for (float knot : kBoneKnots) lathe->knot.value.append(knot);
  const BoneProfile profile = boneProfile(bone.length());
  const float side = part.isRightSidePart() ? -1.0f : 1.0f;
  lathe->point.value.resize(0);
  lathe->weight.value.resize(0);
  for (const Vec2<float>& p : profile.point) {
    lathe->point.value.append(Vec2<float>{p.x * side, p.y});
    lathe->weight.value.append(1.0f);
  }
  return lathe;
}

void addBone(M_<Ptr<Node>>& bones, Art& part, const Vec3<float>& start, const Vec3<float>& bone) {
  if (bone.length() < kShortestBone) return;
  bones.append(newBoneLathe(part, start, bone).get());
}

// The bones of the part at position p: one to each child joint, or past a leaf its end site.
void addBonesOf(M_<Ptr<Node>>& bones, Art& part, const Vec3<float>& p) {
  // A child whose bone is too short still counts, so such a part gets no end-site bone either.
  bool hasChildren = false;
  part.forEachChild([&](Art& child) {
    hasChildren = true;
    const Vec3<float>& pivot = child.pivotPoint.value;
    addBone(bones, part, p, pivot);
    // With p at (0, 10, 0) and a child pivot of (0, 5, 0), the child's own bones start at (0, 15,
    // 0).
    addBonesOf(bones, child, Vec3<float>{p.x + pivot.x, p.y + pivot.y, p.z + pivot.z});
  });
  if (!hasChildren) addBone(bones, part, p, bvhEndSite(part));
}

}  // namespace

int createLathesFromPivotPoints(Quiltex& model) {
  Ptr<GroupBuild> group = new GroupBuild();
  model.forEachTopPart([&](Art& root) { addBonesOf(group->build.value, root, root.pivotPoint.value); });
  model.build.value.resize(0);
  model.build.value.append(group.get());
  rebuildSceneTreeList();
  convertAllImmediatePartsOfModel();
  return group->build.value.count;
}

void createLathesFromPivotPointsCommand() {
  Quiltex* model = asModel(selectedNodeIfAny());
  if (!model) return;
  markModified();
  createLathesFromPivotPoints(*model);
}
