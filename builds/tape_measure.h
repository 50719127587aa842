#pragma once

// TapeMeasure: a build that measures along a part's staves and shows the
// result in its measurement field.

#include "core/field.h"
#include "core/on_set_field.h"
#include "nodes/build.h"
#include "nodes/node_class.h"

class TapeMeasure : public NodeClass<TapeMeasure, Build, NodeTypeId::TapeMeasure, 5> {
 public:
  TapeMeasure();

  // measurement: while the main window exists and the tape measure is the
  // selected node, the control panels repaint to show the stored value.
  void showMeasurement();

  // measurement becomes the length of the run of staves edges from baseVertex, stopping at the
  // part's last vertex; nothing without a part that has a vertex baseVertex.
  void doBuild() override;
  FD<Ptr<Node>, Single>* setupField() override { return &setup; }

  AfterSet<TapeMeasure, float, Single, &TapeMeasure::showMeasurement> measurement{this, 0};
  FD<int, Single> baseVertex{0};
  FD<int, Single> staves{0};
  FD<Ptr<Node>, Single> part;
  SetupField setup{this};
};
