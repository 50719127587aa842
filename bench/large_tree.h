#pragma once

// The large scene tree of the scene-tree benchmarks: 1,000 Transforms, each with 10 Groups of 9
// Shapes, 101,001 nodes with the Scene.

#include "core/scene.h"
#include "nodes/grouping.h"
#include "nodes/shape.h"

inline Ptr<Scene> makeLargeTree() {
  Ptr<Scene> scene = new Scene;
  for (int t = 0; t < 1000; ++t) {
    auto* transform = new Transform;
    for (int g = 0; g < 10; ++g) {
      auto* group = new Group;
      for (int s = 0; s < 9; ++s) group->children.value.append(new Shape);
      transform->children.value.append(group);
    }
    scene->children.value.append(transform);
  }
  return scene;
}
