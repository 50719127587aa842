#pragma once

// ProjectOntoTri: drops each root-ring vertex of a branch part along the placement's y axis onto
// the triangles of a surface part that face it, places the rest of the branch rigidly, and can feed
// the remaining gap back into a third part through a Feedback node.

#include "edits/branch_join.h"

class ProjectOntoTri : public NodeClass<ProjectOntoTri, RootJoin, NodeTypeId::ProjectOntoTri, 11> {
 public:
  ProjectOntoTri() {
    setFields(&orientation, &location, &descendants, &decay, &sawn, &backward, &numOf, &part, &surface,
              &feedback, &setup);
  }

  // A ring vertex over several facing triangles takes the height of the lowest-numbered one; one
  // over none stays where it is.
  void doBuild() override;

  FD<Ptr<Node>, Single> surface;
  FD<Ptr<Node>, Single> feedback;

 private:
  void feedBack(Art& branch, Art& onto, const Matrix& toLocal);
};

// Whether the point's (x, -z) lies inside the triangle of the part that starts at the corner
// index, its corners moved by the matrix and seen along y, and that triangle faces the view from
// above (its winding in (x, -z) is clockwise, the front faces' winding).
bool isPointOnFacingTriangle(int corner, Art& part, const Vec3<float>& point, const Matrix& matrix);
