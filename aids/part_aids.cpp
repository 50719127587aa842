// The aids of parts and of the model node: the model's control points coloured by ownership, and
// the corner brackets of the model's box in select-object mode.

#include "aids/aid_geometry.h"
#include "aids/aid_operations.h"
#include "aids/visual_aids.h"
#include "builds/color_sweep.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "core/node_type_ids.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/ownership_colors.h"
#include "model/quiltex.h"
#include "model/transform_matrices.h"
#include "nodes/creation_tools.h"
#include "nodes/geometry_data.h"
#include "nodes/grouping.h"
#include "nodes/indexed_geometry.h"
#include "nodes/option_tools.h"
#include "nodes/shape.h"
#include "nodes/visual_aid.h"
#include "nurbs/fuse_surface.h"
#include "nurbs/nurbs_patch.h"
#include "render/gizmo_scene.h"
#include "view/edit_drag_state.h"
#include "render/renderer.h"
#include "ui/control_panel.h"
#include "ui/scene_tree_list.h"
#include "view/anim_lever.h"
#include "view/clue_nodes.h"
#include "view/transform_handles.h"
#include "view/view_mapping.h"

namespace {

constexpr Color3f kUnselectedPartPointColor{1.0f, 0.9f, 0.9f};
constexpr Color3f kBracketColor{1, 0.5f, 0.5f};
constexpr Color3f kPlainPointColor{0.5f, 0.5f, 0.5f};

void colourControlPoints(Art& part, const Color3f& color, M_<Color3f>& colors) {
  for (const ControlPoint& point : part.allottedPoints) {
    auto* patch = dynamic_cast<NurbsPatch*>(point.node);
    if (patch) colors[unsigned(patch->firstPointIndex + point.index)] = color;
  }
}

// The selected part's control points take the colour codes group by group; those after the last
// group the last code; without codes they stay grey, with an empty code list they turn white.
void colourSelectedPartPoints(Art& part, M_<Color3f>& colors) {
  const M_<Color3f>* codes = commonSpecPalette();
  if (!codes) return;
  if (!codes->count) return colourControlPoints(part, Color3f{1, 1, 1}, colors);
  const M_<int>& groups = part.coordGroup.value;
  const M_<ControlPoint>& points = part.allottedPoints;
  int next = 0;
  auto colourNext = [&](const Color3f& color) {
    auto* patch = dynamic_cast<NurbsPatch*>(points.data[next].node);
    if (patch) colors[unsigned(patch->firstPointIndex + points.data[next].index)] = color;
    ++next;
  };
  for (int g = 0; g < groups.count; ++g) {
    const Color3f color = ownershipGroupColor(codes, g, groups.count);
    for (int k = 0; k < groups.data[g] && next < points.count; ++k) colourNext(color);
  }
  while (next < points.count) colourNext(ownershipRemainderColor(codes));
}

// The 32 bracket points: for every corner of the box (z fastest, then x, then y) the corner and the
// corner moved a quarter of the box inwards along x, y and z; 71 indices, three lines per corner.
void writeBoxBrackets(const float b[6], M_<Vec3<float>>& points, M_<int>& coordIndex) {
  points.resize(0);
  const float dx = (b[1] - b[0]) / 4, dy = (b[3] - b[2]) / 4, dz = (b[5] - b[4]) / 4;
  for (int yi = 0; yi < 2; ++yi)
    for (int xi = 0; xi < 2; ++xi)
      for (int zi = 0; zi < 2; ++zi) {
        const Vec3<float> c{b[xi], b[2 + yi], b[4 + zi]};
        const float sx = xi ? -dx : dx, sy = yi ? -dy : dy, sz = zi ? -dz : dz;
        points.append(c);
        points.append(Vec3<float>{c.x + sx, c.y, c.z});
        points.append(Vec3<float>{c.x, c.y + sy, c.z});
        points.append(Vec3<float>{c.x, c.y, c.z + sz});
      }
  coordIndex.resize(0);
  for (int k = 0; k < 8; ++k) {
    if (k) coordIndex.append(-1);
    const int c = 4 * k;
    for (int end = 1; end <= 3; ++end) {
      coordIndex.append(c).append(c + end);
      if (end < 3) coordIndex.append(-1);
    }
  }
}

// The corner brackets of the model's box and the object tool, in select-object mode only.
void showModelAid(Node& node) {
  if (!(editModeBits() & kSelectObjectModeBit) || !cageGizmoReady()) return;
  auto& model = static_cast<Quiltex&>(node);
  float bounds[6] = {1000000, -1000000, 1000000, -1000000, 1000000, -1000000};
  modelBoundingBox(model, bounds);
  g_shownAid = g_cageHolder.get();
  g_cageLines->drawOnTop = 1;
  writeBoxBrackets(bounds, g_cageCoord->point.value, g_cageLines->coordIndex.value);
  M_<Color3f>& colors = g_cageColor->color.value;
  colors.resize(32);
  for (Color3f& color : colors) color = kBracketColor;
  g_cageHolder->translation.value = model.translation.value;
  g_cageHolder->rotation.value = model.rotation.value;
  g_cageHolder->scale.value = model.scale.value;
  cutChildrenBackTo(*g_cageHolder, 1);
  if (TransformObj* tool = g_transformObj.get()) {
    buildTransformObjHandleLines(*tool);
    g_cageHolder->children.value.append(tool);
  }
  markLineSetStale(*g_cageLines);
}

bool drawsModelControlPoints(const Quiltex& model) {
  const int mode = editModeBits();
  return model.animCPActive && (mode & (kAnimationModeBit | kSkeletonEditModeBit | kPaintColorCodedControlPointsModeBit));
}

// The colour sweep open in the node panel shows its stops instead of the part's handles.
bool showSweepOpenInPanel() {
  auto* sweep = nodeControlPanel ? dynamic_cast<ColorSweep*>(nodeControlPanel->shownNode.get()) : nullptr;
  if (sweep) sweep->showAid();
  return sweep;
}

// The lathe tool shows the lathe it is drawing.
bool showLatheBeingDrawn() {
  auto* tool = dynamic_cast<AddLathe*>(g_creationTools.addLathe.get());
  if (!tool || tool->state == 0) return false;
  tool->showAid();
  return true;
}

// A model whose animCP is on enters its animated-cage state outside modelling and poly edit: the
// builds are taken out, the patches keep their rest points and the cycle runs.
void enterAnimatedCage(Quiltex& model) {
  if (!model.animCP.value || model.animCPActive || (editModeBits() & (kModellingModeBit | kPolyEditModeBit))) return;
  model.toggleAnimCP(true);
}

// An immediate part shows the armed radial tug's circle in the view plane (the press finds the tug's
// handle from the part's picked vertex).
void showImmediatePartTugCircle(Art& part) {
  auto* tug = dynamic_cast<Radial_Tug*>(g_creationTools.radialTug.get());
  if (!tug || !tug->active || part.typeId() != int(NodeTypeId::ImmediatePart)) return;
  IndexedLineSet* lines = aidLineSet();
  Coordinate* coord = lines ? lineSetCoord(*lines) : nullptr;
  if (!coord) return;
  const float r = viewZoom() * tug->radius.value;
  Matrix scale;
  scale.setScale(r, r, r);
  coord->point.value.resize(0);
  appendCircle(coord->point.value, scale);
  setSequentialIndices(lines->coordIndex.value, coord->point.value);
  markLineSetStale(*lines);
}

// A running rubber band's rectangle, in the world (left in view coordinates while an animation is
// shown on a model without animCP); the animated cage holds it beside the model's control points,
// the part clue draws it otherwise.
void writePartRubberBand(const Quiltex* model, const Node* anim) {
  if (!g_viewDrag.rubberBandRunning || !g_selectionOutlineShape) return;
  writeRubberBandShape(!(anim && !(model && model->animCP.value)));
  if (model && model->animCPActive) g_cageHolder->children.value.append(Ptr<Node>(g_selectionOutlineShape.get()));
}

// In paint mode the brush outline (brush sub-mode) or nothing new; the lathe being drawn; in the
// animated-cage modes the model's control points by ownership through the part-cage clue; with an
// animation open the lever; otherwise the part's vertices through the part clue.
void showPartAid(Node& node) {
  if (!cageGizmoReady()) return;
  auto& part = static_cast<Art&>(node);
  resetToIdentity(*g_cageHolder);
  if (showSweepOpenInPanel()) return;
  if (editModeBits() & kPaintModeBit) {
    if (!(editModeBits() & kBrushFollowModeBit) || !currentScene) return;
    if (auto* brush = dynamic_cast<VisualAid*>(currentScene->brush.value.get())) brush->showAid();
    return;
  }
  if (showLatheBeingDrawn()) return;
  attachFuseSurfaceToPartClue();
  Quiltex* model = part.model;
  if (model) enterAnimatedCage(*model);
  g_partClue->model = model;
  Node* anim = activeAnimation();
  cutChildrenBackTo(*g_cageHolder, 1);
  writePartRubberBand(model, anim);
  if (model && drawsModelControlPoints(*model)) {
    g_partCageClue->model = model;
    g_shownAid = g_partCageClue.get();
    showModelControlPoints(*model);
    if (!anim) return;
  }
  // A model morphed by a ModelMorpher shows its vertices instead of the lever.
  if (anim && g_animLever && !selectedModelMorpher()) {
    placeAnimationModeHandles();
    buildPartHandleLines(*g_animLever, part);
    g_shownAid = g_animLever.get();
    return;
  }
  showImmediatePartTugCircle(part);
  g_shownAid = g_partClue.get();
}

}  // namespace

void buildTransformObjHandleLines(TransformObj& tool) {
  IndexedLineSet* lines =
      g_toolLineShape ? dynamic_cast<IndexedLineSet*>(g_toolLineShape->geometry.value.get()) : nullptr;
  Coordinate* coord = lines ? lineSetCoord(*lines) : nullptr;
  if (!coord || !currentScene) return;
  const Vec3<float> c =
      carried(worldToViewMatrix(*currentScene), tool.pivotPoint.value + tool.translation.value);
  M_<Vec3<float>>& points = coord->point.value;
  M_<int>& indices = lines->coordIndex.value;
  points.resize(0);
  indices.resize(0);
  for (const Vec3<float>& end : tool.handlePoints) {
    const int n = points.count;
    points.append(c).append(end);
    indices.append(n).append(n + 1).append(-1);
  }
  markLineSetStale(*lines);
}

void modelBoundingBox(Quiltex& model, float bounds[6]) {
  for (Art* part : model.flatParts)
    for (const Vec3<float>& local : part->coord.value) {
      Vec3<float> p;
      Matrix::transformPoint(p, part->worldMatrix, local.x, local.y, local.z);
      const float axes[3] = {p.x, p.y, p.z};
      for (int a = 0; a < 3; ++a) {
        if (axes[a] < bounds[2 * a]) bounds[2 * a] = axes[a];
        if (axes[a] > bounds[2 * a + 1]) bounds[2 * a + 1] = axes[a];
      }
    }
}

void showModelControlPoints(Quiltex& model) {
  if (!cageGizmoReady()) return;
  M_<Color3f>& colors = g_cageColor->color.value;
  g_cageCoord->point.value.resize(0);
  rebuildModelCage(model);
  for (Color3f& color : colors) color = kPlainPointColor;
  Node* selected = selectedNodeIfAny();
  for (int i = model.flatParts.count - 1; i >= 0; --i) {
    Art& part = *model.flatParts.data[i];
    if (&part == selected)
      colourSelectedPartPoints(part, colors);
    else
      colourControlPoints(part, kUnselectedPartPointColor, colors);
  }
  markLineSetStale(*g_cageLines);
}

void attachFuseSurfaceToPartClue() {
  if (asPart(selectedNodeIfAny())) g_partClue->fuseSurface = nullptr;
  for (int row = sceneTreeRows.count - 1; row >= 0; --row) {
    auto* fuse = dynamic_cast<FuseSurface*>(sceneTreeRows.data[row].node.get());
    if (!fuse || !(fuse->polyMapAid.value || fuse->polyMapAidMirror.value)) continue;
    g_partClue->fuseSurface = fuse;
    fuse->showAid();
    return;
  }
}

Node* selectedModelMorpher() {
  const int modelRow = selectedModelRow();
  if (modelRow < 2) return nullptr;
  Node* between = sceneTreeRows[unsigned(modelRow - 1)].node.get();
  Node* above = sceneTreeRows[unsigned(modelRow - 2)].node.get();
  if (!between || between->typeId() != int(NodeTypeId::ModelSequence)) return nullptr;
  return above && above->typeId() == int(NodeTypeId::ModelMorpher) ? above : nullptr;
}

void addPartAids(void (*add)(int typeId, AidOperations operations)) {
  for (NodeTypeId type : {NodeTypeId::Part, NodeTypeId::ImmediatePart})
    add(int(type), AidOperations{.show = showPartAid});
  add(int(NodeTypeId::Quiltex), AidOperations{.show = showModelAid});
}
