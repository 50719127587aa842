#pragma once

// Ownership groups counted across a whole model: the groups of the parts in flat part order, each
// part's coordGroup sizes first and its remainder group last. The vertex and control-point
// regroupings and the merge of an imported model's ownership number groups this way.
//
// While a model animates control points, each part owns a list of control points (allottedPoints)
// split into groups exactly as its vertices are otherwise. ControlPointOwnership is the model-wide
// working form of those lists: one element per control point of the model (element i is the model's
// control point i) carrying its group, and one record per group listing its members.

#include "core/array.h"
#include "core/string.h"

class Art;
class NurbsPatch;
class Quiltex;

int ownershipGroupCount(const Art& part);
// The total number of groups of the parts; base receives the model-wide index of the part's group 0
// (the total when the part is not among them).
int firstGroupOf(const M_<Art*>& parts, const Art* part, int& base);
// offsets receives each part's first model-wide group index; the result is the total.
int groupOffsets(const M_<Art*>& parts, M_<int>& offsets);
// Every flat part's firstVertex becomes the running sum of the vertex counts before it; the result
// is the model's vertex total.
int vertexOffsets(Quiltex& model);

// What keeps a part's groups from being regrouped (a weight list shorter than coordGroup, a negative
// group size), naming the part; empty when every part of the model can be regrouped.
String ownershipGroupFault(const Quiltex& model);

// What keeps the model's owned control points from being regrouped: an owned entry that names no
// point of the model's patches, naming its part; empty when every entry names one.
String ownedControlPointFault(const Quiltex& model);

struct CPContigElement {
  NurbsPatch* patch = nullptr;
  Art* owner = nullptr;  // the owning part once the owned lists are rebuilt
  int group = -1;        // model-wide group; after the rebuild, the position in the owner's list
};

struct CPOwnerGroup {
  Art* part = nullptr;
  M_<int> members;
};

class ControlPointOwnership {
 public:
  // The elements of the model's patches (in patch-list order) and one record per group of its flat
  // parts. The model's parts and build lists must be numbered.
  explicit ControlPointOwnership(Quiltex& model);

  // Every control point an owned list holds takes that list's group (a point listed by two parts
  // keeps the later part's group); the rest stay without a group.
  void readCurrentGroups();
  // The element of a patch point; none (nullptr) when the point lies outside the model's numbering.
  CPContigElement* elementOf(const NurbsPatch& patch, int index);
  // Every part's owned list becomes its groups' members group by group, and its coordGroup the
  // members' counts (the remainder group keeps no entry).
  void rebuildOwnedLists();
  // Each element is pointed at its owner part and its position in the owner's list.
  void mapOwnedPositions();

  Quiltex& model;
  M_<CPContigElement> elements;
  M_<CPOwnerGroup> groups;
  M_<int> partGroupStarts;  // by flat index
};

// The ownership of the imported model's parts carried into the model's parts of the same DEF names,
// groups matched by weight: the imported weights the model's part lacks are inserted as empty groups
// (below its largest weight), then every control point owned by an imported group joins the model
// group of the same weight (the model part's last group when none has it).
void mergeOwnershipByWeight(Quiltex& model, Quiltex& imported);
