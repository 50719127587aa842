/*
 * Fills and paints a grid of node-type icons and turns drags of an icon or of a tree row into
 * edits of the scene tree. A press starts one of two drags: the bar itself, or its item, which
 * carries a node type over the rows. Each move of the item runs evaluateDrop as a test that
 * records dropRow and dropKind for the painting. The release runs it again with commit set, so a
 * drop passes the same tests as the indicator. Each paint lays the types out anew, and the hit
 * tests read the latest layout.
 */
#include "ui/node_bar.h"

#include <algorithm>

#include "core/global_lists.h"
#include "core/held_keys.h"
#include "core/node.h"
#include "core/node_type_declaration.h"
#include "core/node_type_ids.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "nodes/function.h"
#include "nodes/settings.h"
#include "platform/keys.h"
#include "sceneio/scene_tree_script_edit.h"
#include "script/words.h"
#include "ui/input_state.h"
#include "ui/scene_tree_edits.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_panel.h"
#include "ui/scene_tree_refresh.h"
#include "ui/window_stack.h"

namespace {

using T = NodeTypeId;

// clang-format off
const T kShortList[] = {
    T::Quiltex, T::TextureEffect, T::ColorEffect, T::Stem, T::Part, T::ImmediatePart, T::NurbsPatch,
    T::FuseSurface, T::Subdivision, T::SurfaceTransform, T::Transform, T::Fog2, T::Place, T::CopyPart,
    T::SineTug, T::Movie, T::GroupBuild, T::GestureGroup, T::NoOutputGroup, T::Video, T::JoinVertex,
    T::TransferBCyl, T::TransferOwnership, T::ColorSweep, T::TextureMapper, T::TouchSensor, T::Anim,
    T::Viewpoint, T::CodeLine, T::Function, T::MemberFunction, T::ExitBuild,
};

// Follows the short list, whose Video the extended bar shows as PlaceTexture.
const T kExtension[] = {
    T::RadialTug, T::CCLathe, T::SurfaceGenerator, T::Shape, T::Appearance, T::MovieTexture,
    T::PixelTexture, T::ImageTexture, T::Material, T::IndexedFaceSet, T::IndexedTriangleSet, T::Coordinate,
    T::Normal, T::Color, T::TextureCoordinate, T::Sphere, T::Cone, T::Cylinder, T::Polyline2D, T::Box,
    T::Text, T::FontStyle, T::IndexedLineSet, T::ElevationGrid, T::Extrusion, T::WorldInfo,
    T::NavigationInfo, T::Group, T::Transform, T::Anchor, T::Billboard, T::Switch, T::BspTree, T::Inline,
    T::Collision, T::Background, T::DirectionalLight, T::SpotLight, T::PointLight, T::TextureTransform,
    T::CylinderSensor, T::PlaneSensor, T::ProximitySensor, T::SphereSensor, T::VisibilitySensor,
    T::OrientationInterpolator, T::PositionInterpolator, T::ScalarInterpolator, T::ColorInterpolator,
    T::CoordinateInterpolator, T::NormalInterpolator, T::Fog, T::Sound, T::AudioClip, T::Composition,
    T::Track, T::Phrase, T::Oscillator, T::Harmonic, T::Sample, T::AnimByAnkle, T::AnimByWrist,
    T::FloatAccelerator, T::PosAccelerator, T::RotAccelerator, T::CCPath, T::Script,
};
// clang-format on

constexpr int kColumns = 4;
// Tree rows and bar cells share this size, so the one constant serves the hit tests of both.
constexpr int kCell = 16;
constexpr int kCapHeight = 12;  // the icons start below the top cap
constexpr int kBarBackground = 0xF4F4F4;
constexpr int kTitle = kSceneTreeTitleHeight;
// The scroll bar's column at the tree's right edge and a gap.
constexpr int kClearOfScrollBar = 24;
// The scroll band at the tree's lower edge; at the upper edge the title's height serves as the
// band.
constexpr int kBottomScrollBand = 12;
constexpr double kScrollStep = 0.1;
// Of a row's pixel offsets 0 to 15, 0 to 7 count as the upper half.
constexpr int kUpperHalf = 7;
// Bits of a field's flags: this one limits drops to the upper half of the row, the next one
// changes only the indicator.
constexpr int kUpperHalfOnly = 0x1000;
constexpr int kOtherIndicator = 0x2000;

bool isNodeField(const Field& field) {
  return field.typeCode() == MFNode || field.typeCode() == SFNode;
}

// Ids outside the table, negative ones included, share the declaration of ProtoInstance, which
// keeps the index in range.
const NodeTypeDeclaration* declarationOf(int type) {
  if (type < 0 || type >= nodeTypeDeclarationCount) type = int(T::ProtoInstance);
  return g_nodeTypeDeclarations[type];
}

void blendTypeIcon(Canvas canvas, int type, int x, int y) {
  if (const NodeTypeDeclaration* d = declarationOf(type))
    canvasBlendIcon(canvas, x, y, d->iconX, d->iconY, 16, 16);
}

// An empty list allows nothing, so a field that names no types refuses every drop.
bool allows(const Properties& properties, int type) {
  const M_<int>& allowed = properties.promptNode;
  for (int i = allowed.count - 1; i >= 0; --i)
    if (allowed.data[i] == type) return true;
  return false;
}

// The compiled line of a script function that a row shows; none for a CodeLine made from the node bar
// or read from a file (it holds no words and opens no block) or one no function encloses.
struct CompiledRowLine {
  CodeLine* line = nullptr;
  const Function* function = nullptr;
};
CompiledRowLine compiledRowLine(Node& row) {
  auto* line = dynamic_cast<CodeLine*>(&row);
  if (!line) return {};
  // Any code line sets line, even when no function encloses it, so callers test line and function
  // separately.
  return {line, findEnclosingFunction(*line)};
}

// A compiled function (its lines are listed under its row) takes a new line at the end of its body.
Function* compiledFunction(Node& row) {
  auto* function = dynamic_cast<Function*>(&row);
  return function && function->compiled ? function : nullptr;
}

// A code line takes dropped nodes only into the block it opens (a line beginning with if, else, for,
// while or do).
bool takesDropsIntoItsFields(Node& row) {
  if (row.typeId() != int(T::CodeLine)) return true;
  const CompiledRowLine compiled = compiledRowLine(row);
  // The function is tested first because the call dereferences it; a line outside any function
  // takes no drops.
  return compiled.function && codeLineOpensBlock(*compiled.function, *compiled.line);
}

// The mode of a row drag over another row: Alt USEs, Ctrl copies, no key moves.
int rowDragModeFromKeys() {
  // Alt is tested first, so Alt and Ctrl together USE the node.
  if (heldKeys().isDown(vkAlt)) return DragNode::use;
  if (heldKeys().isDown(vkControl)) return DragNode::copy;
  return DragNode::move;
}

}  // namespace

void layoutNodeBarTypes(DragNode& bar) {
  // Zero columns would make the remainder below divide by zero.
  if (bar.columns.count == 0) throw &bar.columns;
  for (M_<int>& column : bar.columns) column.resize(0);
  const bool extended = settingsNode && settingsNode->extendNodeBar.value;
  int next = 0;
  // Types go out row by row: with four columns the sixth type (next is 5) lands in column 1, row
  // 1.
  auto deal = [&](T type) { bar.columns[unsigned(next++ % bar.columns.count)].append(int(type)); };
  for (T type : kShortList) deal(extended && type == T::Video ? T::PlaceTexture : type);
  if (extended)
    for (T type : kExtension) deal(type);
  bar.width = kCell * bar.columns.count;
  // Dealing starts at column 0, so no column is longer than it. The 32 types of the short list
  // give 8 rows, a bar 64 wide and 128 high before paintBar adds the caps.
  bar.height = kCell * bar.columns[0].count;
}

// ---------------------------------------------------------------------------------------------

void AutoScroll::tick() {
  // lastStep advances by the fixed interval, not to the current time, so a late frame doesn't slow
  // the scrolling: a step due at 2.0 that runs at 2.04 leaves the next one due at 2.1. One tick
  // scrolls at most once.
  if (g_frameTime <= lastStep + kScrollStep) return;
  lastStep += kScrollStep;
  tree->mouseWheel(direction);
}

DragNode::DragNode(SceneTree* tree) : tree(tree), scrollUp(tree, -1), scrollDown(tree, 1) {
  // With the tree as owner, the mouse routing subtracts the tree's origin and trackHover gets
  // tree-local points.
  owner = tree;
  columns.resize(kColumns);
}

// The scrollers and the item are members and go with the bar, so no live callback or current drag
// may still point at any of them.
DragNode::~DragNode() {
  removeLiveCallBack(this);
  removeLiveCallBack(&scrollUp);
  removeLiveCallBack(&scrollDown);
  if (g_currentDrag == this || g_currentDrag == &item) g_currentDrag = nullptr;
}

void DragNode::mouseAt(int localX, int localY) {
  hoveredType = -1;
  const int cellY = localY - kCapHeight;
  // A point in the top cap must be excluded here: -5 / 16 truncates to 0 and would hit the first
  // row.
  if (cellY >= 0)
    for (int c = columns.count - 1; c >= 0; --c) {
      // Going from the last column down, the first left edge not beyond the point is its column: x
      // 37 skips column 3 (48) and stops at column 2 (32).
      if (localX < kCell * c) continue;
      const int row = cellY / kCell;
      if (row < columns[unsigned(c)].count) {
        hoveredType = columns[unsigned(c)][unsigned(row)];
        dragMode = newNode;
      }
      break;
    }
  // An id beyond the name table gets the bar's general tip, as does a point on no cell.
  toolTip = hoveredType < 0 || hoveredType >= nodeTypeNames.count
                ? "drag new node bar"
                : nodeTypeNames[unsigned(hoveredType)].text();
}

bool DragNode::trackHover(int localX, int localY) {
  if (!contains(localX, localY)) {
    endHover();
    return false;
  }
  const int before = hoveredType;
  // The bar's x and y are tree-local, so this makes the point bar-local.
  mouseAt(localX - x, localY - y);
  // Moving to another cell hides the tip and restarts the hover time, so the old cell's tip
  // doesn't stay up over the new one.
  if (before != hoveredType && g_toolTipShown) {
    g_toolTipShown = false;
    g_hoverStart = g_frameTime;
    removeToolTips();
  }
  tree->paint();
  return true;
}

void DragNode::press() {
  removeButtonsFromLiveCallBacks();
  removeDownButtonsFromLiveCallBacks();
  // This drags the bar itself; the item's drag below carries the hovered type.
  if (hoveredType < 0) return startDrag();
  dragMode = newNode;
  item.startDrag();
}

void DragNode::startRowDrag() {
  Node* selected = selectedNodeIfAny();
  // The scene's own row is the root and cannot be dragged.
  if (!selected || selected->typeId() == int(T::Scene)) return;
  // The dragged row's type takes the place of a hovered cell's, so the drop tests treat both kinds
  // of drag alike.
  hoveredType = selected->typeId();
  dragMode = move;
  item.startDrag();
}

void DragNode::moveTo(int mouseX, int mouseY) {
  // A negative nodeBarX means the bar still sits at its default place. The painted position is
  // taken over first, so that the drag starts where the bar is seen.
  if (tree->nodeBarX < 0) {
    tree->nodeBarX = x;
    tree->nodeBarY = y;
  }
  tree->nodeBarX += mouseX - anchorX;
  tree->nodeBarY += mouseY - anchorY;
  // The anchor follows the pointer even while the bar is held at an edge, so the bar moves back as
  // soon as the pointer turns round.
  anchorX = mouseX;
  anchorY = mouseY;
  // The lower limit is applied last and wins: in a tree narrower than the bar, x becomes 0 and not
  // negative.
  tree->nodeBarX = std::max(0, std::min(tree->nodeBarX, tree->width - width));
  tree->nodeBarY = std::max(kTitle, std::min(tree->nodeBarY, tree->height - height));
  tree->paint();
}

void DragNode::release(int mouseX, int mouseY) {
  Drag::release(mouseX, mouseY);
  if (!contains(mouseX - tree->x, mouseY - tree->y)) return;
  g_toolTipShown = true;
  // press took the buttons off the live list; a bar released under the pointer goes back on it.
  addLiveCallBack(this);
}

void DragNode::Item::moveTo(int mouseX, int mouseY) {
  bar->evaluateDrop(false, mouseX - bar->tree->x, mouseY - bar->tree->y);
  bar->tree->paint();
}

void DragNode::Item::release(int mouseX, int mouseY) {
  // This reference keeps the tree alive through the drop, since it is painted at the end.
  Ptr<SceneTree> keep = bar->tree;
  const int localX = mouseX - keep->x, localY = mouseY - keep->y;
  Drag::release(mouseX, mouseY);
  bar->stopScrolling();
  if (!bar->contains(localX, localY)) bar->evaluateDrop(true, localX, localY);
  // The type and mode are cleared only after the drop, which reads both.
  bar->hoveredType = -1;
  bar->dragMode = none;
  bar->dropKind = noDrop;
  bar->startHover(localX, localY);
  keep->paint();
}

// ---------------------------------------------------------------------------------------------
// Drop targets

void DragNode::startScrolling(AutoScroll& scroll) {
  // A scroller that is already live keeps its lastStep; otherwise every mouse move inside the band
  // would put off the next step.
  for (int i = liveCallBacks.count - 1; i >= 0; --i)
    if (liveCallBacks.data[i] == &scroll) return;
  addLiveCallBack(&scroll);
  // Starting from the current time makes the first scroll wait a full interval.
  scroll.lastStep = g_frameTime;
  tree->textCell.endEdit();
}

void DragNode::stopScrolling() {
  removeLiveCallBack(&scrollUp);
  removeLiveCallBack(&scrollDown);
}

bool DragNode::evaluateDrop(bool commit, int localX, int localY) {
  // Cleared first, so that each early return below leaves no indicator on show.
  dropKind = noDrop;
  if (!currentScene) return false;
  if (localY > tree->height - kBottomScrollBand) {
    startScrolling(scrollDown);
    return false;
  }
  if (localY < kTitle) {
    startScrolling(scrollUp);
    return false;
  }
  stopScrolling();
  // Counts rows in view, folded ones left out: 37 pixels below the title with a scroll of 5 gives
  // 37 / 16 + 5 = 7, and yIn is 5. fullRowOfVisibleRow then gives the index into sceneTreeRows.
  const int visible = (localY - kTitle) / kCell + currentScene->scroll.value;
  if (visible < 0 || visible >= visibleSceneTreeRows.count) return false;
  const int yIn = (localY - kTitle) % kCell;
  const int row = fullRowOfVisibleRow(visible);
  Node* target = sceneTreeRows[unsigned(row)].node.get();
  // The keys count only over a row other than the selected one; over the dragged row itself the
  // last mode stays.
  if (dragMode != newNode && target != selectedNodeIfAny()) {
    dragMode = rowDragModeFromKeys();
    if (Node* selected = selectedNodeIfAny()) hoveredType = selected->typeId();
  }
  const int indent = kCell * sceneTreeRows[unsigned(row)].depth;
  // The zones follow the row's depth. At depth 2 the indent is 32: x 27 to 42 replaces the row, 43
  // to 58 places a sibling, and 59 onward drops into the node.
  if (localX >= indent + 27) {
    if (visibleSceneTreeRows[unsigned(visible)].repeat || !takesDropsIntoItsFields(*target)) return false;
    if (CodeLine* line = compiledRowLine(*target).line) return tryDropIntoBlock(commit, row, *line);
    if (Function* function = compiledFunction(*target)) return tryDropIntoBlock(commit, row, *function);
    // Fields are tried in order and the first that accepts takes the node, so a node is dropped
    // into one field at most.
    for (int i = 0; i < target->fieldCount(); ++i)
      if (isNodeField(*target->field(i)) && tryDropIntoField(commit, row, i, yIn)) return true;
    return false;
  }
  // Row 0 has no parent, so there is no slot in which to replace it or add a sibling.
  if (row == 0 || compiledRowLine(*target).line) return false;  // a compiled line has no slot of its own
  if (localX < indent + 11) return localX >= indent - 5 && tryPlacementDrop(commit, row, replace);
  const Field* slot =
      walkedField(sceneTreeParentNode(row), findChildFieldSlot(sceneTreeParentRow(row), row).field);
  // Siblings need a list field; a single-node field allows only the replacement handled above.
  if (!slot || slot->typeCode() != MFNode) return false;
  return tryPlacementDrop(commit, row, yIn <= kUpperHalf ? above : below);
}

bool DragNode::tryDropIntoField(bool commit, int row, int fieldIndex, int yIn) {
  Node* target = sceneTreeRows[unsigned(row)].node.get();
  const Properties& properties = target->propertiesAt(fieldIndex);
  if (!allows(properties, hoveredType)) return false;
  int kind = intoField;
  if (properties.flags & kUpperHalfOnly) {
    if (yIn > kUpperHalf) return false;
    kind = intoFieldUpper;
  } else if (properties.flags & kOtherIndicator) {
    kind = intoFieldOther;
  }
  // BLOCK_NEW stops new nodes, copies and moves alike; only a USE is judged by BLOCK_USE.
  if (properties.flags & (dragMode == use ? BLOCK_USE : BLOCK_NEW)) return false;
  if (!commit) {
    dropRow = row;
    dropKind = kind;
    return true;
  }
  if (dragMode == newNode) {
    setFieldToNewNode(target, fieldIndex, hoveredType);
    return true;
  }
  // The copy is taken before selLine moves to the target row, since the calls below receive only a
  // field index and no row.
  copySelectedRows();
  currentScene->selLine.value = row;
  if (dragMode == copy)
    setFieldToCopy(fieldIndex);
  else if (dragMode == move)
    setFieldToMove(fieldIndex);
  else
    setFieldToUse(fieldIndex);
  return true;
}

bool DragNode::tryDropIntoBlock(bool commit, int row, Node& lines) {
  // Only an icon from the bar can become a line; dragged rows are refused, whatever their type.
  if (dragMode != newNode || !allows(lines.propertiesAt(0), hoveredType)) return false;
  if (!commit) {
    dropRow = row;
    dropKind = intoField;
    return true;
  }
  // Set before the append, while the subtree still ends where the new line goes.
  currentScene->selLine.value = sceneTreeSubtreeEnd(row);  // the new line's row, ready for its text
  // Callers pass either a CodeLine or a Function, which the static_cast below relies on.
  if (auto* line = dynamic_cast<CodeLine*>(&lines))
    appendEmptyLineToBlock(*line);
  else
    appendEmptyLineToBody(static_cast<Function&>(lines));
  refreshSceneTreeAndTitle();
  return true;
}

bool DragNode::tryPlacementDrop(bool commit, int row, int kind) {
  const int parentRow = sceneTreeParentRow(row);
  const Properties& slot = sceneTreeParentNode(row)->propertiesAt(findChildFieldSlot(parentRow, row).field);
  if (!allows(slot, hoveredType) || (slot.flags & (dragMode == use ? BLOCK_USE : BLOCK_NEW))) return false;
  if (!commit) {
    dropRow = row;
    dropKind = kind;
    return true;
  }
  // The cast needs Placement to number above, below and replace as DropKind does, 1 to 3.
  const auto placement = Placement(kind);
  if (dragMode == newNode) {
    placeNewNodeAtRow(row, hoveredType, placement);
    return true;
  }
  // Unlike a drop into a field, this leaves selLine alone, because the target row is passed on.
  copySelectedRows();
  if (dragMode == copy)
    placeCopiesAtRow(row, placement);
  else if (dragMode == move)
    moveNodesToRow(row, placement);
  else
    placeUseAtRow(row, placement);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Painting

void DragNode::paintBar(Canvas canvas) {
  // Must come first: it sets the width used for the default place and resets the height, to which
  // the caps are added at each paint.
  layoutNodeBarTypes(*this);
  const bool placed = tree->nodeBarX >= 0;
  // By default the bar stands at the right: a tree 300 wide and a bar 64 wide give x 300 - 24 - 64
  // = 212.
  x = placed ? tree->nodeBarX : std::max(0, tree->width - kClearOfScrollBar - width);
  y = placed ? tree->nodeBarY : std::max(tree->nodeBarY, kTitle);
  height += 2 * kCapHeight;
  canvasFillRect(canvas, x, y, x + width, y + height, kBarBackground);
  canvasBlendIcon(canvas, x, y, 352, 200, width, 9);
  canvasBlendIcon(canvas, x, y + height - 9, 416, 200, width, 9);
  for (int c = 0; c < columns.count; ++c)
    for (int r = 0; r < columns[unsigned(c)].count; ++r)
      blendTypeIcon(canvas, columns[unsigned(c)][unsigned(r)], x + kCell * c, y + kCapHeight + kCell * r);
}

void DragNode::paintDragFeedback(Canvas canvas) {
  if (g_currentDrag != &item || hoveredType < 0) return;
  blendTypeIcon(canvas, hoveredType, g_mousePosition.x - tree->x + 6, g_mousePosition.y - tree->y + 6);
  // Rows can change after the last test, so dropRow is checked against the list again.
  if (dragMode == none || dropKind == noDrop || dropRow < 0 || dropRow >= sceneTreeRows.count) return;
  int visible = 0;
  // A row inside a folded branch gets no indicator.
  if (!isSceneTreeRowVisible(dropRow, visible)) return;
  const int rowTop = kCell * (visible - (currentScene ? currentScene->scroll.value : 0));
  const int indent = kCell * sceneTreeRows[unsigned(dropRow)].depth;
  struct Indicator {
    int sheetX, sheetY, dx, dy;
  };
  static const Indicator kIndicators[] = {
      {160, 160, 11, 17}, {352, 96, 11, 33},  {352, 128, -5, 25},
      {352, 112, 27, 25}, {352, 144, 27, 25}, {192, 176, 27, 25},
  };
  // The table follows DropKind from above (1) to intoFieldOther (6), hence the - 1; a new kind
  // needs an entry at its place.
  const Indicator& at = kIndicators[dropKind - 1];
  canvasBlendIcon(canvas, indent + at.dx, rowTop + at.dy, at.sheetX, at.sheetY, 16, 16);
}
