#pragma once

// Viewpoint: the scene's camera. Besides the standard fields it carries the
// editor's own camera description (lookAt, up, zoom, perspective) and command
// fields (live, aim, capture, animCapture, animDelete). A viewpoint drives the
// 3D view only when it is applied to it: as the current viewpoint of the list
// when one of its camera fields changes, or through the list commands.

#include "core/field.h"
#include "core/node.h"
#include "core/on_set_field.h"
#include "nodes/node_class.h"
#include "nodes/visual_aid.h"

class Viewpoint : public NodeClass<Viewpoint, Node, NodeTypeId::Viewpoint, 18>, public VisualAid {
 public:
  Viewpoint();

  // The 3D view picks it by the camera model placed at the viewpoint (the pickViewpoint hook).
  void pickTraverse(const PickData& pick) override;
  // The camera body and the selected viewpoint's handles, through the drawViewpoint hook.
  void render(Matrix world, Vec3<float> scale) override;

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

  // Field handlers.
  // live: makes this the current viewpoint, the only live one when set TRUE.
  void setLive(const bool& newValue);
  void setAim(const bool& newValue);
  // perspective, zoom, fieldOfView and orientation: applied again once stored.
  void reapplyCamera() { reapply(); }
  // lookAt, up and position: the orientation follows them.
  void followAim();
  // Push buttons: their value is never stored.
  void capturePressed(const bool&);
  void animCapturePressed(const bool&);
  void animDeletePressed(const bool&);  // also spelt Viewpoint::AnimDelete

  FD<bool, Single> set_bind;
  OnSet<Viewpoint, bool, Single, &Viewpoint::setLive> live{this};
  OnSet<Viewpoint, bool, Single, &Viewpoint::setAim> aim{this};
  AfterSet<Viewpoint, bool, Single, &Viewpoint::reapplyCamera> perspective{this, true};
  AfterSet<Viewpoint, float, Single, &Viewpoint::reapplyCamera> zoom{this, 1};
  AfterSet<Viewpoint, float, Single, &Viewpoint::reapplyCamera> fieldOfView{this, 0.785398f};
  AfterSet<Viewpoint, Rotation, Single, &Viewpoint::reapplyCamera> orientation{this, Rotation{}};
  AfterSet<Viewpoint, Vec3<float>, Single, &Viewpoint::followAim> lookAt{this, Vec3<float>{0, 0, 0}};
  AfterSet<Viewpoint, Vec3<float>, Single, &Viewpoint::followAim> up{this, Vec3<float>{0, 1, 10}};
  AfterSet<Viewpoint, Vec3<float>, Single, &Viewpoint::followAim> position{this, Vec3<float>{0, 0, 10}};
  FD<bool, Single> track{true};
  FD<bool, Single> jump{true};
  FD<String, Single> description;
  OnSet<Viewpoint, bool, Single, &Viewpoint::capturePressed> capture{this};
  OnSet<Viewpoint, bool, Single, &Viewpoint::animCapturePressed> animCapture{this};
  OnSet<Viewpoint, bool, Single, &Viewpoint::animDeletePressed> animDelete{this};
  FD<double, Single> bindTime;
  FD<bool, Single> isBound;
};

// How the viewpoints drive the view (editor state).
struct ViewpointState {
  // The index in viewpointList of the viewpoint that drives the view; a rebuilt
  // list does not change it, so it may point past the end.
  int currentViewpointIndex = 0;
  // Set while the user has detached the view from the current viewpoint (the scene tree menu's
  // "neutral"; also spelled g_viewpointNeutral).
  unsigned char viewDetached = 0;
  // The distance from the eye to the view centre.
  float viewDistance = 3.0f;
  // The view's perspective switch: the renderer draws with a perspective projection while it is
  // set, an orthographic one otherwise, and every pick and drag maps the pointer by the same switch.
  bool perspectiveView = false;
};
extern ViewpointState g_viewpoints;
// The design names of its members.
inline auto& currentViewpointIndex = g_viewpoints.currentViewpointIndex;
inline auto& viewDetached = g_viewpoints.viewDetached;
inline auto& viewDistance = g_viewpoints.viewDistance;
inline auto& perspectiveView = g_viewpoints.perspectiveView;

// The list commands: bind the first viewpoint, and step to the previous (Page
// Up) or next (Page Down) one, wrapping around.
void bindFirstViewpoint();
void previousViewpoint();
void nextViewpoint();
