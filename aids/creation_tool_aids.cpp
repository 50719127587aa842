/*
 * Draws the handles of the line and lathe creation tools, and of a coloured stroke with control
 * points, as one line set plus ball markers under a shared holder. The line and lathe aids run in
 * three stages: startAid empties the shared line set and holder, the middle stage writes points,
 * indices and markers, and finishAid makes the holder the shown aid. The stroke has its own shape
 * and holder, so it leaves the other two's geometry alone. A drag writes the moved point into the
 * line first and then asks the tool to show its aid again, so the handles are rebuilt from the
 * stored points.
 */
#include "aids/creation_tool_aids.h"

#include "aids/aid_geometry.h"
#include "aids/aid_operations.h"
#include "aids/handle_drag.h"
#include "builds/nurbs_lathe.h"
#include "core/modified.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/change_path.h"
#include "model/quiltex.h"
#include "nodes/creation_tools.h"
#include "nodes/geometry_data.h"
#include "nodes/grouping.h"
#include "nodes/indexed_geometry.h"
#include "nodes/shape.h"
#include "nodes/visual_aid.h"
#include "nurbs/nurbs_patch.h"
#include "render/gizmo_scene.h"
#include "render/renderer.h"
#include "view/model_view_matrices.h"
#include "view/view_camera.h"
#include "view/view_mapping.h"

namespace {

IndexedLineSet* aidLines() {
  return g_aidLineShape ? dynamic_cast<IndexedLineSet*>(g_aidLineShape->geometry.value.get()) : nullptr;
}

// The six axis directions the lathe tool offers, in the lathe's frame.
const M_<Vec3<float>>& latheDirections() {
  return addLatheTool().handlePoints;
}

// Turns first, then shifts; the lathe's scale plays no part here.
Vec3<float> inLatheFrame(const NurbsLathe& lathe, const Vec3<float>& p) {
  const Vec3<float> turned = lathe.rotation.value.rotateVector(p);
  const Vec3<float>& t = lathe.translation.value;
  return {turned.x + t.x, turned.y + t.y, turned.z + t.z};
}

// The -1 ends the previous polyline, so it is left out while the list is empty. After a
// three-point profile (0 1 2) the first segment makes 0 1 2 -1 3 4.
void appendSegment(M_<Vec3<float>>& points, M_<int>& indices, const Vec3<float>& a, const Vec3<float>& b) {
  if (indices.count > 0) indices.append(-1);
  indices.append(points.count).append(points.count + 1);
  points.append(a);
  points.append(b);
}

// Needs both arrays empty on entry: the profile's indices are written as 0 to n-1 with no offset.
// The profile is one polyline, and what follows are separate segments in the same frame.
void writeLatheLines(const NurbsLathe& lathe, int step, M_<Vec3<float>>& points, M_<int>& indices) {
  const int n = lathe.point.value.count;
  for (int i = 0; i < n; ++i) {
    const Vec2<float>& p = lathe.point.value.data[i];
    points.append(inLatheFrame(lathe, {p.x, p.y, 0}));
    indices.append(i);
  }
  const Vec3<float> origin = inLatheFrame(lathe, {0, 0, 0});
  appendSegment(points, indices, origin, inLatheFrame(lathe, {0, 0.5f, 0}));
  if (step == 2)
    for (const Vec3<float>& d : latheDirections())
      appendSegment(points, indices, origin, inLatheFrame(lathe, d));
  // Step 3 adds a small cross centred at x = 0.15 in the lathe's frame, with both strokes 0.1
  // long.
  if (step != 3) return;
  appendSegment(points, indices, inLatheFrame(lathe, {0.1f, 0, 0}), inLatheFrame(lathe, {0.2f, 0, 0}));
  appendSegment(points, indices, inLatheFrame(lathe, {0.15f, -0.05f, 0}),
                inLatheFrame(lathe, {0.15f, 0.05f, 0}));
}

void addLatheMarkers(const NurbsLathe& lathe, int step, M_<Ptr<Node>>& children) {
  const float s = 1 / viewZoom();
  const int n = lathe.point.value.count;
  // An upper bound for the loop, which also stops once j runs past the last point. With n = 7 it
  // is 5 and the marked points are 0, 1, 3, 5, 6; with n = 4 it is 4, but only 0, 1 and 3 are
  // marked.
  const int markers = n >= 4 ? n / 2 + 2 : n;
  int j = 0;
  for (int m = 0; m < markers && j < n; ++m) {
    const Vec2<float>& p = lathe.point.value.data[j];
    addMarker(children, j == n - 1 ? g_redBall.get() : g_greenBall.get(), inLatheFrame(lathe, {p.x, p.y, 0}),
              s);
    // Steps by two between the second point and the end, and by one near the ends, so that the
    // last point is reached and gets the red ball.
    j += (j >= 1 && j <= n - 3) ? 2 : 1;
  }
  addMarker(children, g_greenBall.get(), inLatheFrame(lathe, {0, 0.5f, 0}), s);
  if (step == 2)
    for (const Vec3<float>& d : latheDirections())
      addMarker(children, g_greenBall.get(), inLatheFrame(lathe, d), s);
}

// The aid line set and marker holder, emptied; false while the gizmo scene is not built.
bool startAid(IndexedLineSet*& lines, Coordinate*& coord) {
  lines = aidLines();
  coord = lines ? lineSetCoord(*lines) : nullptr;
  if (!coord || !g_aidLineHolder) return false;
  coord->point.value.resize(0);
  lines->coordIndex.value.resize(0);
  M_<Ptr<Node>>& children = g_aidLineHolder->children.value;
  children.resize(0);
  // Emptying the list dropped the line shape along with the old markers, so it goes back in before
  // new markers are added.
  children.append(Ptr<Node>(g_aidLineShape.get()));
  resetToIdentity(*g_aidLineHolder);
  return true;
}

void finishAid(IndexedLineSet& lines) {
  g_shownAid = g_aidLineHolder.get();
  markLineSetStale(lines);
}

// The line tool's handles: those of the line it builds, once it has two points and a selected one.
void showLineToolAid(Node& node) {
  auto& tool = static_cast<AddNurbsLine&>(node);
  auto* line = dynamic_cast<NurbsLine*>(tool.line.get());
  // The check on editPositions matters: showAddNurbsLineAid throws when nothing is selected.
  if (line && line->point.value.count >= 2 && line->editPositions.count > 0) showAddNurbsLineAid(*line, false);
}

void showLatheToolAid(Node& node) {
  auto& tool = static_cast<AddLathe&>(node);
  if (auto* lathe = dynamic_cast<NurbsLathe*>(tool.lathe.get())) showAddLatheAid(*lathe, tool.state);
}

// The line's selected point (the one the last click made) goes to the pointer, in the scene's world
// frame; a mirrored twin takes it mirrored in x; the pointer and the marker stay on the point.
void dragLineToolPoint(Node& node, const Vec3<float>& view) {
  auto& tool = static_cast<AddNurbsLine&>(node);
  auto* line = dynamic_cast<NurbsLine*>(tool.line.get());
  if (!line || !currentScene) return;
  handleDragMoved = true;
  if (line->editPositions.count == 0) throw &line->editPositions;
  const int i = line->editPositions.data[0];
  Vec3<float> p;
  Matrix::transformPoint(p, viewToWorldMatrix(*currentScene), view.x, view.y, view.z);
  line->setControlPoint(i, p.x, p.y, p.z);
  line->designPoint.value[unsigned(i)] = p;
  // The twin may have fewer points, so the index is checked against its own count. A point at (2,
  // 1, 0) goes to (-2, 1, 0) there.
  if (auto* twin = dynamic_cast<NurbsLine*>(line->mirrorPartner); twin && i < twin->point.value.count) {
    twin->setControlPoint(i, -p.x, p.y, p.z);
    twin->designPoint.value[unsigned(i)] = {-p.x, p.y, p.z};
    twin->update();
  }
  // With a single point the tool's update is skipped, but the marker and the aid below still
  // follow.
  if (line->point.value.count > 1) tool.update();
  Vec3<float> back;
  Matrix::transformPoint(back, worldToViewMatrix(*currentScene), p.x, p.y, p.z);
  placeDragPoint(back);
  handleMarker().translation.set(back);
  if (auto* model = dynamic_cast<Quiltex*>(tool.model)) markModelChanged(*model);
  markModified();
  tool.showAid();
}

}  // namespace

void addCreationToolAids(void (*add)(int typeId, AidOperations operations)) {
  add(int(NodeTypeId::AddNurbsLine), AidOperations{.show = showLineToolAid, .drag = dragLineToolPoint});
  add(int(NodeTypeId::AddLathe), AidOperations{.show = showLatheToolAid});
}

void showAddNurbsLineAid(NurbsLine& line, bool closed) {
  IndexedLineSet* lines = nullptr;
  Coordinate* coord = nullptr;
  if (!startAid(lines, coord)) return;
  const M_<Vec3<float>>& points = line.point.value;
  const int n = points.count;
  // A single point gives no line, yet it still gets its marker below.
  if (n >= 2) coord->point.value = points;
  setSequentialIndices(lines->coordIndex.value, coord->point.value);
  if (line.editPositions.count == 0) throw &line.editPositions;
  const int selected = line.editPositions.data[0];
  const bool joined = closed;
  const float s = 1 / viewZoom();
  // A closed line gets no marker on its first and last points: n = 6 marks 1 to 4, and a selected
  // end shows no red ball.
  for (int i = joined ? 1 : 0; i < (joined ? n - 1 : n); ++i)
    addMarker(g_aidLineHolder->children.value, i == selected ? g_redBall.get() : g_greenBall.get(),
              points.data[i], s);
  finishAid(*lines);
}

void showDrawnStrokeAid(const M_<Vec3<float>>& stroke, const M_<Color3f>& colours,
                        const M_<Vec3<float>>& controlPoints) {
  auto* lines = g_drawLineShape ? dynamic_cast<IndexedLineSet*>(g_drawLineShape->geometry.value.get()) : nullptr;
  Coordinate* coord = lines ? lineSetCoord(*lines) : nullptr;
  Color* color = lines ? lineSetColor(*lines) : nullptr;
  // Everything is checked before the first write, so an early return leaves the previous aid as it
  // was.
  if (!coord || !color || !g_drawLineHolder) return;
  coord->point.value = stroke;
  setSequentialIndices(lines->coordIndex.value, stroke);
  color->color.value = colours;
  // Keeps the holder's first child and drops the markers of the previous call, which would
  // otherwise pile up.
  cutChildrenBackTo(*g_drawLineHolder, 1);
  const float s = 1 / viewZoom();
  for (int j = 0; j < controlPoints.count; ++j)
    addMarker(g_drawLineHolder->children.value, j == controlPoints.count - 1 ? g_redBall.get() : g_greenBall.get(),
              controlPoints.data[j], s);
  g_shownAid = g_drawLineHolder.get();
  markLineSetStale(*lines);
}

void showAddLatheAid(NurbsLathe& lathe, int step) {
  IndexedLineSet* lines = nullptr;
  Coordinate* coord = nullptr;
  if (!startAid(lines, coord)) return;
  writeLatheLines(lathe, step, coord->point.value, lines->coordIndex.value);
  addLatheMarkers(lathe, step, g_aidLineHolder->children.value);
  finishAid(*lines);
}
