#pragma once

// Drawing of editing handles over the model: the coloured handle balls with their own light and
// material, the joint balls of a model, its x-ray skeleton, and a Viewpoint's camera body and
// handles.

#include "core/ptr.h"
#include "core/values.h"
#include "render/gizmo_scene.h"
#include "render/model_drawing.h"

class Art;
class GeomRender;
class Node;
class Quiltex;
class Viewpoint;

// The camera body, made on first use (making it is also called addDefaultModel).
Quiltex& cameraModel();

// The handle light (light 0 in white) and the handle material (white diffuse and ambient).
void setupHandleDrawing();
// One ball at the point, unscaled and unturned, from its own buffers (built when it has none).
void drawBall(GeomRender& ball, const Vec3<float>& at);
// The translation row of the part's joint matrix.
Vec3<float> jointOrigin(const Art& part);
// A yellow ball at the part's joint unless its model shows x-ray; the joint origin.
Vec3<float> drawPartJointBall(Art& part);
// Balls at every joint of the model: yellow, green at the goal of an IK part, red at the
// highlighted part (which gets no yellow ball).
void drawJointBalls(Quiltex& model, Node* highlighted);
// The model's x-ray skeleton lines through its joints (when the record lists more than one part),
// then its joint balls; the part highlighted in the skeleton-edit and colour-code painting modes is
// the selected one. A failure to fill the lines is logged as "Unable to render" and the lines are
// rebuilt on the next draw.
void drawModelXray(Node* record, Quiltex& model, const Vec3<float>& scale);
// Whether the viewpoints show their camera bodies: in select-object mode, and in animation mode
// while its cameras are shown. Only a shown body can be picked.
bool viewpointBodiesShown();
// The camera body at the viewpoint in animation and select-object modes; the selected viewpoint's
// position, look-at and up balls and its aid lines.
void drawViewpointAid(Viewpoint& viewpoint, const Matrix& world, const Vec3<float>& scale);
