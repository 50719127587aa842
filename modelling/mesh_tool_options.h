#pragma once

// The option nodes of the interactive mesh and patch tools: one global instance each, shown in the
// node control panel while its tool is in use. A push button acts when pressed and keeps no value;
// the other fields are read by the tool's commands.

#include "core/field.h"
#include "core/on_set_field.h"
#include "core/ptr.h"
#include "core/values.h"
#include "nodes/node_class.h"

// Thins a hair lock: ok resets the last number_of_strands strands of the selected Lock.
class Thinner : public NodeClass<Thinner, Node, NodeTypeId::Thinner, 2, refusesElementIndex> {
  void okPressed(const bool&);

 public:
  Thinner();
  FD<int, Single> number_of_strands{10};
  OnSet<Thinner, bool, Single, &Thinner::okPressed> ok{this};
};

// Ends a row or column insert: done applies the pending chain and closes the panel.
class InsertComplete
    : public NodeClass<InsertComplete, Node, NodeTypeId::insertComplete, 1, refusesElementIndex> {
  void donePressed(const bool&);

 public:
  InsertComplete();
  OnSet<InsertComplete, bool, Single, &InsertComplete::donePressed> done{this};
};

// Ends a row or column cut: done applies the pending chain (the whole chain with continue TRUE, else
// the picked record's patch alone) and closes the panel; unstitch separates the two sides of the cut;
// continue rebuilds the handles of the selected node, so the preview follows.
class CutComplete : public NodeClass<CutComplete, Node, NodeTypeId::cutComplete, 3, refusesElementIndex> {
  void donePressed(const bool&);
  void continueChanged();

 public:
  CutComplete();
  OnSet<CutComplete, bool, Single, &CutComplete::donePressed> done{this};
  FD<bool, Single> unstitch;
  AfterSet<CutComplete, bool, Single, &CutComplete::continueChanged> continueCut{this, false};
};

// The CutComplete the node control panel shows for the cut tool (its unstitch and continue).
CutComplete& cutCompleteOptions();

// Copies of the selected object: run makes iterations copies, each placed by scale, rotation and
// translation from the one before.
class Duplicate : public NodeClass<Duplicate, Node, NodeTypeId::Duplicate, 5, refusesElementIndex> {
  void runPressed(const bool&);

 public:
  Duplicate();
  OnSet<Duplicate, bool, Single, &Duplicate::runPressed> run{this};
  FD<int, Single> iterations{1};
  FD<Vec3<float>, Single> scale{Vec3<float>{1, 1, 1}};
  FD<Rotation, Single> rotation;
  FD<Vec3<float>, Single> translation;
};

// The inside-out copy of the selected part of a model whose bnspe is TRUE: ok makes it and closes
// the panel.
class InsideOutPart
    : public NodeClass<InsideOutPart, Node, NodeTypeId::InsideOutPart, 2, refusesElementIndex> {
  void okPressed(const bool&);

 public:
  InsideOutPart();
  FD<bool, Single> add;
  OnSet<InsideOutPart, bool, Single, &InsideOutPart::okPressed> ok{this};
  // Set while the tool waits for its ok.
  bool pending = false;
  // The part the tool was started on.
  Ptr<Node> target;
};

// "inside out part": with a part row selected, the InsideOutPart options are shown for it in the
// node control panel, which comes to the front; otherwise the tool forgets its part.
void insideOutPart();
// The program's one InsideOutPart: the one start-up makes into its slot, or one made on first use.
InsideOutPart& insideOutPartOptions();
Ptr<Node>& insideOutPartSlot();

void registerMeshToolOptionClasses();
// The program's instance starts with values of its own: InsideOutPart adds its copy, Extrude starts
// without the spider-web centre.
void setInstanceValues(Node& option);
