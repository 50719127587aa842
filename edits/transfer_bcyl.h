#pragma once

// TransferBCyl: moves the vertices of a source part that lie inside a cylinder into a destination
// part, every triangle keeping its vertices, and can count them as one vertex group of the
// destination or lay out the destination's vertex groups by height along the cylinder's axis.
//
// The cylinder stands on the plane through location, its axis along +y of the frame turned by
// orientation. While in is TRUE every replay selects the vertices afresh and stores them in vertex;
// while it is FALSE the stored list is moved as it stands. Changing any field but numOfGroups, in and
// setup sets in TRUE, so the next replay selects again.

#include <vector>

#include "core/array.h"
#include "core/field.h"
#include "core/on_set_field.h"
#include "core/values.h"
#include "model/triangle.h"
#include "nodes/build.h"
#include "nodes/node_class.h"
#include "nodes/visual_aid.h"

class Art;

class TransferBCyl : public NodeClass<TransferBCyl, Build, NodeTypeId::TransferBCyl, 14, 1>,
                     public VisualAid {
 private:
  // Every field but numOfGroups, in and setup: the value is stored, then in becomes TRUE.
  void selectAgain();
  // source and dest keep a part only; anything else leaves the field empty.
  void setSource(const Ptr<Node>& node);
  void setDest(const Ptr<Node>& node);

 public:
  TransferBCyl();
  void doBuild() override;
  bool usesPart(Art* part, M_<Art*>& relatedParts) override;
  FD<Ptr<Node>, Single>* setupField() override { return &setup; }

  // The source's vertices inside the cylinder into vertex, by height when indexPosition is TRUE.
  void selectInside(const Art& from, const Matrix& frame);
  // The listed source vertices (each named once, all inside the source) move to the end of the
  // destination (append) or to its start (insert); then the source keeps the others, renumbered.
  void appendSelected(Art& from, Art& to, const M_<int>& selected);
  void insertSelected(Art& from, Art& to, const M_<int>& selected);
  void compactSource(Art& from, Art& to, int moved);
  void moveLeaving(Art& to);

  AfterSet<TransferBCyl, Vec3<float>, Single, &TransferBCyl::selectAgain> location{this,
                                                                                   Vec3<float>{0, 0, 0}};
  AfterSet<TransferBCyl, Rotation, Single, &TransferBCyl::selectAgain> orientation{this, Rotation{}};
  AfterSet<TransferBCyl, float, Single, &TransferBCyl::selectAgain> height{this, 0.5f};
  AfterSet<TransferBCyl, float, Single, &TransferBCyl::selectAgain> radius{this, 0.25f};
  AfterSet<TransferBCyl, bool, Single, &TransferBCyl::selectAgain> indexPosition{this, true};
  AfterSet<TransferBCyl, bool, Single, &TransferBCyl::selectAgain> insert{this, false};
  AfterSet<TransferBCyl, float, Single, &TransferBCyl::selectAgain> groupingHeight{this, 0.0f};
  FD<int, Single> numOfGroups{3};
  AfterSet<TransferBCyl, int, Single, &TransferBCyl::selectAgain> group{this, -1};
  AfterSet<TransferBCyl, int, Multiple, &TransferBCyl::selectAgain> vertex{this};
  FD<bool, Single> in{true};
  OnSet<TransferBCyl, Ptr<Node>, Single, &TransferBCyl::setSource> source{this};
  OnSet<TransferBCyl, Ptr<Node>, Single, &TransferBCyl::setDest> dest{this};
  SetupField setup{this};

 private:
  // The heights of the source's points in the cylinder's frame, of the replay in progress.
  std::vector<float> heights_;
  // Source vertex -> its destination index (-1 when it stays) while the points move; compactSource
  // then turns it into the corners' renumbering table. A selection in rising index order fills the
  // renumbering table as its points move.
  std::vector<int> newIndexOf_;
  // The triangles that leave their holder during the renumbering for a part other than the
  // destination, or for a destination that holds triangles on the source, and the part each goes to.
  M_<S_Triangle> leaving_;
  std::vector<Art*> leavingHomes_;

  // Every user's corners on the source renumbered by newIndexOf_, which the points' move filled.
  void renumberCorners(Art& from, Art& to);
};
