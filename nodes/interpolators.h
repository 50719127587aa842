#pragma once

// The VRML97 interpolators whose classes live with the standard nodes: setting
// set_fraction evaluates the node (anim/interpolate.h) and sends value_changed
// along its routes, which is how an animation or a TimeSensor drives fields.

#include "anim/interpolate.h"
#include "core/field.h"
#include "core/node.h"
#include "nodes/node_class.h"

class ScalarInterpolator : public NodeClass<ScalarInterpolator, Node, 94, 4, 1> {
 public:
  using Set_fraction = FractionInput<ScalarInterpolator>;

  ScalarInterpolator();
  // Cuts the longer of key and keyValue to the length of the shorter.
  void update() override;

  Set_fraction set_fraction{this};
  FD<float, Multiple> key;
  FD<float, Multiple> keyValue;
  FD<float, Single> value_changed{0};
};

class ColorInterpolator : public NodeClass<ColorInterpolator, Node, 98, 4, 1> {
 public:
  using Set_fraction = FractionInput<ColorInterpolator>;

  ColorInterpolator();
  // Cuts the longer of key and keyValue to the length of the shorter.
  void update() override;

  Set_fraction set_fraction{this};
  FD<float, Multiple> key;
  FD<Color3f, Multiple> keyValue;
  FD<Color3f, Single> value_changed{Color3f{1, 1, 1}};
};

// Each key owns keyValue count / key count normals; value_changed is the whole
// blended list.
class NormalInterpolator : public NodeClass<NormalInterpolator, Node, 100, 4, 2> {
 public:
  using Set_fraction = FractionInput<NormalInterpolator>;

  NormalInterpolator();

  // The evaluation blends into this list before it sets value_changed.
  M_<Vec3<float>> blendedNormals;

  Set_fraction set_fraction{this};
  FD<float, Multiple> key;
  FD<Vec3<float>, Multiple> keyValue;
  FD<Vec3<float>, Multiple> value_changed;
};
