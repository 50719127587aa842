#pragma once

// A model under construction for the mesh-edit tests, and the check of the ownership rules that
// every edit keeps: a triangle is stored by the first of its corner owners in flat order, every
// owner lists the storing part among its users, and every corner's vertex lies inside its owner.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "app/node_classes.h"
#include "core/node_type_registry.h"
#include "edits/mesh_edits.h"
#include "model/quiltex.h"
#include "tests/model/patch_model.h"

inline bool listsUser(const Art& owner, const Art* user) {
  for (const Art* known : owner.userParts)
    if (known == user) return true;
  return false;
}

// The rules for every part of the model; a message per broken rule.
inline std::string ownershipFaults(Quiltex& model) {
  std::string faults;
  for (Art* holder : model.flatParts)
    for (int t = 0; t < holder->triangles.count; ++t) {
      const S_Triangle& triangle = holder->triangles.data[t];
      const std::string where = std::string(holder->name.text()) + " triangle " + std::to_string(t);
      bool ownsOne = false;
      for (const S_Corner& corner : triangle.corners) {
        if (!corner.owner || corner.owner->model != &model) {
          faults += where + ": a corner names no part of the model\n";
          continue;
        }
        ownsOne = ownsOne || corner.owner == holder;
        if (corner.owner->flatIndex < holder->flatIndex) faults += where + ": an owner comes earlier\n";
        if (!listsUser(*corner.owner, holder)) faults += where + ": an owner does not list it as user\n";
        if (corner.vertex < 0 || corner.vertex >= corner.owner->vertexCount())
          faults += where + ": vertex " + std::to_string(corner.vertex) + " outside its owner\n";
      }
      if (!ownsOne) faults += where + ": no corner is its holder's\n";
    }
  return faults;
}

class EditFixture : public ::testing::Test, public PatchModel {
 protected:
  EditFixture() {
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
    g_joinEdits = true;
  }
  ~EditFixture() override { g_joinEdits = true; }

  // The part tree numbered and every part's users listed from the triangles.
  void settle() {
    model->rebuildParts();
    model->rebuildVertexUserLists();
  }

  void expectRulesHold() { EXPECT_EQ(ownershipFaults(*model), ""); }

  // The edit appended to the build list and run alone, then the rules checked.
  template <class Edit>
  Edit& apply(Ptr<Edit> edit) {
    model->build.value.append(edit.get());
    edit->doBuild();
    expectRulesHold();
    return *edit;
  }

  // Every triangle corner's position, sorted: what an edit that moves vertices between parts keeps.
  std::vector<Vec3<float>> cornerPositions() {
    std::vector<Vec3<float>> points;
    for (Art* part : model->flatParts)
      for (const S_Triangle& t : part->triangles)
        for (const S_Corner& c : t.corners) points.push_back(c.owner->coord.value[unsigned(c.vertex)]);
    std::sort(points.begin(), points.end(), [](const Vec3<float>& p, const Vec3<float>& q) {
      return std::tie(p.x, p.y, p.z) < std::tie(q.x, q.y, q.z);
    });
    return points;
  }

  static Vec3<float> point(Art& part, int vertex) { return part.coord.value[unsigned(vertex)]; }
  static Vec3<float> cornerPoint(Art& holder, int triangle, int corner) {
    const S_Corner& c = holder.triangles[unsigned(triangle)].corners[corner];
    return c.owner->coord.value[unsigned(c.vertex)];
  }
};
