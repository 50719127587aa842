#pragma once

// Viewpoint: the scene's camera. Besides the standard fields it carries the
// editor's own camera description (lookAt, up, zoom, perspective) and command
// fields (live, aim, capture, animCapture, animDelete). A viewpoint drives the
// 3D view only when it is applied to it: as the current viewpoint of the list
// when one of its camera fields changes, or through the list commands.

#include "nodes/visual_aid.h"
#include "core/field.h"
#include "core/node.h"
#include "nodes/node_class.h"

class Viewpoint : public NodeClass<Viewpoint, Node, 61, 18>, public VisualAid {
 public:
  static constexpr int typeIdOfViewpoint = 61;

  Viewpoint();

  // lookAt 3 units ahead along the orientation, up from the orientation; written
  // without handlers.
  void aimFromOrientation();
  // Orientation from position, lookAt and up, in double precision; written
  // without handlers. Up parallel to the viewing direction keeps the roll the
  // orientation had.
  void orientationFromLookAt();

  // Applies the viewpoint to the view when it is the current one and the view
  // is not detached; answers whether it did.
  bool reapply();

  // Makes the owner the current viewpoint, the only live one when set TRUE.
  class Live : public FD<bool, Single> {
   public:
    explicit Live(Viewpoint* owner) : owner(owner) {}
    void set(const bool& newValue) override;
    Viewpoint* owner;
  };
  class Aim : public FD<bool, Single> {
   public:
    explicit Aim(Viewpoint* owner) : owner(owner) {}
    void set(const bool& newValue) override;
    Viewpoint* owner;
  };
  // Stores the value and applies the viewpoint again.
  template <class T>
  class Reapplied : public FD<T, Single> {
   public:
    Reapplied(Viewpoint* owner, const T& initial) : FD<T, Single>(initial), owner(owner) {}
    void set(const T& newValue) override {
      this->value = newValue;
      owner->reapply();
    }
    Viewpoint* owner;
  };
  using Perspective = Reapplied<bool>;
  using Zoom = Reapplied<float>;
  using FieldOfView = Reapplied<float>;
  using Orientation = Reapplied<Rotation>;
  // lookAt, up and position: the orientation follows them.
  class Aiming : public FD<Vec3<float>, Single> {
   public:
    Aiming(Viewpoint* owner, const Vec3<float>& initial) : FD(initial), owner(owner) {}
    void set(const Vec3<float>& newValue) override;
    Viewpoint* owner;
  };
  using LookAt = Aiming;
  using Up = Aiming;
  using Position = Aiming;
  // Push buttons: their value is never stored.
  class Capture : public FD<bool, Single> {
   public:
    explicit Capture(Viewpoint* owner) : owner(owner) {}
    void set(const bool&) override;
    Viewpoint* owner;
  };
  class AnimCapture : public FD<bool, Single> {
   public:
    explicit AnimCapture(Viewpoint* owner) : owner(owner) {}
    void set(const bool&) override;
    Viewpoint* owner;
  };
  class AnimDelete : public FD<bool, Single> {
   public:
    void set(const bool&) override;
  };

  FD<bool, Single> set_bind;
  Live live{this};
  Aim aim{this};
  Perspective perspective{this, true};
  Zoom zoom{this, 1};
  FieldOfView fieldOfView{this, 0.785398f};
  Orientation orientation{this, Rotation{}};
  LookAt lookAt{this, Vec3<float>{0, 0, 0}};
  Up up{this, Vec3<float>{0, 1, 10}};
  Position position{this, Vec3<float>{0, 0, 10}};
  FD<bool, Single> track{true};
  FD<bool, Single> jump{true};
  FD<String, Single> description;
  Capture capture{this};
  AnimCapture animCapture{this};
  AnimDelete animDelete;
  FD<double, Single> bindTime;
  FD<bool, Single> isBound;
};

// The index in viewpointList of the viewpoint that drives the view; a rebuilt
// list does not change it, so it may point past the end.
extern int currentViewpointIndex;
// Set while the user has detached the view from the current viewpoint.
extern unsigned char viewDetached;
// The distance from the eye to the view centre.
extern float viewDistance;
// The view's perspective switch.
extern unsigned char perspectiveView;

// The list commands: bind the first viewpoint, and step to the previous (Page
// Up) or next (Page Down) one, wrapping around.
void bindFirstViewpoint();
void previousViewpoint();
void nextViewpoint();
