// The model's in flag handed down its build list: the joins that take part in a build cycle's
// vertex joining, and the FuseSurfaces that snap onto other patches.

#include <unordered_set>

#include "core/field_by_name.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "nurbs/nurbs_patch.h"

namespace {

void setFlag(Node* node, const char* fieldName, bool value) {
  if (auto* flag = typedField<bool, Single>(node, fieldName)) flag->set(value);
}

class InFlagWalk {
 public:
  explicit InFlagWalk(bool value) : value_(value) {}

  void list(M_<Ptr<Node>>& builds) {
    for (int i = builds.count - 1; i >= 0; --i) {
      Node* node = builds[unsigned(i)];
      if (!node) continue;
      const auto type = NodeTypeId(node->typeId());
      if (type == NodeTypeId::JoinVertex || type == NodeTypeId::TransferBCyl) {
        setFlag(node, "in", value_);
      } else if (auto* patch = dynamic_cast<NurbsPatch*>(node)) {
        patchStems(*patch);
      } else if (type == NodeTypeId::GroupBuild || type == NodeTypeId::SCGroupBuild) {
        if (auto* nested = typedField<Ptr<Node>, Multiple>(node, "build")) list(nested->value);
      }
    }
  }

 private:
  // A patch met again through a fusion that leads back to it is not walked twice. A patch whose
  // Stems fuse nothing sets no flag, so it needs no mark.
  void patchStems(NurbsPatch& patch) {
    if (!fusesAnything(patch) || !visited_.insert(&patch).second) return;
    for (int i = patch.stem.value.count - 1; i >= 0; --i)
      if (Stem* stem = asStem(patch.stem.value[unsigned(i)])) stemFuses(*stem);
  }

  static bool fusesAnything(NurbsPatch& patch) {
    for (int i = patch.stem.value.count - 1; i >= 0; --i)
      if (Stem* stem = asStem(patch.stem.value[unsigned(i)]); stem && stem->fuse.value.count != 0) return true;
    return false;
  }

  void stemFuses(Stem& stem) {
    for (int i = stem.fuse.value.count - 1; i >= 0; --i) {
      Node* fuse = stem.fuse.value[unsigned(i)];
      if (!fuse || fuse->typeId() != int(NodeTypeId::FuseSurface)) continue;
      auto* snap = typedField<bool, Single>(fuse, "snap");
      if (snap && snap->value) setFlag(fuse, "in", value_);
      auto* target = typedField<Ptr<Node>, Single>(fuse, "patch");
      if (auto* patch = target ? dynamic_cast<NurbsPatch*>(target->value.get()) : nullptr) patchStems(*patch);
    }
  }

  bool value_;
  std::unordered_set<NurbsPatch*> visited_;
};

}  // namespace

void setInFlagInBuildList(M_<Ptr<Node>>& builds, bool value) {
  InFlagWalk(value).list(builds);
}
