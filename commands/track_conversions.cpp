/*
 * Replaces the selected node by its converted counterpart in the same slot of its parent: a
 * TimeSensor by an Anim, a PositionInterpolator by a NurbsTrack. Both conversions find the node
 * through its row in the scene tree list, exchange it and refresh the scene. A row number holds
 * only until the list is rebuilt, so rows are looked up again after each change that moves them.
 */
#include "commands/track_conversions.h"

#include "anim/anim.h"
#include "anim/path_tracks.h"
#include "anim/track_creation.h"
#include "anim/tracks.h"
#include "core/global_lists.h"
#include "core/modified.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "nodes/function.h"
#include "nodes/node_lists.h"
#include "nodes/sensors.h"
#include "script/scene_scripts.h"
#include "script/words.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_refresh.h"

namespace {

// Puts the node into the slot of the row's node in its parent's field.
void replaceRowNode(int row, Node* node) {
  // The row must be above 0: the root has no parent field to write into, and the callers turn it
  // away.
  const int parentRow = sceneTreeParentRow(row);
  Node* parent = sceneTreeRows[unsigned(parentRow)].node.get();
  const ChildFieldSlot slot = findChildFieldSlot(parentRow, row);
  Field* field = walkedField(parent, slot.field);
  // A negative element means a field holding a single node, otherwise it is the position in a
  // list; the casts below depend on this.
  if (slot.element < 0) {
    static_cast<FD<Ptr<Node>, Single>*>(field)->set(node);
    return;
  }
  auto& list = *static_cast<FD<Ptr<Node>, Multiple>*>(field);
  list.value[unsigned(slot.element)] = node;
}

// Takes the node out of the field that holds its first row; nothing for a node without a row.
void removeFromItsRow(Node* node) {
  // A node without a row and the root are both left alone.
  const int row = findSceneTreeItemIndex(node);
  if (row <= 0) return;
  const int parentRow = sceneTreeParentRow(row);
  Node* parent = sceneTreeRows[unsigned(parentRow)].node.get();
  const ChildFieldSlot slot = findChildFieldSlot(parentRow, row);
  Field* field = walkedField(parent, slot.field);
  if (slot.element < 0)
    static_cast<FD<Ptr<Node>, Single>*>(field)->value.release();
  else
    static_cast<FD<Ptr<Node>, Multiple>*>(field)->value.erase(slot.element);
  // Done at once, so the next lookup, for another node or for the sensor, meets rows that match
  // the tree.
  rebuildSceneTreeList();
}

void selectNode(Node* node) {
  const int row = findSceneTreeItemIndex(node);
  if (row >= 0) currentScene->selLine.set(row);
}

// The interpolator's keys as curves: per key interval its two values and their midpoint.
Ptr<NurbsTrack> nurbsTrackOf(const PositionInterpolator& interpolator) {
  Ptr<NurbsTrack> track = new NurbsTrack();
  track->name = interpolator.name;
  track->key.value = interpolator.key.value;
  const M_<Vec3<float>>& values = interpolator.keyValue.value;
  M_<Vec3<float>> points;
  // Neighbouring curves share their end point, so n values give 2n - 1 points and n - 1
  // dimensions: x values 0, 10, 20 become 0, 5, 10, 15, 20 with two curves of three points. A
  // single value gives one point and no curve.
  for (int i = 0; i + 1 < values.count; ++i) {
    const Vec3<float> a = values[unsigned(i)], b = values[unsigned(i + 1)];
    points.append(a);
    points.append(Vec3<float>{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f});
    track->dim.value.append(3);
  }
  if (values.count) points.append(values[unsigned(values.count - 1)]);
  track->keyValue.value = points;
  track->update();
  return track;
}

// Every field word of the scene's functions naming the interpolator's value_changed or set_fraction
// names the track's pos or frame instead.
void retargetInterpolatorWords(Node* interpolator, NurbsTrack& track) {
  auto retarget = [&](Function& function) {
    for (auto& word : function.words) {
      // The kind decides whether the cast to W_Field below is valid.
      if (word->kind() != int(WordKind::Field)) continue;
      auto& field = static_cast<W_Field&>(*word);
      // Compares the node itself, not its name, so a namesake is untouched; words for other fields
      // keep the interpolator.
      if (field.node.get() != interpolator) continue;
      if (field.fieldName == "value_changed") {
        field.node = &track;
        field.fieldName = "pos";
      } else if (field.fieldName == "set_fraction") {
        field.node = &track;
        field.fieldName = "frame";
      }
    }
  };
  for (int i = scriptFunctions.count - 1; i >= 0; --i)
    if (scriptFunctions[unsigned(i)] && scriptFunctions[unsigned(i)]->compiled)
      retarget(*scriptFunctions[unsigned(i)]);
  for (int i = scriptMemberFunctions.count - 1; i >= 0; --i)
    if (scriptMemberFunctions[unsigned(i)] && scriptMemberFunctions[unsigned(i)]->compiled)
      retarget(*scriptMemberFunctions[unsigned(i)]);
}

}  // namespace

void convertSelectedTimeSensorToAnim() {
  auto* sensor = dynamic_cast<TimeSensor*>(selectedNodeIfAny());
  if (!sensor || !currentScene) return;
  // Holds the sensor once its slot in the tree is given to the Anim.
  Ptr<Node> keep = sensor;
  Ptr<Anim> anim = convertTimeSensorToAnim(*sensor);
  // The Anim's children may still hang in their old places. They are taken out before the sensor's
  // row is looked up, as each removal can shift it.
  for (int i = anim->children.value.count - 1; i >= 0; --i)
    removeFromItsRow(anim->children.value[unsigned(i)].get());
  const int row = findSceneTreeItemIndex(sensor);
  if (row <= 0) return;
  replaceRowNode(row, anim.get());
  refreshAfterSceneEdit(false);  // the rows, the routes left dangling and the scripts compiled again
  // Needs the rows from the refresh above, where the Anim first appears; the second refresh then
  // follows the new selection.
  selectNode(anim.get());
  refreshAfterSceneEdit(false);
  markModified();
}

void convertSelectedInterpolatorToNurbsTrack() {
  auto* interpolator = dynamic_cast<PositionInterpolator*>(selectedNodeIfAny());
  if (!interpolator || !currentScene) return;
  const int row = findSceneTreeItemIndex(interpolator);
  if (row <= 0) return;
  // Keeps the interpolator alive after the exchange, because the script words are still compared
  // with its address.
  Ptr<Node> keep = interpolator;
  Ptr<NurbsTrack> track = nurbsTrackOf(*interpolator);
  replaceRowNode(row, track.get());
  // Comes before the refresh, which compiles the scripts again, so they already name the track by
  // then.
  retargetInterpolatorWords(interpolator, *track);
  refreshAfterSceneEdit(false);
  markModified();
}
