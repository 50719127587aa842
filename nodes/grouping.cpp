/*
 * Carries drawing, picking, writing and export through the grouping nodes. Transform builds one
 * local matrix from its fields, and render, picking and the writers share it, so they agree on
 * where the children are. The writers first call placeChildren on their own copies of the matrices
 * and then hand those to the children. Group passes a humanoid down to nested groups, while
 * GestureGroup and NoOutputGroup replace the usual step in an export.
 */
#include "nodes/grouping.h"

#include "core/movie_recording.h"
#include "nodes/export_conversion.h"
#include "nodes/export_options.h"
#include "core/editor_hooks.h"
#include "core/pick_data.h"

#include <initializer_list>

// The cast to PovRay is just a test, which also skips null entries; the callback receives the
// child as a Node.
template <class Write>
void PovRayGroup::passToChildren(Write write) {
  M_<Ptr<Node>>& list = childrenField->value;
  for (int i = 0; i < list.count; ++i)
    if (Node* child = list.data[i].get(); dynamic_cast<PovRay*>(child)) write(*child);
}

// The matrices arrive by value, so the change made by placeChildren reaches this group's children
// but not its siblings.
void PovRayGroup::writePovRay(String& text, M_<Effect*>& declared, Matrix world, Matrix normal) {
  placeChildren(world, normal);
  passToChildren([&](Node& child) { child.writePovRay(text, declared, world, normal); });
}

// The two base counters are references, unlike the matrices: what one child adds to them is seen
// by the next child and by the caller.
void PovRayGroup::writeObj(String& obj, String& mtl, int& vertexBase, int& texCoordBase, Matrix world,
                           Matrix normal) {
  placeChildren(world, normal);
  passToChildren([&](Node& child) { child.writeObj(obj, mtl, vertexBase, texCoordBase, world, normal); });
}

void PovRayGroup::writeMeshArrays(String& text, int& vertexBase, int& texCoordBase, Matrix world,
                                  Matrix normal) {
  placeChildren(world, normal);
  passToChildren([&](Node& child) { child.writeMeshArrays(text, vertexBase, texCoordBase, world, normal); });
}

// NodeClass receives the address of children before that member is constructed, so the base
// constructor may keep the address but must not use the field.
Transform::Transform() : NodeClass(&children) {
  setFields(&addChildren, &removeChildren, &center, &scaleOrientation, &scale, &rotation, &translation,
            &bboxCenter, &bboxSize, &children);
}

namespace {

// A sign of -1 gives the inverse translation, and in rotationMatrix the inverse turn, so forward
// and inverse chains share these helpers.
Matrix translationMatrix(const Vec3<float>& t, float sign) {
  Matrix m;
  m.setTranslation(sign * t.x, sign * t.y, sign * t.z);
  return m;
}

Matrix rotationMatrix(const Rotation& r, float sign) {
  Matrix m;
  m.setRotation(r.x, r.y, r.z, sign * r.angle);
  return m;
}

}  // namespace

namespace {

// The product of the matrices, the first applied first.
Matrix chain(std::initializer_list<Matrix> steps) {
  // The product relies on a new Matrix being the identity.
  Matrix result;
  for (const Matrix& step : steps) Matrix::multiply(result, result, step);
  return result;
}

}  // namespace

void Transform::pickTraverse(const PickData& pick) {
  if (pick.ended()) return;
  PickData passed;
  // The children are picked where they are drawn: through the same local matrix as render.
  passed.world = chain({localMatrix(), pick.world});
  // The inverse of local x world is inverse world x inverse local, so the factors stand in the
  // opposite order to the line above.
  passed.inverseWorld = chain({pick.inverseWorld, inverseLocalMatrix()});
  passed.sensor = touchSensor();
  passed.found = pick.found;
  M_<Ptr<Node>>& list = children.value;
  // The end of the pick is tested before each child, so later children are not visited once it has
  // ended.
  for (int i = 0; i < list.count && !pick.ended(); ++i)
    if (Node* child = list.data[i].get()) child->pickTraverse(passed);
}

// With center (1,0,0), scale 2, no rotation and translation (5,0,0), the point (2,0,0) goes to
// (1,0,0), (2,0,0), (3,0,0) and finally (8,0,0). The center itself is not moved by the scaling and
// lands on (6,0,0).
Matrix transformAboutCenter(const Vec3<float>& center, const Rotation& scaleOrientation, const Vec3<float>& scale,
                            const Rotation& rotation, const Vec3<float>& translation) {
  Matrix scaling;
  scaling.setScale(scale.x, scale.y, scale.z);
  // Row vectors: the first factor acts first.
  return chain({translationMatrix(center, -1), rotationMatrix(scaleOrientation, -1), scaling,
                rotationMatrix(scaleOrientation, 1), rotationMatrix(rotation, 1), translationMatrix(center, 1),
                translationMatrix(translation, 1)});
}

Matrix Transform::localMatrix() const {
  return transformAboutCenter(center.value, scaleOrientation.value, scale.value, rotation.value, translation.value);
}

// Undoes the factors of transformAboutCenter from last to first, so a change to either chain needs
// the matching change in the other. In the example there, (8,0,0) goes back through (3,0,0),
// (2,0,0) and (1,0,0) to (2,0,0).
Matrix Transform::inverseLocalMatrix() const {
  const Vec3<float>& s = scale.value;
  Matrix unscaling;
  // A zero scale component has no inverse; it maps to zero, as the view's inverse does.
  unscaling.setScale(s.x != 0 ? 1 / s.x : 0, s.y != 0 ? 1 / s.y : 0, s.z != 0 ? 1 / s.z : 0);
  return chain({translationMatrix(translation.value, -1), translationMatrix(center.value, -1),
                rotationMatrix(rotation.value, -1), rotationMatrix(scaleOrientation.value, -1), unscaling,
                rotationMatrix(scaleOrientation.value, 1), translationMatrix(center.value, 1)});
}

void Transform::placeChildren(Matrix& world, Matrix& normal) const {
  Matrix::multiply(world, localMatrix(), world);
  Matrix::multiply(normal, rotationMatrix(rotation.value, 1), normal);
}

// The scale passed down is multiplied per component without regard to rotation: (3,1,1) given and
// (2,1,1) here make (6,1,1).
void Transform::render(Matrix world, Vec3<float> scaleIn) {
  Matrix placed;
  Matrix::multiply(placed, localMatrix(), world);
  const Vec3<float>& s = scale.value;
  AGroup::render(placed, Vec3<float>{scaleIn.x * s.x, scaleIn.y * s.y, scaleIn.z * s.z});
}

Group::Group() : NodeClass(&children) {
  setFields(&addChildren, &removeChildren, &children, &bboxCenter, &bboxSize);
}

// The cast skips null entries and children that are not groups. The backward walk matches the one
// in HAnimJoint and decides the order in which joints enter the humanoid's list.
void Group::attachHumanoid(Node* humanoid) {
  M_<Ptr<Node>>& list = children.value;
  for (int i = list.count - 1; i >= 0; --i)
    if (auto* group = dynamic_cast<AGroup*>(list.data[i].get())) group->attachHumanoid(humanoid);
}

GestureGroup::GestureGroup() : NodeClass(&children) {
  setFields(&addChildren, &removeChildren, &rotation, &translation, &bboxCenter, &bboxSize, &children,
            &mobility);
}

void GestureGroup::countNodes(M_<Ptr<Node>>& parentList, int& parentIndex, Node* context) {
  convertGestureGroupForExport(*this, parentList, parentIndex, context);
}

NoOutputGroup::NoOutputGroup() : NodeClass(&children) {
  setFields(&addChildren, &removeChildren, &children, &bboxCenter, &bboxSize);
}

void NoOutputGroup::render(Matrix world, Vec3<float> scale) {
  if (g_movieRecording) return;
  AGroup::render(world, scale);
}

// The children are not visited, so nothing below this node is counted.
void NoOutputGroup::countNodes(M_<Ptr<Node>>& parentList, int& parentIndex, Node*) {
  leaveParentList(parentList, parentIndex);
}
