#include "nodes/grouping.h"

#include "core/movie_recording.h"
#include "nodes/export_options.h"
#include "core/editor_hooks.h"

template <class Write>
void PovRayGroup::passToChildren(Write write) {
  M_<Ptr<Node>>& list = childrenField->value;
  for (int i = 0; i < list.count; ++i)
    if (auto* writer = dynamic_cast<PovRay*>(list.data[i].get())) write(*writer);
}

void PovRayGroup::writePovRay(String& text, M_<Effect*>& declared, Matrix world, Matrix normal) {
  placeChildren(world, normal);
  passToChildren([&](PovRay& child) { child.writePovRay(text, declared, world, normal); });
}

void PovRayGroup::writeObj(String& obj, String& mtl, int& vertexBase, int& texCoordBase, Matrix world,
                           Matrix normal) {
  placeChildren(world, normal);
  passToChildren([&](PovRay& child) { child.writeObj(obj, mtl, vertexBase, texCoordBase, world, normal); });
}

void PovRayGroup::writeMeshArrays(String& text, int& vertexBase, int& texCoordBase, Matrix world,
                                  Matrix normal) {
  placeChildren(world, normal);
  passToChildren([&](PovRay& child) { child.writeMeshArrays(text, vertexBase, texCoordBase, world, normal); });
}

Transform::Transform() : NodeClass(&children) {
  setFields(&addChildren, &removeChildren, &center, &scaleOrientation, &scale, &rotation, &translation,
            &bboxCenter, &bboxSize, &children);
}

namespace {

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

Matrix Transform::localMatrix() const {
  const Vec3<float>& s = scale.value;
  Matrix scaling;
  scaling.setScale(s.x, s.y, s.z);
  // Row vectors: the first factor acts first.
  const Matrix steps[] = {translationMatrix(center.value, -1),
                          rotationMatrix(scaleOrientation.value, -1),
                          scaling,
                          rotationMatrix(scaleOrientation.value, 1),
                          rotationMatrix(rotation.value, 1),
                          translationMatrix(center.value, 1),
                          translationMatrix(translation.value, 1)};
  Matrix result;
  for (const Matrix& step : steps) Matrix::multiply(result, result, step);
  return result;
}

void Transform::placeChildren(Matrix& world, Matrix& normal) const {
  Matrix::multiply(world, localMatrix(), world);
  Matrix::multiply(normal, rotationMatrix(rotation.value, 1), normal);
}

void Transform::render(Matrix world, Vec3<float> scaleIn) {
  Matrix placed;
  Matrix::multiply(placed, localMatrix(), world);
  const Vec3<float>& s = scale.value;
  AGroup::render(placed, Vec3<float>{scaleIn.x * s.x, scaleIn.y * s.y, scaleIn.z * s.z});
}

Group::Group() : NodeClass(&children) {
  setFields(&addChildren, &removeChildren, &children, &bboxCenter, &bboxSize);
}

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
  AGroup::countNodes(parentList, parentIndex, context);
  bindScriptEvents(this);
}

NoOutputGroup::NoOutputGroup() : NodeClass(&children) {
  setFields(&addChildren, &removeChildren, &children, &bboxCenter, &bboxSize);
}

void NoOutputGroup::render(Matrix world, Vec3<float> scale) {
  if (g_movieRecording) return;
  AGroup::render(world, scale);
}

void NoOutputGroup::countNodes(M_<Ptr<Node>>& parentList, int& parentIndex, Node*) {
  leaveParentList(parentList, parentIndex);
}
