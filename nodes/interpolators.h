#pragma once

// The VRML97 interpolators whose classes live with the standard nodes: setting
// set_fraction evaluates the node (anim/interpolate.h) and sends value_changed
// along its routes, which is how an animation or a TimeSensor drives fields.

#include "core/field.h"
#include "core/node.h"
#include "core/on_set_field.h"
#include "nodes/interpolate.h"
#include "nodes/keyed_track.h"
#include "nodes/node_class.h"

// Also a track of the timeline: a part's fka and fkb, a camera's zoom and field of view.
class ScalarInterpolator
    : public KeyedInterpolator<ScalarInterpolator, NodeTypeId::ScalarInterpolator, float>,
      public KeyedTrack<ScalarInterpolator, float> {
 public:
  static bool showsKeysOf(const KeyStrip& strip, Node* target, Field* field) {
    return showsScalarKeys(strip, target, field);
  }
};

// value_changed starts white.
class ColorInterpolator
    : public KeyedInterpolator<ColorInterpolator, NodeTypeId::ColorInterpolator, Color3f> {};

// Each key owns keyValue count / key count normals; value_changed is the whole
// blended list, each normal of unit length.
class NormalInterpolator : public BlockInterpolator<NormalInterpolator, NodeTypeId::NormalInterpolator, 2> {};

// Each key owns keyValue count / key count points; value_changed is the whole
// blended list.
class CoordinateInterpolator
    : public BlockInterpolator<CoordinateInterpolator, NodeTypeId::CoordinateInterpolator, 1> {};
