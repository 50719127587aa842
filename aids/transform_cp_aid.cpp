// The control-point transform tool's handles: the axis gizmo at pivot + translation (a line per
// enabled axis and the sides of a small square per pair of enabled axes, coloured by switch) and the
// levers about the same point in view space; and its handle drag, which goes to the selected node.

#include <utility>

#include "aids/aid_geometry.h"
#include "aids/aid_operations.h"
#include "core/control_point.h"
#include "core/global_lists.h"
#include "core/held_keys.h"
#include "core/node_type_ids.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "nodes/build.h"
#include "nodes/color_nodes.h"
#include "nodes/geometry_data.h"
#include "nodes/grouping.h"
#include "nodes/indexed_geometry.h"
#include "nodes/option_tools.h"
#include "nodes/render_buffers.h"
#include "nodes/settings.h"
#include "nodes/shape.h"
#include "nurbs/nurbs_patch.h"
#include "render/gizmo_scene.h"
#include "render/renderer.h"
#include "view/view_camera.h"

namespace {

struct AxisColors {
  Color3f x, y, z;
};

// An axis that is switched off keeps a dulled tint of its own hue, so its arrow cone still tells
// which axis it is although writeTugAxes draws no line for it.
AxisColors axisColors(const TransformCP& tool) {
  return {tool.xTug.value ? Color3f{1, 0, 0} : Color3f{0.7f, 0.5f, 0.5f},
          tool.yTug.value ? Color3f{0, 1, 0} : Color3f{0.5f, 0.7f, 0.5f},
          tool.zTug.value ? Color3f{0, 0, 1} : Color3f{0.5f, 0.5f, 0.7f}};
}

// Null when there is no shape or its geometry is not an IndexedLineSet; the callers then skip that
// part of the gizmo.
IndexedLineSet* lineSetOf(Shape* shape) {
  return shape ? dynamic_cast<IndexedLineSet*>(shape->geometry.value.get()) : nullptr;
}

// Appends separate two-point lines to the lists of one line set. A null colors writes no colours;
// otherwise there is one colour per point, so both lists must start out equally long.
struct LineWriter {
  M_<Vec3<float>>& points;
  M_<Color3f>* colors;
  M_<int>& indices;

  void line(const Vec3<float>& a, const Vec3<float>& b, const Color3f& color) {
    // Taken before the points are appended, so it is the index of a: with 4 points present the
    // line becomes 4, 5, -1.
    const int n = points.count;
    points.append(a).append(b);
    if (colors) colors->append(color).append(color);
    indices.append(n).append(n + 1).append(-1);
  }
};

void writeTugAxes(const TransformCP& tool, IndexedLineSet& lines, float zoom) {
  Coordinate* coord = lineSetCoord(lines);
  if (!coord) return;
  Color* color = lineSetColor(lines);
  // Points, colours and indices are emptied together, because LineWriter numbers its lines from
  // the point count and leftover entries would no longer match.
  coord->point.value.resize(0);
  if (color) color->color.value.resize(0);
  lines.coordIndex.value.resize(0);
  LineWriter out{coord->point.value, color ? &color->color.value : nullptr, lines.coordIndex.value};
  // Dividing by the zoom makes the gizmo smaller in model units as the view is enlarged: at zoom 2
  // an axis is 0.1 long and a square's side 0.06.
  const float l = 0.2f / zoom, q = 0.12f / zoom;
  const AxisColors c = axisColors(tool);
  const bool x = tool.xTug.value, y = tool.yTug.value, z = tool.zTug.value;
  // The axes are written about the local origin, while placeTipTransforms takes the centre and
  // puts it into the cones' translations.
  const Vec3<float> o{0, 0, 0};
  if (x) out.line(o, {l, 0, 0}, c.x);
  if (y) out.line(o, {0, l, 0}, c.y);
  if (z) out.line(o, {0, 0, l}, c.z);
  // Only the two outer sides are drawn, since the axes themselves form the other two. Each side
  // has the colour of the axis it starts on, not of the one it runs along: the side leaving the y
  // axis at q is drawn in c.y.
  if (x && y) {
    out.line({0, q, 0}, {q, q, 0}, c.y);
    out.line({q, 0, 0}, {q, q, 0}, c.x);
  }
  if (y && z) {
    out.line({0, q, 0}, {0, q, q}, c.y);
    out.line({0, 0, q}, {0, q, q}, c.z);
  }
  if (x && z) {
    out.line({q, 0, 0}, {q, 0, q}, c.x);
    out.line({0, 0, q}, {q, 0, q}, c.z);
  }
  markLineSetStale(lines);
}

// Each axis's arrow takes the axis's colour; its buffers are remade at its next draw.
void colourTipMeshes(const AxisColors& colors) {
  const std::pair<GeomRender*, Color3f> tips[] = {
      {g_xArrowCone.get(), colors.x}, {g_yArrowCone.get(), colors.y}, {g_zArrowCone.get(), colors.z}};
  for (const auto& [mesh, color] : tips) {
    if (!mesh) continue;
    // Overwrites the entries the mesh already has, so the number of colours stays as it was.
    for (Color3f& c : mesh->color.value) c = color;
    freeRenderBuffers(mesh->renderBuffers);
  }
}

void placeTipTransforms(const Vec3<float>& centre, float zoom) {
  // The same 0.2 / zoom as the axis length in writeTugAxes, which puts each cone at the end of its
  // line; change both together.
  const float l = 0.2f / zoom, s = 1 / zoom;
  const Vec3<float> tips[3] = {{centre.x + l, centre.y, centre.z},
                               {centre.x, centre.y + l, centre.z},
                               {centre.x, centre.y, centre.z + l}};
  Transform* holders[3] = {g_xArrowTransform.get(), g_yArrowTransform.get(), g_zArrowTransform.get()};
  for (int i = 0; i < 3; ++i) {
    if (!holders[i]) continue;
    holders[i]->scale.value = {s, s, s};
    holders[i]->translation.value = tips[i];
  }
}

// The points are written in view space: the lever tips and tick ends are used as the tool stores
// them, and the centre must already have been carried into the view by the caller.
void writeLevers(const TransformCP& tool, IndexedLineSet& lines, const Vec3<float>& centreInView) {
  Coordinate* coord = lineSetCoord(lines);
  if (!coord) return;
  coord->point.value.resize(0);
  lines.coordIndex.value.resize(0);
  LineWriter out{coord->point.value, nullptr, lines.coordIndex.value};
  const bool markers = settingsNode && settingsNode->multiPointLever.value;
  for (int i = 0; i < tool.leverTips.count; ++i) {
    // The plain form is one line from the centre to the tip. With multiPointLever on, a lever
    // takes three lines: a shaft to its own end point, a tick at the tip and a tick at the back.
    // The shaft and tick lists are read with the index of leverTips and so need an element for
    // each tip.
    if (!markers) {
      out.line(centreInView, tool.leverTips.data[i], {});
      continue;
    }
    out.line(centreInView, tool.shaftEnds[unsigned(i)], {});
    out.line(tool.leverTips.data[i], tool.tipTickEnds[unsigned(i)], {});
    out.line(tool.backTickStarts[unsigned(i)], tool.backTickEnds[unsigned(i)], {});
  }
  markLineSetStale(lines);
}

void showTransformCPAid(Node& node) {
  auto& tool = static_cast<TransformCP&>(node);
  // With no control point selected nothing is rewritten, so the gizmo's line sets keep their
  // former contents.
  if (selectedControlPoints.count == 0) return;
  // A missing scene or a zero scale counts as zoom 1, because the gizmo's sizes are divided by
  // this value.
  const float zoom = currentScene && currentScene->viewScale.x != 0 ? currentScene->viewScale.x : 1;
  const Vec3<float>& p = tool.pivotPoint.value;
  const Vec3<float>& t = tool.translation.value;
  const Vec3<float> centre{p.x + t.x, p.y + t.y, p.z + t.z};
  // The axes and the levers are independent: hiding the axes or lacking their line set does not
  // stop the levers below.
  if (IndexedLineSet* tug = lineSetOf(g_axisLineShape.get()); tug && tool.showTugAxes) {
    writeTugAxes(tool, *tug, zoom);
    colourTipMeshes(axisColors(tool));
    placeTipTransforms(centre, zoom);
  }
  IndexedLineSet* levers = lineSetOf(g_toolLineShape.get());
  // Levers need at least leverSelection selected control points. The scene is tested here too,
  // because the view matrix below is built from it.
  if (!levers || !currentScene || selectedControlPoints.count < tool.leverSelection.value) return;
  Vec3<float> inView;
  Matrix::transformPoint(inView, worldToViewMatrix(*currentScene), centre.x, centre.y, centre.z);
  writeLevers(tool, *levers, inView);
}

// The tool hands the drag to the selected node; in select-object mode to the patch of the build.
void dragTransformCPHandle(Node& node, const Vec3<float>& at) {
  auto& tool = static_cast<TransformCP&>(node);
  Node* selected = selectedNodeIfAny();
  auto* aid = dynamic_cast<VisualAid*>(selected);
  // The tool is refused as its own target, so a drag is not handed back to it while it is the
  // selected node.
  if (!aid || aid == &tool) return;
  if (tool.selectObject.value) {
    auto* build = dynamic_cast<Build*>(selected);
    if (NurbsPatch* patch = build ? build->primaryPatch() : nullptr) patch->dragHandle(at.x, at.y, at.z);
    // Returns even when the selection is no build or has no patch, so a drag in this mode does not
    // fall through to the selected node's own handles.
    return;
  }
  // While Control is held the drag is passed on only if a lever is grabbed. The select-object
  // branch above has returned by then and ignores the key.
  if (heldKeys().isDown(vkControl) && !tool.leverGrabbed) return;
  aid->dragHandle(at.x, at.y, at.z);
}

}  // namespace

void addTransformCPAid(void (*add)(int typeId, AidOperations operations)) {
  add(int(NodeTypeId::TransformCP), AidOperations{.show = showTransformCPAid, .drag = dragTransformCPHandle});
}
