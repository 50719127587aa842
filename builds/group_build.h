#pragma once

// Builds that steer the replay of a build list: GroupBuild replays a nested list
// on one part, and an enabled ExitBuild ends the replay where it stands.

#include "core/field.h"
#include "nodes/build.h"
#include "nodes/node_class.h"
#include "nodes/visual_aid.h"

class GroupBuild : public NodeClass<GroupBuild, Build, NodeTypeId::GroupBuild, 4, refusesElementIndex>,
                   public VisualAid {
 public:
  GroupBuild();

  // Runs the nested list in order; an ExitBuild in it stops this list and the
  // list that holds the group.
  void doBuild() override;
  // The registration of every build of the nested list, first to last.
  void registerWithModel(Quiltex& model) override;
  FD<Ptr<Node>, Single>* setupField() override { return &setup; }

  FD<Color3f, Single> marker{Color3f{1, 1, 1}};
  SetupField setup{this};
  FD<Ptr<Node>, Single> part;
  FD<Ptr<Node>, Multiple> build;
};

// A group of builds that is not replayed with the others.
class SCGroupBuild : public GroupBuild {
 public:
  static constexpr int classTypeId = int(NodeTypeId::SCGroupBuild);
  int typeId() const override { return classTypeId; }
  void doBuild() override {}
};

class ExitBuild : public NodeClass<ExitBuild, Build, NodeTypeId::ExitBuild, 2> {
 public:
  ExitBuild();

  // Raises the stop flag while enabled.
  void doBuild() override;
  FD<Ptr<Node>, Single>* setupField() override { return &setup; }

  FD<bool, Single> enabled{true};
  SetupField setup{this};
};
