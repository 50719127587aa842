#pragma once

// The tool nodes of the hair operations, one instance each for the whole run, shown in the node
// panel while their operation is active: Region (the border point being edited), Seed, InsertLock
// and RingletGenerator. Also the border-point and region edits of a lock that the region aid offers.

#include "core/on_set_field.h"
#include "nodes/node_class.h"

class Lock;

class Region : public NodeClass<Region, Node, NodeTypeId::Region, 3> {
 public:
  Region() { setFields(&borderPoint, &borderPoints, &referencedBorderPoints); }
  // With a region-edited lock the value goes to the field and to that lock's selected border point;
  // without one nothing changes.
  void setBorderPoint(const Vec2<float>& value);

  OnSet<Region, Vec2<float>, Single, &Region::setBorderPoint> borderPoint{this, Vec2<float>{0, 0}};
  FD<int, Single> borderPoints{0};
  FD<int, Single> referencedBorderPoints{0};
};

class Seed : public NodeClass<Seed, Node, NodeTypeId::Seed, 2> {
 public:
  Seed() { setFields(&number_of_strands, &ok); }
  // A push button: it keeps no value; it seeds the selected regions of the selected lock.
  void press(const bool&);

  FD<int, Single> number_of_strands{10};
  OnSet<Seed, bool, Single, &Seed::press> ok{this, false};
};

class InsertLock : public NodeClass<InsertLock, Node, NodeTypeId::InsertLock, 2> {
 public:
  InsertLock() { setFields(&insertions, &ok); }
  void press(const bool&);

  FD<int, Single> insertions{1};
  OnSet<InsertLock, bool, Single, &InsertLock::press> ok{this, false};
};

class RingletGenerator : public NodeClass<RingletGenerator, Node, NodeTypeId::RingletGenerator, 6> {
 public:
  RingletGenerator() { setFields(&size, &radius, &clockwise, &distance, &revolutions, &insertions); }
  // Any field set lays out the selected lock's chain again (clockwise is kept, not read).
  void update() override;

  Node::TSF<Vec2<float>, Single> size{this, Vec2<float>{.01f, .03f}};
  Node::TSF<float, Single> radius{this, .1f};
  Node::TSF<bool, Single> clockwise{this, false};
  Node::TSF<float, Single> distance{this, .5f};
  Node::TSF<int, Single> revolutions{this, 2};
  Node::TSF<int, Single> insertions{this, 4};
  int counters[3] = {0, 0, 0};
};

// With a region-edited lock: its border gains the four corners when empty, else a copy of its
// selected border point ((0, 0) when the selection is outside it). Without one, the given lock's
// empty border gains the four corners. Then the given lock's aid is rebuilt.
void addBorderPoint(Lock& lock);
// Drops the region polygons whose flag is set in the editing state's selection; a kept polygon
// keeps its corner count (a count entry is written before it when the running count changed).
void deleteSelectedRegions(Lock& lock);
