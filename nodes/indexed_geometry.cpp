#include "nodes/indexed_geometry.h"

IndexedFaceSet::IndexedFaceSet() {
  setFields(&set_coordIndex, &set_normalIndex, &set_colorIndex, &set_texCoordIndex, &coord, &normal, &color,
            &texCoord, &ccw, &coordIndex, &normalIndex, &colorIndex, &texCoordIndex, &normalPerVertex,
            &colorPerVertex, &convex, &creaseAngle, &solid);
}

IndexedTriangleSet::IndexedTriangleSet() {
  setFields(&set_index, &coord, &normal, &color, &texCoord, &ccw, &normalPerVertex, &colorPerVertex, &solid,
            &index);
}

IndexedLineSet::IndexedLineSet() {
  setFields(&set_colorIndex, &set_coordIndex, &coord, &color, &colorIndex, &colorPerVertex, &coordIndex);
}
