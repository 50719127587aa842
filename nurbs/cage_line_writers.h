#pragma once

// The writers by which a patch puts its part of a model's control cage into the cage line set: its
// points, one colour per point and the polylines of its net. The model's cage display sizes the
// shared arrays and gives each patch its first cage index (NurbsPatch::firstPointIndex); the
// writers are NurbsPatch members (nurbs/nurbs_patch.h), defined in nurbs/cage_line_writers.cpp.

#include "core/array.h"
#include "core/values.h"

// How the cage shows (editor state).
struct CageViewState {
  // The coarse cage view: patches without showAll show a grid of surface points instead of their net
  // (also spelled g_cageStyleToggle; the design calls the flag alternateCageMode, flipped by
  // toggleAlternateCageMode).
  bool coarse = false;
};
extern CageViewState g_cageView;
// The design name of its member.
inline auto& g_coarseCageView = g_cageView.coarse;

// The shared arrays a patch writes its cage into.
struct CageLineArrays {
  M_<Vec3<float>>& points;
  M_<Color3f>& colors;
  M_<int>& coordIndex;
};

// The cage colours: a point, an inner point (one off every edge of the net), and every point of a
// patch the transform tool picked as an object.
inline constexpr Color3f kCagePointColor{1, 0, 1};
inline constexpr Color3f kCageInnerColor{0, 1, 1};
inline constexpr Color3f kPickedObjectCageColor{1, 0, 0};
inline constexpr Color3f kBoxCageColor{0, 1, 0};

// For one quad of a net with corners a, b, c, d (cage indices) and the screen positions of the cage
// points: writes the quad's centre and marks both ends of every edge that faces the viewer (the
// triangle centre, edge start, edge end turns counter-clockwise on the screen, x right and y up: the
// winding of the faces the view draws and picks). An index outside the positions or the mask throws
// that array.
void markFrontFacingQuadEdges(int a, int b, int c, int d, M_<Vec2<float>>& screen, M_<bool>& mask,
                              float& centreX, float& centreY);
