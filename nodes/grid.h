#pragma once

// Grid: the settings of the reference grid of the 3D view. The current scene's
// grid node is g_grid, held as well in the Scene's grid field; the renderer
// turns its settings into line geometry (rebuildLines) and draws it while show
// is TRUE.

#include "core/field.h"
#include "core/ptr.h"
#include "nodes/node_class.h"

class Grid : public NodeClass<Grid, Node, NodeTypeId::Grid, 16, refusesElementIndex> {
 public:
  Grid() {
    setFields(&scale, &squares, &subSquares, &xzPlane, &xyPlane, &yzPlane, &orientation, &position, &polar,
              &radius, &snapLever, &snap, &xDim, &yDim, &zDim, &show);
  }

  // Builds the grid's lines into the renderer's grid shape.
  void rebuildLines();

  FD<float, Single> scale{1};
  FD<int, Single> squares{16};
  FD<int, Single> subSquares{2};
  FD<bool, Single> xzPlane;
  FD<bool, Single> xyPlane;
  FD<bool, Single> yzPlane;
  FD<Rotation, Single> orientation;
  FD<Vec3<float>, Single> position;
  FD<bool, Single> polar;
  FD<float, Single> radius{1};
  FD<bool, Single> snapLever;
  FD<bool, Single> snap;
  FD<bool, Single> xDim{true};
  FD<bool, Single> yDim{true};
  FD<bool, Single> zDim{true};
  FD<bool, Single> show{true};
};

// The reference grid of the current scene.
extern Ptr<Grid> g_grid;
