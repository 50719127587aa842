#pragma once

// Grid: the settings of the reference grid of the 3D view. The current scene's
// grid node is g_grid, held as well in the Scene's grid field; the renderer
// turns its settings into line geometry (rebuildLines) and draws it while show
// is TRUE.

#include "core/field.h"
#include "core/on_set_field.h"
#include "core/ptr.h"
#include "nodes/node_class.h"
#include "nodes/setup_nodes.h"

class Grid : public NodeClass<Grid, Node, NodeTypeId::Grid, 16, refusesElementIndex> {
 public:
  Grid() {
    setFields(&scale, &squares, &subSquares, &xzPlane, &xyPlane, &yzPlane, &orientation, &position, &polar,
              &radius, &snapLever, &snap, &xDim, &yDim, &zDim, &show);
  }

  // Builds the grid's lines into the renderer's grid shape.
  void rebuildLines();
  // The three planes are one choice: setting any of them, to any value, chooses it.
  void chooseXzPlane(const bool&);
  void chooseXyPlane(const bool&);
  void chooseYzPlane(const bool&);
  // Every setting flips the grid between rectangular and polar, whatever the value.
  void flipPolar(const bool&);
  // The sizes that make the snap step keep a value inside their range (a finite size of at least
  // kSmallestSize, at least one sub-square) and refuse any other, so the step stays finite and
  // positive; each rebuilds the lines.
  void setScale(const float& size);
  void setSubSquares(const int& count);
  void setRadius(const float& size);
  static constexpr float kSmallestSize = 0.0001f;

  // The distance between neighbouring snap positions: scale / subSquares.
  float step() const;
  // With snap on, the point moves to the nearest grid position (polarSnap when polar is on), taken
  // in the grid's frame (position and orientation); the axes whose xDim, yDim or zDim is off keep
  // their coordinate. Nothing changes with snap off, nor where the snapped point is not finite (a
  // file's grid of size 0).
  void snapPoint(Vec3<float>& point) const;
  // With snap on, x and y each to the nearest multiple of the step (a lathe's profile plane); a
  // snapped point that is not finite leaves the point alone.
  void snapPoint2D(Vec2<float>& point) const;
  // In the grid's frame: in the drawing plane, the direction to the nearest of squares x subSquares
  // even directions and the length to the nearest multiple of radius x scale / subSquares; the
  // third coordinate to the nearest multiple of the step. With no plane chosen the point only goes
  // into the frame and back.
  void polarSnap(Vec3<float>& point) const;

  // Setting a field from the panel rebuilds the lines; reading a file stores the values as listed.
  OnSet<Grid, float, Single, &Grid::setScale> scale{this, 1};
  AfterSet<Grid, int, Single, &Grid::rebuildLines> squares{this, 16};
  OnSet<Grid, int, Single, &Grid::setSubSquares> subSquares{this, 2};
  OnSet<Grid, bool, Single, &Grid::chooseXzPlane> xzPlane{this};
  OnSet<Grid, bool, Single, &Grid::chooseXyPlane> xyPlane{this};
  OnSet<Grid, bool, Single, &Grid::chooseYzPlane> yzPlane{this};
  AfterSet<Grid, Rotation, Single, &Grid::rebuildLines> orientation{this};
  AfterSet<Grid, Vec3<float>, Single, &Grid::rebuildLines> position{this};
  OnSet<Grid, bool, Single, &Grid::flipPolar> polar{this};
  OnSet<Grid, float, Single, &Grid::setRadius> radius{this, 1};
  FD<bool, Single> snapLever;
  FD<bool, Single> snap;
  FD<bool, Single> xDim{true};
  FD<bool, Single> yDim{true};
  FD<bool, Single> zDim{true};
  FD<bool, Single> show{true};

 private:
  Vec3<float> toFrame(const Vec3<float>& p) const;
  Vec3<float> fromFrame(const Vec3<float>& p) const;
};

