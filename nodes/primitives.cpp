/*
 * Gives four scene nodes their field lists, each in declaration order and as long as the field
 * count in the class's NodeClass arguments.
 */
#include "nodes/primitives.h"

ElevationGrid::ElevationGrid() {
  setFields(&set_height, &color, &normal, &texCoord, &height, &ccw, &colorPerVertex, &creaseAngle,
            &normalPerVertex, &solid, &xDimension, &xSpacing, &zDimension, &zSpacing);
}

NurbsSurface::NurbsSurface() {
  setFields(&controlPoint, &weight, &uKnot, &vKnot, &texCoord, &uDimension, &vDimension, &uOrder, &vOrder,
            &uTessellation, &vTessellation, &ccw, &solid);
}

Extrusion::Extrusion() {
  // Each set_ field has storage of its own, apart from its namesake: set_spine and spine are two
  // entries.
  setFields(&set_crossSection, &set_orientation, &set_scale, &set_spine, &beginCap, &ccw, &convex,
            &creaseAngle, &crossSection, &endCap, &orientation, &scale, &solid, &spine);
}

FontStyle::FontStyle() {
  setFields(&family, &horizontal, &justify, &language, &leftToRight, &size, &spacing, &style, &topToBottom);
}
