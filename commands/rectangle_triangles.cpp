/*
 * Finds the triangles, corners and generated parts of a model that the selection rectangle meets,
 * then selects or paints them. Selecting only appends to the shared selectedTriangles list. The
 * painting commands need a palette window and read its colour first; two of them walk the flat
 * parts through forEachTriangleToPaint, which sends generated parts to their builds and hands
 * stored triangles to the command's own visitor, while the third walks selectedTriangles. They all
 * end in finishPainting.
 */
#include "commands/rectangle_triangles.h"

#include <unordered_set>

#include "commands/palette.h"
#include "core/edit_mode.h"
#include "core/field_by_name.h"
#include "core/modified.h"
#include "core/node_type_ids.h"
#include "model/art.h"
#include "model/change_path.h"
#include "model/color_effect.h"
#include "model/quiltex.h"
#include "model/triangle.h"
#include "nodes/build.h"
#include "nodes/paint_tools.h"
#include "ui/poly_edit_selection.h"
#include "view/control_point_selection.h"
#include "view/geometry_2d.h"
#include "view/view_camera.h"
#include "view/view_mapping.h"

namespace {

// Where the corner's vertex is drawn, in view space.
Vec3<float> viewPositionOf(const S_Corner& corner) {
  const Art& part = *corner.owner;
  // The part's world matrix is applied first and the camera matrix second; swapped, the vertex
  // would land somewhere else.
  return carried(cachedCameraMatrix, carried(part.worldMatrix, part.coord.value[unsigned(corner.vertex)]));
}

bool vertexInRectangle(const S_Corner& corner) {
  const Vec3<float> p = viewPositionOf(corner);
  return isViewPointInSelectionRectangle(p.x, p.y);
}

ColorEffect* colourEffectOf(const Art& part) {
  return dynamic_cast<ColorEffect*>(part.effectiveEffect);
}

Color3f paletteColour() {
  return currentPalette ? currentPalette->color.value : Color3f{1, 1, 1};
}

bool isGeneratedPart(const Art& part) {
  return part.typeId() == int(NodeTypeId::Part);
}

// The corner takes a new colour entry of its own.
void giveCornerNewColour(ColorEffect& colours, S_Corner& corner, const Color3f& colour) {
  // The index is read before the append: with 5 entries the corner gets index 5, which is where
  // the new colour then lands.
  corner.effectIndex = colours.color.value.count;
  colours.color.value.append(colour);
}

// What every painting ends with: the selection cleared and the model made again and checked.
void finishPainting(Quiltex& model) {
  clearControlPointSelection();
  model.rebuildVertexUserLists();
  model.meshDirty = true;
  markModelChanged(model);
  flushModelChanges(model);
  refreshPolyEditSelection();
  markModified();
  model.validatePartLinks();
}

bool backFacesSkipped() {
  return editModeBits() & kBackfaceSelectModeBit;
}

// Builds whose colour field paints the part they make.
bool paintsItsPart(const Node& build) {
  switch (NodeTypeId(build.typeId())) {
    case NodeTypeId::SphereBuild:
    case NodeTypeId::CylinderBuild:
    case NodeTypeId::ConeBuild:
    case NodeTypeId::BoxBuild:
    case NodeTypeId::TorusBuild:
    case NodeTypeId::BezierLatheBuild:
    case NodeTypeId::RectangleBuild:
    case NodeTypeId::NurbsLathe:
    case NodeTypeId::BendyLathe:
      return true;
    default:
      return false;
  }
}

bool recolourBuildOf(Node& build, const Art& part) {
  if (build.typeId() == int(NodeTypeId::GroupBuild)) {
    // A group is no match itself; the search goes into its own list, and a hit there ends the
    // outer search as well.
    auto* nested = typedField<Ptr<Node>, Multiple>(&build, "build");
    return nested && buildOfPart(nested->value, part);
  }
  if (!paintsItsPart(build)) return false;
  auto* made = typedField<Ptr<Node>, Single>(&build, "part");
  auto* colour = typedField<Color3f, Single>(&build, "color");
  if (!made || !colour || made->value.get() != &part) return false;
  colour->set(paletteColour());
  return true;
}

// Generated parts are painted through their builds; every triangle of the other parts that a
// ColorEffect colours is visited, last first.
template <class Visit>
void forEachTriangleToPaint(Quiltex& model, Visit visit) {
  for (Art* part : model.flatParts) {
    if (isGeneratedPart(*part)) {
      paintBuildOfPartInRectangle(*part);
      continue;
    }
    // Visitors may append to the effect's colours during this walk but must not add or remove
    // triangles, since the loop goes by index into the live array.
    if (ColorEffect* colours = colourEffectOf(*part))
      for (int t = part->triangles.count - 1; t >= 0; --t) visit(*colours, part->triangles.data[t]);
  }
}

}  // namespace

bool triangleTouchesRectangle(const S_Triangle& triangle, bool skipBackFaces) {
  Vec3<float> p[3];
  for (int k = 0; k < 3; ++k) p[k] = viewPositionOf(triangle.corners[k]);
  // An edge-on triangle, whose normal has a z of exactly 0, counts as a back face here too.
  if (skipBackFaces && triangleNormal(p[0], p[1], p[2]).z >= 0) return false;
  for (const Vec3<float>& q : p)
    if (isViewPointInSelectionRectangle(q.x, q.y)) return true;
  const Vec2<float> a{p[0].x, p[0].y}, b{p[1].x, p[1].y}, c{p[2].x, p[2].y};
  // The corner test above misses two cases: a long triangle passing right through the rectangle,
  // and a small rectangle lying wholly inside a big triangle. The first is found by the edge
  // crossing, the second by the rectangle's corner.
  return triangleCrossesSelectionRect(a, b, c) || selectionCornerInTriangle(a, b, c);
}

void selectTrianglesInRectangle(Quiltex& model) {
  const bool skipBackFaces = backFacesSkipped();
  // The entries from earlier rectangles; this rectangle visits each triangle once.
  std::unordered_set<const S_Triangle*> selectedBefore;
  // Entries without a part or with an index past the part's triangles are skipped, so no address
  // is formed outside the array. The addresses stay good for this call because nothing here
  // resizes a part's triangles.
  for (const S_VertexIndex& entry : selectedTriangles)
    if (entry.part && entry.vertexIndex >= 0 && entry.vertexIndex < entry.part->triangles.count)
      selectedBefore.insert(&entry.part->triangles.data[entry.vertexIndex]);
  for (Art* part : model.flatParts) {
    if (!part->show) continue;
    for (int t = part->triangles.count - 1; t >= 0; --t) {
      const S_Triangle& triangle = part->triangles.data[t];
      if (triangleTouchesRectangle(triangle, skipBackFaces) && !selectedBefore.count(&triangle))
        selectedTriangles.append(S_VertexIndex{part, t, 0});
    }
  }
}

void paintTrianglesInRectangle(Quiltex& model) {
  if (!findPaletteWindow()) return;
  const bool skipBackFaces = backFacesSkipped();
  const Color3f colour = paletteColour();
  bool painted = false;
  forEachTriangleToPaint(model, [&](ColorEffect& colours, S_Triangle& triangle) {
    if (!triangleTouchesRectangle(triangle, skipBackFaces)) return;
    // Corners that shared an entry with a neighbouring triangle stop sharing it, so the neighbour
    // keeps its colour.
    for (int k = 2; k >= 0; --k) giveCornerNewColour(colours, triangle.corners[k], colour);
    painted = true;
  });
  // The flag covers stored triangles only. finishPainting runs regardless, because a build may
  // have been recoloured without setting it.
  if (painted) reapplyColorEffects(model);
  finishPainting(model);
}

void paintCornersInRectangle(Quiltex& model) {
  if (!findPaletteWindow()) return;
  const Color3f colour = paletteColour();
  forEachTriangleToPaint(model, [&](ColorEffect& colours, S_Triangle& triangle) {
    for (int k = 2; k >= 0; --k) {
      const S_Corner& corner = triangle.corners[k];
      if (vertexInRectangle(corner)) colours.color.value[unsigned(corner.effectIndex)] = colour;
    }
  });
  finishPainting(model);
}

void paintSelectedTriangleCorners(Quiltex& model) {
  if (!findPaletteWindow()) return;
  const Color3f colour = paletteColour();
  for (const S_VertexIndex& entry : selectedTriangles) {
    ColorEffect* colours = entry.part ? colourEffectOf(*entry.part) : nullptr;
    if (!colours) continue;
    S_Triangle& triangle = entry.part->triangles[unsigned(entry.vertexIndex)];
    for (int k = 2; k >= 0; --k)
      if (vertexInRectangle(triangle.corners[k])) giveCornerNewColour(*colours, triangle.corners[k], colour);
  }
  reapplyColorEffects(model);
  finishPainting(model);
  // Emptied last, because the loop above reads this list.
  selectedTriangles.resize(0);
}

void paintBuildOfPartInRectangle(Art& part) {
  if (!part.show || !part.model) return;
  for (const Vec3<float>& v : part.coord.value) {
    const Vec3<float> p = carried(cachedCameraMatrix, carried(part.worldMatrix, v));
    if (!isViewPointInSelectionRectangle(p.x, p.y)) continue;
    buildOfPart(part.model->build.value, part);
    // The first vertex found inside is enough; going on would only repeat the same recolouring.
    return;
  }
}

bool buildOfPart(const M_<Ptr<Node>>& builds, const Art& part) {
  // With two builds in the list that both qualify, the later one takes the colour and the earlier
  // one keeps its own.
  for (int i = builds.count - 1; i >= 0; --i)
    if (Node* build = builds.data[i].get(); build && recolourBuildOf(*build, part)) return true;
  return false;
}

void reapplyColorEffects(Quiltex& model) {
  // The render mesh takes every colour from the corners' entries, so making it again re-applies
  // every effect the parts use.
  model.meshDirty = true;
}
