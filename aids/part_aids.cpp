// The aids of parts and of the model node: the model's control points coloured by ownership, and
// the corner brackets of the model's box in select-object mode.

#include "aids/aid_geometry.h"
#include "aids/aid_operations.h"
#include "aids/visual_aids.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "core/node_type_ids.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/ownership_colors.h"
#include "model/quiltex.h"
#include "nodes/geometry_data.h"
#include "nodes/grouping.h"
#include "nodes/indexed_geometry.h"
#include "nodes/option_tools.h"
#include "nodes/visual_aid.h"
#include "nurbs/nurbs_patch.h"
#include "render/gizmo_scene.h"
#include "ui/scene_tree_list.h"
#include "view/anim_lever.h"
#include "view/transform_handles.h"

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

void showModelAid(Node& node) {
  if (!(sceneMode() & kSelectObjectModeBit) || !cageGizmoReady()) return;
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
  markLineSetStale(*g_cageLines);
}

bool drawsModelControlPoints(const Quiltex& model) {
  const int mode = sceneMode();
  return model.animCPActive && (mode & (kAnimationModeBit | kSkeletonEditModeBit | kPaintColorCodedControlPointsModeBit));
}

// In paint mode the brush outline (brush sub-mode) or nothing new; in the animated-cage modes the
// model's control points by ownership; otherwise the part's vertices, which the part clue draws.
void showPartAid(Node& node) {
  if (!cageGizmoReady()) return;
  auto& part = static_cast<Art&>(node);
  resetToIdentity(*g_cageHolder);
  if (sceneMode() & kPaintModeBit) {
    if (!(sceneMode() & kBrushFollowModeBit) || !currentScene) return;
    if (auto* brush = dynamic_cast<VisualAid*>(currentScene->brush.value.get())) brush->showAid();
    return;
  }
  cutChildrenBackTo(*g_cageHolder, 1);
  if (part.model && drawsModelControlPoints(*part.model)) {
    showModelControlPoints(*part.model);
    g_shownAid = g_cageHolder.get();
    return;
  }
  // With an animation open the lever stands around the part (a model morphed by a ModelMorpher
  // shows its vertices instead).
  if (activeAnimation() && g_animLever && !selectedModelMorpher()) {
    placeAnimationModeHandles();
    buildPartHandleLines(*g_animLever, part);
    g_shownAid = g_animLever.get();
    return;
  }
  g_shownAid = nullptr;
}

}  // namespace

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
