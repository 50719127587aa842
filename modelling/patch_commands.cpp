/*
 * Edits the selected NurbsPatch, renames the nodes of the scene tree and mirrors one half of a
 * patch onto the other. A command looks up the selected patch, changes its indices, rows or
 * points, and then refreshes the panels and the visual aid and marks the scene modified. A patch's
 * point holds the design point times its weight, and its cpIndex ties it to the model's shared
 * points, so an edit has to keep these in agreement.
 */
#include "model/change_path.h"
#include "modelling/patch_commands.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "commands/selection_state.h"
#include "core/global_lists.h"
#include "core/modified.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/quiltex.h"
#include "modelling/poly_edit.h"
#include "nodes/visual_aid.h"
#include "nurbs/nurbs_patch.h"
#include "nurbs/patch_net.h"
#include "render/renderer.h"
#include "ui/panel_refresh.h"

namespace {

NurbsPatch* selectedPatch() {
  return dynamic_cast<NurbsPatch*>(selectedNodeIfAny());
}

// Reverses the whole list, so the rows change order and each row runs backwards: 0, 1, 2, 3, 4, 5
// in rows of three becomes 5, 4, 3 and 2, 1, 0.
void reverseCpIndex(NurbsPatch& patch) {
  M_<int>& indices = patch.cpIndex.value;
  std::reverse(indices.begin(), indices.end());
}

void refreshAfterPatchEdit() {
  refreshAfterFieldChange(false);
  refreshSelectedVisualAid();
  markModified();
}

}  // namespace

// True means that a patch was selected, even when it has no model and nothing was flipped.
bool flipSelectedPatchPolarity() {
  NurbsPatch* patch = selectedPatch();
  if (!patch) return false;
  auto* model = dynamic_cast<Quiltex*>(patch->model);
  if (!model) return true;
  // The shared points are put in order first, because the indices reversed below refer to that
  // list.
  model->gatherControlPoints();
  model->unifyCageRunIndices();
  model->removeUnusedControlPoints();
  NurbsPatch* twin = patch->mirrorPartner;
  reverseCpIndex(*patch);
  if (twin) reverseCpIndex(*twin);
  // Only the indices were reversed so far; the patches take their points again before update uses
  // them.
  model->loadAllPatchPoints();
  for (NurbsPatch* flipped : {patch, twin}) {
    if (!flipped) continue;
    flipped->update();
    flipped->syncStemCells();
  }
  model->rebuildCageVertexTable();
  for (NurbsPatch* each : model->patches) each->ensureStem();
  markCageChanged(*model);
  if (model->autoJoin.value) joinCloseVerticesOfAllShownParts(*model);
  refreshSelectedVisualAid();
  refreshAfterFieldChange(false);
  markModified();
  return true;
}

void showNotReadyMessage() {
  refuseCommand(
      "Sorry this function has been disabled because it is not ready yet. Please check back for updates");
}

void insideOutPatchCommand() {
  NurbsPatch* patch = selectedPatch();
  if (!patch) return;
  patch->reverseRows();
  patch->update();
  // The drawn surface follows at once, as after a flip, where the model keeps its meshes.
  if (patch->model) patch->ensureStem();
  refreshAfterPatchEdit();
}

namespace {

struct ViewPlaced {
  ControlPoint point;
  float x = 0, y = 0;
};

// The cast is unchecked; alignSelectedPoints tests every entry before it calls this.
Vec3<float>& designPointOf(const ControlPoint& entry) {
  return static_cast<NurbsPatch*>(entry.node)->designPoint.at(entry.index);
}

// Neighbours swap while the second is smaller, until a pass swaps nothing.
template <class Key>
void bubbleSort(M_<ViewPlaced>& list, Key key) {
  // Equal keys are never swapped, so they keep their order and the loop ends. Keys 3, 1, 2 become
  // 1, 2, 3 in the first pass, and a second pass finds nothing to swap.
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (int i = 0; i + 1 < list.count; ++i)
      if (key(list.data[i + 1]) < key(list.data[i])) {
        std::swap(list.data[i], list.data[i + 1]);
        swapped = true;
      }
  }
}

// Writes the design point p at the entry: the weighted point and the shared model point become p x w.
void placeDesignPoint(const ControlPoint& entry, Vec3<float> p) {
  auto& patch = *static_cast<NurbsPatch*>(entry.node);
  const float w = patch.weight.at(entry.index);
  const Vec3<float> weighted{p.x * w, p.y * w, p.z * w};
  if (patch.model)
    patch.setControlPoint(entry.index, weighted.x, weighted.y, weighted.z);
  else
    patch.point.at(entry.index) = weighted;
  patch.designPoint.at(entry.index) = {weighted.x / w, weighted.y / w, weighted.z / w};
}

}  // namespace

void alignSelectedPoints() {
  if (!selectedPatch() || !currentScene || selectedControlPoints.count == 0) return;
  M_<ViewPlaced> placed;
  // All entries are tested before anything moves, so a selection with another kind of node is left
  // untouched.
  for (const ControlPoint& entry : selectedControlPoints)
    if (!dynamic_cast<NurbsPatch*>(entry.node)) return;
  const Matrix view = worldToViewMatrix(*currentScene);
  float minX = 100000, minY = 100000, maxX = -100000, maxY = -100000;
  for (const ControlPoint& entry : selectedControlPoints) {
    const Vec3<float> p = designPointOf(entry);
    Vec3<float> v;
    Matrix::transformPoint(v, view, p.x, p.y, p.z);
    placed.append({entry, v.x, v.y});
    minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
    minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
  }
  // Sorts along the view axis with the wider spread, x on a tie. The first and last points of that
  // order stay where they are and define the line.
  if (maxX - minX >= maxY - minY)
    bubbleSort(placed, [](const ViewPlaced& e) { return e.x; });
  else
    bubbleSort(placed, [](const ViewPlaced& e) { return e.y; });
  if (placed.count >= 3) {
    const Vec3<float> a = designPointOf(placed.data[0].point);
    const Vec3<float> b = designPointOf(placed.data[placed.count - 1].point);
    const float n = float(placed.count - 1);
    // The order comes from the view, but the spacing is even in the design points' own space: four
    // points from x = 0 to x = 9 give n = 3 and a step of 3, so the inner two land at 3 and 6.
    const Vec3<float> d{(b.x - a.x) / n, (b.y - a.y) / n, (b.z - a.z) / n};
    for (int k = 1; k < placed.count - 1; ++k)
      placeDesignPoint(placed.data[k].point, {a.x + k * d.x, a.y + k * d.y, a.z + k * d.z});
  }
  selectedControlPoints.resize(0);
  refreshAfterPatchEdit();
}

namespace {

bool isCNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The name with every character outside a C identifier replaced by "_" and a leading digit given a
// leading "_"; changed tells whether anything was replaced.
String cName(const String& name, bool& changed) {
  // For example "2 arm" becomes "_2_arm": the space is replaced, then the digit gets its prefix.
  std::string text(name.text(), unsigned(name.length()));
  changed = false;
  for (char& c : text)
    if (!isCNameCharacter(c)) c = '_', changed = true;
  const bool leadingDigit = !text.empty() && text[0] >= '0' && text[0] <= '9';
  changed = changed || leadingDigit;
  return leadingDigit ? String("_") + String(text.c_str()) : String(text.c_str());
}

}  // namespace

void convertToCNames() {
  std::unordered_set<std::string> taken;
  // Every name is collected before the first change, so that a new name cannot meet that of a row
  // further down.
  for (const SceneTreeListItem& row : sceneTreeRows)
    if (row.node) taken.insert(row.node->name.text());
  for (const SceneTreeListItem& row : sceneTreeRows) {
    Node* node = row.node.get();
    if (!node || row.repeat || node->name.length() == 0) continue;
    bool changed = false;
    String name = cName(node->name, changed);
    if (!changed) continue;
    if (taken.contains(name.text())) {
      const String stem = name;
      // With "left_arm" taken, "left arm" becomes "left_arm0", or "left_arm1" if that is taken
      // too.
      for (int k = 0; taken.contains(name.text()); ++k) name = stem + String(k);
    }
    node->name = name;
    taken.insert(name.text());
  }
  markModified();
}

// Copies within each row of u points. With u = 5, columns 0 and 1 take columns 4 and 3 with x
// negated, and column 2 is set to x = 0. Only point and weight are written; designPoint and the
// model's shared points are left to the caller.
void mirrorLeftHalfFromRight(NurbsPatch& patch) {
  const int u = wholeCount(patch.dim.value.x), v = wholeCount(patch.dim.value.y), h = u / 2;
  if (u == 0) return;
  for (int r = 0; r < v; ++r) {
    for (int k = 0; k < h; ++k) {
      const Vec3<float> p = patch.point.at(r * u + u - 1 - k);
      // Negating the weighted x is enough, because the weight is copied along with it.
      patch.point.at(r * u + k) = {-p.x, p.y, p.z};
      patch.weight.at(r * u + k) = patch.weight.at(r * u + u - 1 - k);
    }
    patch.point.at(r * u + h).x = 0;
  }
}

void mirrorRightHalfFromLeft(NurbsPatch& patch) {
  const int u = wholeCount(patch.dim.value.x), v = wholeCount(patch.dim.value.y), h = u / 2;
  // Without columns there is no middle point to set, so the loop must not run.
  if (u == 0) return;
  for (int r = 0; r < v; ++r) {
    for (int k = 0; k < h; ++k) {
      const Vec3<float> p = patch.point.at(r * u + k);
      patch.point.at(r * u + u - 1 - k) = {-p.x, p.y, p.z};
      patch.weight.at(r * u + u - 1 - k) = patch.weight.at(r * u + k);
    }
    patch.point.at(r * u + h).x = 0;
  }
}
