// Pairing a model's left and right twins: parts, patches, their Stems and builds whose names begin
// with 'l' find their namesakes beginning with 'r' (an unnamed part finds the part at its mirrored
// pivot), so that an edit of one side is repeated, mirrored, on the other.

#include <cmath>

#include "builds/build_operations.h"
#include "builds/group_build.h"
#include "core/field_by_name.h"
#include "core/mirror_partners.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "nurbs/nurbs_patch.h"

namespace {

// A left-side name: at least two characters, 'l' first, the second below 'a' (compared as signed
// bytes, as names were always compared).
bool isLeftName(const String& name) {
  if (name.length() < 2) return false;
  const auto second = static_cast<signed char>(name.text()[1]);
  return name.text()[0] == 'l' && second < 'a';
}

String rightNameOf(const String& left) {
  return String("r") + left.substring(1, unsigned(left.length() - 1));
}

bool mirrorOn(Node* node) {
  auto* flag = typedField<bool, Single>(node, "mirror");
  return flag && flag->value;
}

bool near(float a, float b) {
  return std::fabs(a - b) <= 1e-6f;
}

Art* findMirroredArtByPosition(M_<Art*>& parts, const Vec3<float>& pivot) {
  for (int i = parts.count - 1; i >= 0; --i) {
    Art* part = parts.data[i];
    const Vec3<float>& other = part->worldCentre;
    if (part->mirror.value && near(other.x, -pivot.x) && near(other.y, pivot.y) && near(other.z, pivot.z))
      return part;
  }
  return nullptr;
}

template <class T>
T* findByName(M_<T*>& list, const String& name) {
  for (int i = list.count - 1; i >= 0; --i)
    if (list.data[i]->name.equals(name)) return list.data[i];
  return nullptr;
}

void linkParts(M_<Art*>& parts) {
  for (Art* part : parts) {
    if (!part->mirror.value) continue;
    Art* partner = nullptr;
    if (part->name.length() == 0 && std::fabs(part->worldCentre.x) > 1e-6f) {
      partner = findMirroredArtByPosition(parts, part->worldCentre);
    } else if (isLeftName(part->name)) {
      Art* named = findByName(parts, rightNameOf(part->name));
      if (named && named->mirror.value) partner = named;
    }
    if (!partner) continue;
    pairMirrorPartners(*part, *partner);
  }
}

void linkPatches(M_<NurbsPatch*>& patches) {
  for (NurbsPatch* patch : patches) {
    if (!patch->mirror.value || !isLeftName(patch->name)) continue;
    NurbsPatch* partner = findByName(patches, rightNameOf(patch->name));
    if (!partner || !partner->mirror.value) continue;
    pairMirrorPartners(*patch, *partner);
    const int stems = std::min(patch->stem.value.count, partner->stem.value.count);
    for (int i = 0; i < stems; ++i) {
      Stem* left = asStem(patch->stem.value[unsigned(i)]);
      Stem* right = asStem(partner->stem.value[unsigned(i)]);
      if (!left || !right || !left->mirror.value || !right->mirror.value) continue;
      left->mirrorStem = right;
      right->mirrorStem = left;
    }
  }
}

bool isGroup(Node* node) {
  return node && (node->typeId() == GroupBuild::classTypeId || node->typeId() == SCGroupBuild::classTypeId);
}

Build* findBuildByName(M_<Ptr<Node>>& list, const String& name) {
  for (int i = 0; i < list.count; ++i) {
    Node* node = list.data[i].get();
    if (!node) continue;
    if (isGroup(node)) {
      if (Build* found = findBuildByName(static_cast<GroupBuild*>(node)->build.value, name)) return found;
      continue;
    }
    if (node->name.equals(name))
      if (auto* build = dynamic_cast<Build*>(node)) return build;
  }
  return nullptr;
}

bool isPairedShapeBuild(int type) {
  switch (NodeTypeId(type)) {
    case NodeTypeId::NurbsLathe:
    case NodeTypeId::BendyLathe:
    case NodeTypeId::SphereBuild:
    case NodeTypeId::CylinderBuild:
    case NodeTypeId::ConeBuild:
    case NodeTypeId::TorusBuild:
    case NodeTypeId::RectangleBuild:
      return true;
    default:
      return false;
  }
}

// Each is the other's partner and the left build's mirror is its primary patch's.
bool consistentlyPaired(Build& left, Build& right) {
  if (left.mirrorPartner() != &right || right.mirrorPartner() != &left) return false;
  NurbsPatch* patch = left.primaryPatch();
  return patch && patch->mirror.value == mirrorOn(&left);
}

void pairPrimaryPatches(Build& left, Build& right) {
  NurbsPatch* a = left.primaryPatch();
  NurbsPatch* b = right.primaryPatch();
  if (!a || !b) return;
  pairMirrorPartners(*a, *b);
}

// The box's patch i: the patches a build generates follow its primary patch in the model's list.
NurbsPatch& boxPatch(Quiltex& model, Build& box, int i) {
  NurbsPatch* primary = box.primaryPatch();
  if (!primary) throw &model.patches;
  return *model.patches[unsigned(primary->patchListIndex + i)];
}

void linkBoxMirrorPartners(Quiltex& model, Build& left, Build& right) {
  if (!mirrorOn(&left) || !mirrorOn(&right)) return;
  // Already paired: the patch list was numbered anew, so only the patches' pointers are set again.
  const bool paired = consistentlyPaired(left, right);
  left.setMirrorPartner(&right);  // pairs both sides
  for (int i = left.patchCount() - 1; i >= 0; --i) {
    NurbsPatch& a = boxPatch(model, left, i);
    NurbsPatch& b = boxPatch(model, right, i);
    pairMirrorPartners(a, b);
    if (paired) continue;
    a.mirror.value = true;
    b.mirror.value = true;
    for (NurbsPatch* patch : {&a, &b}) {
      patch->insideOut.value = false;
      if (patch->stem.value.count > 0)
        if (Stem* first = asStem(patch->stem.value[0u])) first->insideOut.value = false;
    }
  }
  if (paired) return;
  left.update();
  right.update();
}

void linkBuildMirrorPartners(Quiltex& model, M_<Ptr<Node>>& list) {
  for (int i = 0; i < list.count; ++i) {
    Node* node = list.data[i].get();
    auto* build = dynamic_cast<Build*>(node);
    if (!build || dynamic_cast<NurbsPatch*>(node)) continue;
    if (node->typeId() == int(NodeTypeId::NurbsLathe)) build->setMirrorPartner(nullptr);
    if (isGroup(node)) {
      linkBuildMirrorPartners(model, static_cast<GroupBuild*>(node)->build.value);
      continue;
    }
    if (!isLeftName(node->name)) continue;
    Build* right = findBuildByName(model.build.value, rightNameOf(node->name));
    if (!right || right->typeId() != node->typeId()) continue;
    if (node->typeId() == int(NodeTypeId::BoxBuild)) {
      linkBoxMirrorPartners(model, *build, *right);
      continue;
    }
    if (!isPairedShapeBuild(node->typeId()) || !mirrorOn(node) || !mirrorOn(right)) continue;
    if (consistentlyPaired(*build, *right)) {
      pairPrimaryPatches(*build, *right);  // the patch list was numbered anew: pointers only, no update
      continue;
    }
    build->setMirrorPartner(right);  // pairs both sides
    pairPrimaryPatches(*build, *right);
    build->update();
  }
}

}  // namespace

void linkModelMirrorPartners(Quiltex& model) {
  model.rebuildBuildLists();
  model.markPatchesInCage();
  linkParts(model.flatParts);
  linkPatches(model.patches);
  linkBuildMirrorPartners(model, model.build.value);
}
