#pragma once

// The gizmo shapes the handle aids draw into (the aid line shapes, their holder, the red and green
// balls), made for a benchmark and dropped after it.

#include "nodes/geometry_data.h"
#include "nodes/grouping.h"
#include "nodes/indexed_geometry.h"
#include "nodes/shape.h"
#include "nodes/visual_aid.h"
#include "render/gizmo_scene.h"

inline void makeAidGizmo() {
  for (Ptr<Shape>* shape : {&g_aidLineShape, &g_curveAidLineShape}) {
    auto* lines = new IndexedLineSet();
    lines->coord.value = new Coordinate();
    *shape = new Shape();
    (*shape)->geometry.value = lines;
  }
  g_aidLineHolder = new Transform();
  g_redBall = new GeomRender();
  g_greenBall = new GeomRender();
}

inline void dropAidGizmo() {
  g_shownAid = nullptr;
  g_aidLineShape = nullptr;
  g_curveAidLineShape = nullptr;
  g_aidLineHolder = nullptr;
  g_redBall = nullptr;
  g_greenBall = nullptr;
}
