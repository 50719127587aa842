#pragma once

// The VRML97 interpolators whose classes live with the standard nodes: setting
// set_fraction evaluates the node (anim/interpolate.h) and sends value_changed
// along its routes, which is how an animation or a TimeSensor drives fields.

#include "core/field.h"
#include "core/node.h"
#include "core/on_set_field.h"
#include "nodes/interpolate.h"
#include "nodes/node_class.h"

class ScalarInterpolator
    : public KeyedInterpolator<ScalarInterpolator, NodeTypeId::ScalarInterpolator, float> {};

// value_changed starts white.
class ColorInterpolator
    : public KeyedInterpolator<ColorInterpolator, NodeTypeId::ColorInterpolator, Color3f> {};

// Each key owns keyValue count / key count normals; value_changed is the whole
// blended list.
class NormalInterpolator : public NodeClass<NormalInterpolator, Node, NodeTypeId::NormalInterpolator, 4, 2> {
 public:
  NormalInterpolator();
  // set_fraction: the interpolator is evaluated at the stored fraction.
  void evaluate() { evaluateInterpolator(*this); }

  // The evaluation blends into this list before it sets value_changed.
  M_<Vec3<float>> blendedNormals;

  AfterSet<NormalInterpolator, float, Single, &NormalInterpolator::evaluate> set_fraction{this};
  FD<float, Multiple> key;
  FD<Vec3<float>, Multiple> keyValue;
  FD<Vec3<float>, Multiple> value_changed;
};

// Each key owns keyValue count / key count points; value_changed is the whole
// blended list.
class CoordinateInterpolator
    : public NodeClass<CoordinateInterpolator, Node, NodeTypeId::CoordinateInterpolator, 4, 1> {
 public:
  CoordinateInterpolator();
  // set_fraction: the interpolator is evaluated at the stored fraction.
  void evaluate() { evaluateInterpolator(*this); }

  // The evaluation blends into this list before it sets value_changed.
  M_<Vec3<float>> blendedPoints;

  AfterSet<CoordinateInterpolator, float, Single, &CoordinateInterpolator::evaluate> set_fraction{this};
  FD<float, Multiple> key;
  FD<Vec3<float>, Multiple> keyValue;
  FD<Vec3<float>, Multiple> value_changed;
};
