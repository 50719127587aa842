/*
 * Implements the index and length arrows over a node's grouped list fields, and the point cursor
 * that takes the index's place while control points are animated. Both buttons work on the node's
 * element index of the group: IndexButton steps it, while LengthButton changes the lists and by
 * default leaves the index on the new last element. When the shown node is a lathe linked to a
 * Stem, both buttons also carry their change over to that Stem.
 */
#include "ui/element_selectors.h"

#include <algorithm>

#include "core/control_point.h"
#include "core/global_lists.h"
#include "core/node.h"
#include "core/node_type_declaration.h"
#include "core/node_type_ids.h"
#include "core/paint_modes.h"
#include "core/program_state.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "nodes/alathe.h"
#include "nodes/bezier_point_editing.h"
#include "nodes/list_element_operations.h"
#include "nodes/visual_aid.h"
#include "nurbs/nurbs_patch.h"
#include "ui/canvas.h"
#include "ui/control_panel.h"
#include "ui/panel_refresh.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_panel.h"
#include "ui/text_cell_commands.h"

bool inPointCursorMode(Node& node) {
  Art* part = asPart(&node);
  if (!part || !part->model || !part->model->animCPActive) return false;
  return ownershipPaletteMode || activeAnim() != nullptr;
}

const ControlPoint* controlPointUnderCursor() {
  if (selectedControlPoints.count == 0) return nullptr;
  // The selection may have changed since the cursor was last set, so an index outside it restarts
  // at 0 before it is used.
  if (g_pointCursor < 0 || g_pointCursor >= selectedControlPoints.count) g_pointCursor = 0;
  const ControlPoint& entry = selectedControlPoints.data[g_pointCursor];
  auto* patch = dynamic_cast<NurbsPatch*>(entry.node);
  if (!patch || entry.index < 0 || entry.index >= patch->point.value.count) return nullptr;
  return &entry;
}

const ControlPoint* selectControlPointUnderCursor() {
  const ControlPoint* entry = controlPointUnderCursor();
  if (!entry) return nullptr;
  int selectedPoint = 0;
  int index = entry->index;
  entry->node->setFieldInt(selectedPoint, index);
  return entry;
}

namespace {

int groupIndex(Node& node, int group) {
  return node.fieldInt(group);
}

void setGroupIndex(Node& node, int group, int index) {
  node.setFieldInt(group, index);
}

// Sets a list field to its own value through its set handler.
template <class T>
bool resetThroughHandler(Field& field) {
  auto* typed = dynamic_cast<FD<T, Multiple>*>(&field);
  if (!typed) return false;
  // The copy keeps the argument apart from the list that set replaces.
  M_<T> copy = typed->value;
  typed->set(copy);
  return true;
}

void reassign(Field& field) {
  // The chain stops at the first type that matches, so one handler runs; a field of a type not
  // listed here stays as it is.
  resetThroughHandler<bool>(field) || resetThroughHandler<Color3f>(field) ||
      resetThroughHandler<float>(field) || resetThroughHandler<int>(field) ||
      resetThroughHandler<Rotation>(field) || resetThroughHandler<String>(field) ||
      resetThroughHandler<double>(field) || resetThroughHandler<Vec2<float>>(field) ||
      resetThroughHandler<Vec3<float>>(field) || resetThroughHandler<Ptr<Node>>(field);
}

// Evenly spaced keys from 0 to 1 over the field's elements.
void spaceKeysEvenly(Field& field) {
  auto* keys = dynamic_cast<FD<float, Multiple>*>(&field);
  const int n = field.length();
  // With one element the divisor n - 1 would be 0. Five keys become 0, 0.25, 0.5, 0.75 and 1.
  if (!keys || n <= 1) return;
  M_<float> spaced = keys->value;
  for (int i = 0; i < n; ++i) spaced.data[i] = float(i) / float(n - 1);
  keys->set(spaced);
}

void growField(Field& field, const Properties& p, int newLength, int part) {
  const int n = field.length();
  if (n == 0 && newLength > 0 && p.initElVal.length())
    field.parseAppend(p.initElVal);
  else if (n > 0 && part == 1 && (p.flags & SAME_AS_LAST))
    field.duplicateLast();
  else if (part == 1 && p.incElVal.length())
    field.parseAppend(p.incElVal);
  else {
    // A non-empty field that shrinks ends here, since the branches above need part 1 or an empty
    // field. With newLength 4 and startAtIndex 1 the field gets 3 elements; max keeps the length
    // from going negative.
    field.setLength(std::max(newLength - p.startAtIndex, 0));
    reassign(field);
  }
}

// The Stem below the surface generator above the selected row, when the shown node is a lathe and
// that Stem follows the lathe's segments (its sync flag).
Stem* linkedStem(Node& node) {
  if (!dynamic_cast<ALathe*>(&node)) return nullptr;
  Stem* stem = findStemOfSelectedSurfaceGenerator();
  return stem && stem->sync.value ? stem : nullptr;
}

void selectStemElement(Stem& stem, int index) {
  // Callers pass the lathe's index less 1, so the lathe's index 0 arrives as -1 and is raised to
  // 0.
  int first = 0, i = std::max(index, 0);
  stem.setFieldInt(first, i);
}

// The number of fixed points before point b: the segment that starts at a fixed point b, or one
// more than the segment a free point b lies in.
int fixedPointsBefore(const M_<bool>& fix, int b) {
  // With fix = {1, 0, 1, 1}, b = 2 gives 1 and b = 3 gives 2.
  int n = 0;
  for (int i = 0; i < b && i < fix.count; ++i) n += fix.data[i] ? 1 : 0;
  return n;
}

Field* fixFieldOf(Node& node) {
  for (int f = 0; f < node.fieldCount(); ++f)
    if (node.propertiesAt(f).name == "fix") return node.field(f);
  return nullptr;
}

// Before a lathe's selected point is removed: a linked Stem loses the band count of the segment
// boundary that goes with it (the point itself, or the point before it when it is the last).
void dropBandsOfRemovedPoint(Node& node, int firstField) {
  auto* curve = dynamic_cast<BezierPointEditing*>(&node);
  Stem* stem = linkedStem(node);
  auto* fix = dynamic_cast<FD<bool, Multiple>*>(fixFieldOf(node));
  if (!curve || !stem || !fix || fix->value.count == 0) return;
  const int group = node.propertiesAt(firstField).group;
  int b = std::clamp(groupIndex(node, group), 0, fix->value.count - 1);
  // With fix = {1, 0, 1, 1} and index 3, b steps back to 2, one fixed point lies before it, and
  // bands element 1 is erased.
  if (b == fix->value.count - 1 && b > 0) --b;
  // The first point has no segment before it and a free point is no segment boundary, so neither
  // costs the Stem a band count.
  if (b == 0 || !fix->value.data[b]) return;
  const int segment = fixedPointsBefore(fix->value, b);
  if (segment < stem->bands.value.count) stem->bands.value.erase(segment);
}

// After a length change of a linked lathe, the Stem takes the lathe's segments again.
void resyncLinkedStem(Node& node, int group) {
  auto* lathe = dynamic_cast<ALathe*>(&node);
  Stem* stem = linkedStem(node);
  if (!lathe || !stem) return;
  selectStemElement(*stem, groupIndex(node, group) - 1);
  M_<float> boundaries;
  // This call comes before the resize because the band list takes its length from yDistance as the
  // call leaves it. The heights are rebuilt last, when both lists have the same length.
  lathe->bandDistances(stem->bands.value, boundaries, stem->yDistance.value);
  stem->bands.value.resize(stem->yDistance.value.count);
  stem->rebuildHeights();
}

}  // namespace

// The check box's act calls this before it flips element b, so fix is still the list as it was
// before the toggle.
void updateLinkedStemForFixToggle(Node& node, const M_<bool>& fix, int b) {
  if (Stem* stem = linkedStem(node)) followFixToggle(stem->bands.value, fix, b);
}

// ---------------------------------------------------------------------------------------------
// The row

ElementSelector::ElementSelector(ControlPanel& panel, Node& shown, int firstField, int atX, int rowY,
                                 int valueX) {
  node = &shown;
  fieldIndex = firstField;
  field = shown.field(firstField);
  properties = &shown.propertiesAt(firstField);
  owner = &panel;
  x = atX;
  y = rowY;
  width = iconWidth = 18;
  height = iconHeight = 24;
  boxX = valueX;
  boxY = rowY;
  boxWidth = panel.width - valueX;
  boxHeight = 16;
}

void ElementSelector::drawLabel() {
  canvasDrawTextRightAligned(ownerCanvas(), label(), x - 12, boxY + 16);
}

int ElementSelector::fieldsInGroup() const {
  // Counting stops at the first field with another group number, so the fields of a group must be
  // declared next to each other. changeGroupLength walks the group by the same rule.
  const M_<Properties>& list = node->properties();
  int count = 1;
  while (fieldIndex + count < node->fieldCount() && list.data[fieldIndex + count].group == properties->group)
    ++count;
  return count;
}

int ElementSelector::firstLength() const {
  return field->length();
}

IndexButton::IndexButton(ControlPanel& panel, Node& shown, int firstField, int rowY)
    : ElementSelector(panel, shown, firstField, 100, rowY, 122) {
  toolTip = "select element";
}

int ElementSelector::shownLength() const {
  return inPointCursorMode(*node) ? selectedControlPoints.count : firstLength();
}

String IndexButton::valueText() const {
  String out;
  if (shownLength() == 0) return out;
  if (!inPointCursorMode(*node)) {
    out.appendInt(groupIndex(*node, properties->group));
    return out;
  }
  if (g_pointCursor >= selectedControlPoints.count || g_pointCursor < 0) g_pointCursor = 0;
  out.appendInt(g_pointCursor);
  return out;
}

void IndexButton::draw() {
  if (shownLength() > 0) ElementSelector::draw();
}

void IndexButton::act() {
  if (!countAct()) return;
  if (inPointCursorMode(*node)) {
    stepPointCursor();
    return;
  }
  const int group = properties->group;
  const int n = firstLength();
  int i = groupIndex(*node, group);
  // An index past the end is pulled back first, so the step starts from an existing element. With
  // n = 4 and startAtIndex 0, an index of 6 becomes 3 and a down step then gives 2.
  if (n != 0 && i >= n + properties->startAtIndex) {
    i = n + properties->startAtIndex - 1;
    setGroupIndex(*node, group, i);
  }
  i += part - partBase == 1 ? 1 : -1;
  // The upper limit is applied before the lower one: on an empty list it turns an index of 1 into
  // -1, which the next line raises to 0.
  if (i > 0 && i >= n) i = n - 1;
  if (i <= 0) i = 0;
  setGroupIndex(*node, group, i);
  if (Stem* stem = linkedStem(*node)) selectStemElement(*stem, i - 1);
  if (Node* selected = selectedNodeIfAny())
    if (auto* marker = dynamic_cast<MarkPart*>(selected)) {
      marker->markCurrentPart();
      if (sceneTreeWindow) sceneTreeWindow->paint();
      if (ownershipPaletteMode && selected->typeId() == int(NodeTypeId::TransferOwnership))
        paintControlPanels();
    }
  refreshSelectedVisualAid();
  if (owner) owner->paint();
}

void IndexButton::stepPointCursor() {
  const int count = selectedControlPoints.count;
  // An empty selection must skip the step, because clamp would get the bounds 0 and -1, and its
  // lower bound may not exceed its upper one.
  if (count != 0) g_pointCursor = std::clamp(g_pointCursor + (part - partBase == 1 ? 1 : -1), 0, count - 1);
  refreshSelectedVisualAid();
  if (owner) owner->paint();
}

LengthButton::LengthButton(ControlPanel& panel, Node& shown, int firstField, int rowY)
    : ElementSelector(panel, shown, firstField, 250, rowY, 272) {
  toolTip = "number of elements";
}

String LengthButton::valueText() const {
  String out;
  out.appendInt(shownLength());
  return out;
}

void LengthButton::act() {
  if (!countAct()) return;
  // In point-cursor mode the number shown is that of the selected control points, so the arrows
  // must not touch the field's lists.
  if (properties->flags & DISABLE_LEN || inPointCursorMode(*node)) return;
  // A Stem with bands but no staves refuses the change. One with staves goes on and loses its sync
  // flag below, which unlinks it from the lathe.
  if (Stem* stem = asStem(node); stem && stem->staves.value.count == 0 && stem->bands.value.count != 0)
    return;
  // A Stem without bands is linked before the change; linkedStem answers null while sync is false,
  // and the resync below would then pass it by.
  if (dynamic_cast<ALathe*>(node))
    if (Stem* stem = findStemOfSelectedSurfaceGenerator(); stem && stem->bands.value.count == 0)
      stem->sync.value = true;
  // This has to run before the length changes, while the fix list and the group index still
  // describe the point to be removed.
  if (part - partBase == 0) dropBandsOfRemovedPoint(*node, fieldIndex);
  changeGroupLength(*node, fieldIndex, part - partBase);
  resyncLinkedStem(*node, properties->group);
  if (Stem* stem = asStem(node); stem && stem->staves.value.count > 0) stem->sync.value = false;
  node->update();
  refreshAfterFieldChange(false);
  if (dynamic_cast<MarkPart*>(node) && sceneTreeWindow) sceneTreeWindow->paint();
  if (owner) owner->paint();
}

void changeGroupLength(Node& node, int firstField, int part) {
  const Properties& first = node.propertiesAt(firstField);
  if (first.flags & DISABLE_LEN) return;
  if (auto* operations = dynamic_cast<ListElementOperations*>(&node))
    if (operations->changeGroupLength(firstField, part)) return;
  const int length = node.field(firstField)->length();
  // With initElLen 4 and incElLen 3 the length goes 0, 4, 7 upward and 7, 4, 0 downward. Stepping
  // down from exactly 4 uses the initial step, so the group empties instead of stopping at 1.
  const bool initialStep = length == 0 || (part == 0 && length == first.initElLen);
  const int step = initialStep ? first.initElLen : first.incElLen;
  const int newLength = std::max(part == 1 ? length + step : length - step, 0);
  // Growing from 4 to 5 elements selects index 4; emptying the group leaves the index at 0.
  setGroupIndex(node, first.group, std::max(newLength - 1, 0));
  for (int f = firstField; f < node.fieldCount() && node.propertiesAt(f).group == first.group; ++f) {
    Field& field = *node.field(f);
    const Properties& p = node.propertiesAt(f);
    growField(field, p, newLength, part);
    if (p.name == "key" && field.typeCode() == MFFloat) spaceKeysEvenly(field);
  }
}

void clampGroupIndex(Node& node, int field, const Properties& p) {
  const int n = node.field(field)->length();
  if (n == 0) return;
  // Valid indices run from startAtIndex to n + startAtIndex - 1: with n = 3 and startAtIndex 1, an
  // index of 5 becomes 3.
  if (groupIndex(node, p.group) >= n + p.startAtIndex) setGroupIndex(node, p.group, n + p.startAtIndex - 1);
}

void addElementSelectorRow(ControlPanel& panel, Node& node, int firstField, int rowY) {
  panel.fieldButtons.append(new IndexButton(panel, node, firstField, rowY));
  panel.fieldButtons.append(new LengthButton(panel, node, firstField, rowY));
}

bool isElementSelector(const FieldButton& button) {
  return dynamic_cast<const ElementSelector*>(&button) != nullptr;
}
