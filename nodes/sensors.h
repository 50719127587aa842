#pragma once

// The VRML97 sensors and the X3D BooleanFilter. They are read, kept and written
// with the scene; TimeSensor and TouchSensor run when the scene is drawn: each calls
// the script function its handler field holds.

#include "core/field.h"
#include "core/node.h"
#include "nodes/event_handler_field.h"
#include "nodes/node_class.h"

class TouchSensor : public NodeClass<TouchSensor, Node, NodeTypeId::TouchSensor, 9, refusesElementIndex> {
 public:
  class OnTouchTime : public EventHandlerField {
   public:
    explicit OnTouchTime(TouchSensor* owner) : EventHandlerField(owner, "onTouchTime") {}
  };

  TouchSensor();

  // Binds the touch handler to the script runtime, then counts itself.
  void countNodes(M_<Ptr<Node>>& parentList, int& parentIndex, Node* context) override;
  // Draws nothing. A sensor touched here (touched) or, by its DEF name, by another user of the
  // shared world fires: the flag is cleared and onTouchTime runs with the frame time (twice).
  // A disabled sensor only drops the touch.
  void render(Matrix world, Vec3<float> scale) override;

  FD<String, Single> description;
  FD<bool, Single> enabled{true};
  FD<Vec3<float>, Single> hitNormal_changed;
  FD<Vec3<float>, Single> hitPoint_changed;
  FD<Vec2<float>, Single> hitTexCoord_changed;
  FD<bool, Single> isActive{false};
  FD<bool, Single> isOver{false};
  FD<double, Single> touchTime{0};
  OnTouchTime onTouchTime{this};
  // Set when a click hits the sensor's geometry; the sensor's event code reads it. Not kept.
  bool touched = false;
};

// Whether a drawn TimeSensor with routes or a handler ran in the frame drawn last: the idle loop
// draws the next frame while one does, so a running clock steps with no input.
struct RunningClocks {
  bool ranLastFrame = false;
};
extern RunningClocks g_runningClocks;

// A clock for VRML and X3D scenes: fraction_changed runs from 0 to 1 over every cycleInterval seconds
// from startTime (negative before it). Each drawn frame sets fraction_changed (with its routes) and
// calls on_fraction_changed with it and the frame time; a clock that does not loop gives 1 once at
// its end and then stays silent. A disabled clock, or one without a positive cycle, does nothing.
class TimeSensor : public NodeClass<TimeSensor, Node, NodeTypeId::TimeSensor, 11, refusesElementIndex> {
 public:
  class OnFractionChanged : public EventHandlerField {
   public:
    explicit OnFractionChanged(TimeSensor* owner) : EventHandlerField(owner, "on_fraction_changed") {}
  };
  // loop: stores.
  using Loop = FD<bool, Single>;

  TimeSensor();

  // In an export's copy: the handler becomes a field of the export's Script (the runtime's binding),
  // and the children are moved out to follow the clock in its parent's list.
  void countNodes(M_<Ptr<Node>>& parentList, int& parentIndex, Node* context) override;
  void render(Matrix world, Vec3<float> scale) override;

  FD<double, Single> cycleInterval{1};
  FD<bool, Single> enabled{true};
  Loop loop{false};
  FD<double, Single> startTime{0};
  FD<double, Single> stopTime{0};
  FD<double, Single> cycleTime{0};
  FD<float, Single> fraction_changed{0};
  FD<bool, Single> isActive{false};
  FD<double, Single> time{0};
  FD<Ptr<Node>, Multiple> children;
  OnFractionChanged on_fraction_changed{this};
};

class CylinderSensor
    : public NodeClass<CylinderSensor, Node, NodeTypeId::CylinderSensor, 9, refusesElementIndex> {
 public:
  CylinderSensor();

  FD<bool, Single> autoOffset{true};
  FD<float, Single> diskAngle{0.262f};
  FD<bool, Single> enabled{true};
  FD<float, Single> maxAngle{-1};
  FD<float, Single> minAngle{0};
  FD<float, Single> offset{0};
  FD<bool, Single> isActive{false};
  FD<Rotation, Single> rotation_changed;
  FD<Vec3<float>, Single> trackPoint_changed;
};

class PlaneSensor : public NodeClass<PlaneSensor, Node, NodeTypeId::PlaneSensor, 8, refusesElementIndex> {
 public:
  PlaneSensor();

  FD<bool, Single> autoOffset{true};
  FD<bool, Single> enabled{true};
  FD<Vec2<float>, Single> maxPosition{Vec2<float>{-1, -1}};
  FD<Vec2<float>, Single> minPosition;
  FD<Vec3<float>, Single> offset;
  FD<bool, Single> isActive{false};
  FD<Vec3<float>, Single> trackPoint_changed;
  FD<Vec3<float>, Single> translation_changed;
};

class ProximitySensor
    : public NodeClass<ProximitySensor, Node, NodeTypeId::ProximitySensor, 8, refusesElementIndex> {
 public:
  ProximitySensor();

  FD<Vec3<float>, Single> center;
  FD<Vec3<float>, Single> size;
  FD<bool, Single> enabled{true};
  FD<bool, Single> isActive{false};
  FD<Vec3<float>, Single> position_changed;
  FD<Rotation, Single> orientation_changed;
  FD<double, Single> enterTime{0};
  FD<double, Single> exitTime{0};
};

class SphereSensor : public NodeClass<SphereSensor, Node, NodeTypeId::SphereSensor, 6, refusesElementIndex> {
 public:
  SphereSensor();

  FD<bool, Single> autoOffset{true};
  FD<bool, Single> enabled{true};
  FD<Rotation, Single> offset;
  FD<bool, Single> isActive{false};
  FD<Rotation, Single> rotation_changed;
  FD<Vec3<float>, Single> trackPoint_changed;
};

class VisibilitySensor
    : public NodeClass<VisibilitySensor, Node, NodeTypeId::VisibilitySensor, 6, refusesElementIndex> {
 public:
  VisibilitySensor();

  FD<Vec3<float>, Single> center;
  FD<bool, Single> enabled{true};
  FD<Vec3<float>, Single> size;
  FD<double, Single> enterTime{0};
  FD<double, Single> exitTime{0};
  FD<bool, Single> isActive{false};
};

// Passes nothing on by itself: its fields change only when they are set.
class BooleanFilter
    : public NodeClass<BooleanFilter, Node, NodeTypeId::BooleanFilter, 4, refusesElementIndex> {
 public:
  BooleanFilter();

  FD<bool, Single> set_boolean{false};
  FD<bool, Single> inputFalse{false};
  FD<bool, Single> inputNegate{false};
  FD<bool, Single> inputTrue{false};
};
