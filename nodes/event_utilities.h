#pragma once

// Types taken from X3D that the program reads, keeps and writes back: the event
// utilities and StaticGroup only hold their fields (an input field passes its
// event on along its own routes but changes none of the node's outputs, and a
// StaticGroup neither draws nor walks its children). Polyline2D is a drawable
// line whose point changes make the renderer rebuild it; Mobility holds
// children and the two script functions that handle its rotation and
// translation events.

#include "core/field.h"
#include "nodes/built_flag_fields.h"
#include "nodes/event_handler_field.h"
#include "nodes/geometry.h"
#include "nodes/node_class.h"

class BooleanToggle
    : public NodeClass<BooleanToggle, Node, NodeTypeId::BooleanToggle, 2, refusesElementIndex> {
 public:
  BooleanToggle();

  FD<bool, Single> set_boolean{false};
  FD<bool, Single> toggle{false};
};

class BooleanTrigger
    : public NodeClass<BooleanTrigger, Node, NodeTypeId::BooleanTrigger, 2, refusesElementIndex> {
 public:
  BooleanTrigger();

  FD<double, Single> set_triggerTime{0};
  FD<bool, Single> triggerTrue{false};
};

class IntegerSequencer : public NodeClass<IntegerSequencer, Node, NodeTypeId::IntegerSequencer, 6, 2> {
 public:
  IntegerSequencer();

  FD<bool, Single> next{false};
  FD<bool, Single> previous{false};
  FD<float, Single> set_fraction{0};
  FD<float, Multiple> key;
  FD<int, Multiple> keyValue;
  FD<int, Single> value_changed{0};
};

class IntegerTrigger
    : public NodeClass<IntegerTrigger, Node, NodeTypeId::IntegerTrigger, 3, refusesElementIndex> {
 public:
  IntegerTrigger();

  FD<bool, Single> set_boolean{false};
  FD<int, Single> integerKey{-1};
  FD<int, Single> triggerValue{0};
};

class TimeTrigger : public NodeClass<TimeTrigger, Node, NodeTypeId::TimeTrigger, 2, refusesElementIndex> {
 public:
  TimeTrigger();

  FD<bool, Single> set_boolean{false};
  FD<double, Single> triggerTime{0};
};

// Not a grouping node: no Progenitor, nothing drawn, counted as one node.
class StaticGroup : public NodeClass<StaticGroup, Node, NodeTypeId::StaticGroup, 3, refusesElementIndex> {
 public:
  StaticGroup();

  FD<Ptr<Node>, Multiple> children;
  FD<Vec3<float>, Single> bboxCenter;
  FD<Vec3<float>, Single> bboxSize{Vec3<float>{-1, -1, -1}};
};

class Polyline2D : public NodeClass<Polyline2D, Geometry, NodeTypeId::Polyline2D, 1, 1> {
 public:
  // Every change of the point list or its length clears the built flag.
  using LineSegments = BuiltFlagDataList<Vec2<float>>;

  Polyline2D();

  void draw(const Matrix& world, const Vec3<float>& scale, Mesh& renderMesh, RenderBuffers*& slot,
            Node* appearance) override;

  LineSegments lineSegments{&built};
};

class Mobility : public NodeClass<Mobility, Node, NodeTypeId::Mobility, 3, refusesElementIndex> {
 public:
  using EventHandler = EventHandlerField;
  // Binds a function only while it holds none (a second one leaves the first bound); a function
  // given here makes sure onTran holds one too, a new "void onTran(Vec3f v)" when it is empty.
  class OnRot : public EventHandler {
   public:
    explicit OnRot(Mobility* owner) : EventHandler(owner, "onRot") {}
    void set(const Ptr<Node>& node) override;
  };
  class OnTran : public EventHandler {
   public:
    explicit OnTran(Mobility* owner) : EventHandler(owner, "onTran") {}
  };

  Mobility();

  // Export copy: handlers become the export Script's fields, the children follow the list's end.
  void countNodes(M_<Ptr<Node>>& parentList, int& parentIndex, Node* context) override;

  FD<Ptr<Node>, Multiple> children;
  OnRot onRot{this};
  OnTran onTran{this};
};
