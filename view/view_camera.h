#pragma once

// The editor's view of the scene: the camera matrix of the current scene's view scale, orientation
// and centre (render/renderer.h, worldToViewMatrix; view/model_view_matrices.h, its inverse), the
// projection of points onto the view plane, and the commands that zoom, turn, snap and pan it.

#include "core/values.h"
#include "nodes/rotation_snap.h"
#include "view/pick_state.h"
#include "view/pointer_state.h"

class Art;
class Scene;

// The camera matrix as the last view change left it, which the mouse handlers project with:
// cachedCameraMatrix (view/pick_state.h).
// The point a drag follows, mouseViewPosition, is in view/pointer_state.h.

// The point on the view plane: p through the current scene's camera matrix, divided by
// (eye distance - z) when perspective is set.
Vec2<float> projectPoint(const Vec3<float>& p, bool perspective);

// After a view change: keeps the camera matrix for the mouse handlers, then rebuilds the handles that
// depend on the view: a selected RingBuild's; else in animation or modelling mode the selected node's;
// in paint mode with the brush the brush's.
void refreshViewDependentAids();

// The scale of all three axes becomes zoom; the camera matrix is cached again.
void setViewZoom(float zoom, Scene& scene);
void zoomIn();
void zoomOut();

void setFrontViewOrientation();
void setBackViewOrientation();
void setLeftViewOrientation();
void setRightViewOrientation();
void setBirdsEyeViewOrientation();
void setWormsEyeViewOrientation();

// Turns the view about its own axis: by 2 pi / the grid's squares x subSquares with Alt held
// (then snapped to that step), by a right angle with Ctrl held (then snapped to right angles),
// else by pi/4.
void offsetViewOrientation(const Vec3<float>& axis);
// Keys 1 to 6: about -x, +x, -y, +y, -z, +z.
void offsetViewAboutNegativeX();
void offsetViewAboutPositiveX();
void offsetViewAboutNegativeY();
void offsetViewAboutPositiveY();
void offsetViewAboutNegativeZ();
void offsetViewAboutPositiveZ();

// Turns the view about its own axis by pi/100; with Ctrl held, as offsetViewOrientation.
void rotateView(const Vec3<float>& axis);
void rotateViewAboutNegativeX();
void rotateViewAboutPositiveX();
void rotateViewAboutNegativeY();
void rotateViewAboutPositiveY();
void rotateViewAboutNegativeZ();
void rotateViewAboutPositiveZ();

// Moves the view centre by 0.01 / zoom along the view's own axis, so a step looks the same at
// every zoom.
void panView(const Vec3<float>& axis);
void panViewNegativeX();
void panViewPositiveX();
void panViewNegativeY();
void panViewPositiveY();
void panViewNegativeZ();
void panViewPositiveZ();

void resetViewCentre();
// The front view; a patch whose radial tug is active rebuilds its handles.
void resetViewRotation();
void togglePerspective();

// Turns the view to the nearest of the 24 orientations that map world axes onto view axes.
void snapViewOrientation();
Rotation nearestAxisAlignedOrientation(const Rotation& orientation);

// Centres the view on the part's place in its model (the model's world matrices recomputed first)
// and forgets the mouse's view position.
void centreViewOnPart(Art& part);
