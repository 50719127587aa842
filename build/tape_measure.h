#pragma once

// TapeMeasure: a build that measures along a part's staves and shows the
// result in its measurement field.

#include "nodes/build.h"
#include "core/field.h"
#include "nodes/node_class.h"

class TapeMeasure : public NodeClass<TapeMeasure, Build, 159, 5> {
 public:
  // Stores the value; while the main window exists and the tape measure is the
  // selected node, the control panels repaint to show it.
  class Measurement : public FD<float, Single> {
   public:
    explicit Measurement(TapeMeasure* owner) : FD(0), owner(owner) {}
    void set(const float& length) override;
    TapeMeasure* owner;
  };

  TapeMeasure();

  // The measuring itself belongs to the build layer.
  void doBuild() override {}
  FD<Ptr<Node>, Single>* setupField() override { return &setup; }

  Measurement measurement{this};
  FD<int, Single> baseVertex{0};
  FD<int, Single> staves{0};
  FD<Ptr<Node>, Single> part;
  FD<Ptr<Node>, Single> setup;
};
