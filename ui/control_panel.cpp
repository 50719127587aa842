/*
 * Shows one node's fields as rows of editors in a window and carries edits back into the node.
 * layoutNode makes the field buttons and settles the height; paint then derives the bands, routes,
 * title and values from those buttons, so a layout must come before a useful paint. All rows share
 * the panel's single text cell: a click on a value ends the previous edit and starts the new one,
 * applyText parses the typed text into the node, and endEdit releases the row without applying
 * anything. Functions that look for open panels walk g_windowStack, whose last entry is the
 * topmost window.
 */
#include "ui/control_panel.h"

#include <algorithm>
#include <cmath>

#include "core/debug_log.h"
#include "core/global_lists.h"
#include "core/layer_operations.h"
#include "core/node.h"
#include "core/node_type_declaration.h"
#include "core/node_type_ids.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "nodes/proto_declare.h"
#include "nodes/visual_aid.h"
#include "ui/control_panel_layouts.h"
#include "ui/element_selectors.h"
#include "ui/icon_sheet.h"
#include "ui/panel_editors.h"
#include "ui/panel_refresh.h"
#include "ui/scene_tree_list.h"
#include "ui/skin.h"
#include "ui/text_cell_commands.h"
#include "ui/tool_bar.h"
#include "ui/window_paint.h"
#include "ui/window_stack.h"

namespace {

constexpr int kFirstRow = 26;
constexpr int kRowStep = 25;
constexpr int kRouteRowStep = 16;
constexpr int kTitleHeight = 25;
constexpr int kProtoInstanceType = 85;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kDefNameColor = 0x005000;
constexpr uint32_t kTintFrom = 0xF8D5D1;
constexpr uint32_t kTintTo = 0xF6ECC0;
// A field with one or more of these flags gets no label from paintEditor.
constexpr int kLabelFlags = NO_LABEL | PUSH | PUSH_LEFT;

bool isType(const Node* node, NodeTypeId type) {
  return node && node->typeId() == int(type);
}

// An id outside the table, or an empty slot in it, falls back to the PROTO instance's declaration.
// That one can be null as well, so callers test the answer.
const NodeTypeDeclaration* declarationForIcon(int typeId) {
  if (typeId < 0 || typeId >= nodeTypeDeclarationCount) typeId = kProtoInstanceType;
  const NodeTypeDeclaration* declaration = g_nodeTypeDeclarations[typeId];
  return declaration ? declaration : g_nodeTypeDeclarations[kProtoInstanceType];
}

// The list of names is asked first, then the declaration table; an id known to neither gives an
// empty name.
String typeNameOf(const Node& node) {
  const int id = node.typeId();
  if (id >= 0 && id < nodeTypeNames.count) return nodeTypeNames.data[id];
  if (id >= 0 && id < nodeTypeDeclarationCount && g_nodeTypeDeclarations[id])
    return g_nodeTypeDeclarations[id]->typeName;
  return String();
}

void drawTypeIcon(Canvas canvas, int typeId, int centreX, int centreY) {
  const NodeTypeDeclaration* d = declarationForIcon(typeId);
  if (!d) return;
  canvasBlendIcon(canvas, centreX - d->iconWidth / 2, centreY - d->iconHeight / 2, d->iconX, d->iconY,
                  d->iconWidth, d->iconHeight);
}

// A node type with fewer field declarations than fields: the fields past them are not shown.
void reportMissingDeclarations(Node& node, int declared) {
  String line = "control panel: ";
  line += typeNameOf(node);
  line += " declares ";
  line.appendInt(declared);
  line += " of its ";
  line.appendInt(node.fieldCount());
  line += " fields; the others are not shown";
  appendDebugLog(line);
}

// The node type's declarations; none (reported) for a type the registry does not know.
M_<Properties>* declarationsOf(Node& node) {
  // The failed lookup arrives as a thrown pointer. Turned into null, it lets the panel still open,
  // with a title but no field rows.
  try {
    return &node.properties();
  } catch (M_<Ptr<ProtoInterface>>*) {
    String line = "control panel: no declarations for the node type ";
    line.appendInt(node.typeId());
    appendDebugLog(line);
    return nullptr;
  }
}

// layoutNode reserves one 16-pixel row for each route counted here.
int routeCount(Node& node) {
  int count = 0;
  for (int i = 0; i < node.fieldCount(); ++i) count += node.field(i)->routes()->count;
  return count;
}

// The first field index of the named field of the node's type, -1 when none.
int fieldNamed(Node& node, const char* name) {
  M_<Properties>& list = node.properties();
  for (int i = 0; i < list.count; ++i)
    if (list.data[i].name == name) return i;
  return -1;
}

// The PROTO interface of the declaration that encloses the selected scene-tree row, or none.
Node* enclosingProtoInterface() {
  if (!currentScene) return nullptr;
  int row = currentScene->selLine.value;
  if (row < 0 || row >= sceneTreeRows.count) return nullptr;
  // The climb starts at the selected row's parent, so a selected declaration does not count as
  // enclosing itself. Row 0 is still examined when reached as a parent, and then ends the loop.
  while (row > 0) {
    row = sceneTreeParentRow(row);
    if (auto* declaration = dynamic_cast<ProtoDeclare*>(sceneTreeRows.data[row].node.get()))
      return declaration->interface();
  }
  return nullptr;
}

// The interface field's name that routes into the field, or none.
String interfaceFieldRoutingInto(const Field* field) {
  Node* interface = enclosingProtoInterface();
  if (!interface) return String();
  for (int i = 0; i < interface->fieldCount(); ++i)
    if (interface->field(i)->hasRoute(field)) return interface->propertiesAt(i).name;
  return String();
}

// Closes the topmost control panel whose shown node passes the test; nothing when none does.
template <class Test>
void closeTopPanelShowing(const Test& shows) {
  // Going down from the end meets the topmost panel first. The return right after closing keeps
  // the loop from indexing a stack that has changed.
  for (int i = g_windowStack.count - 1; i >= 0; --i) {
    auto* panel = dynamic_cast<ControlPanel*>(g_windowStack[unsigned(i)].get());
    if (panel && panel->shownNode && shows(*panel->shownNode)) {
      closeWindow(panel);
      return;
    }
  }
}

}  // namespace

void paintControlPanels() {
  for (int i = 0; i < g_windowStack.count; ++i)
    if (auto* panel = dynamic_cast<ControlPanel*>(g_windowStack[unsigned(i)].get())) panel->paint();
}

void paintNodePanel() {
  paintWindow(nodeControlPanel.get());
}

void closePanelShowingNode(Node* node) {
  if (!node) return;
  // Compares addresses, so another node with equal contents does not match.
  closeTopPanelShowing([node](const Node& shown) { return &shown == node; });
}

void placePanelClearOfOthers(ControlPanel& panel) {
  // Just control panels and tool bars count as obstacles; the panel may cover other windows.
  placeClearOfOpenWindows(panel, [](const Window& other) {
    return dynamic_cast<const ControlPanel*>(&other) || dynamic_cast<const ToolBarWin*>(&other);
  });
}

void closePanelShowingNodeOfType(int typeId) {
  closeTopPanelShowing([typeId](const Node& shown) { return shown.typeId() == typeId; });
}

void ControlPanel::closeFromBox() {
  closeWindowAfterPress(this);
}

ControlPanel::ControlPanel() {
  // The base version is enough here, as there are no field buttons to stretch yet.
  Window::resize(350, 100);
  x = 0;
  y = 150;
}

ControlPanel::~ControlPanel() {
  // The cell is a member and dies with the panel; left in the live callbacks, it would be ticked
  // after its destruction.
  removeLiveCallBack(&textCell);
  stopEditing();
}

// ---------------------------------------------------------------------------------------------
// Layout

void ControlPanel::stopEditing() {
  // Cuts every tie to the current buttons before they are replaced: the cell's pointer, the hover
  // and the auto-repeat. g_repeatButton does not own its button, so leaving it set could let the
  // repeat act on a button that is gone.
  textCell.active = false;
  textCell.button = nullptr;
  removeLiveCallBack(&textCell);
  for (const Ptr<FieldButton>& b : fieldButtons) {
    b->editing = false;
    if (hoveredButton() == b.get()) removeButtonsFromLiveCallBacks();
    if (g_repeatButton == b.get()) {
      removeDownButtonsFromLiveCallBacks();
      g_repeatButton = nullptr;
    }
  }
}

void ControlPanel::showNode(Node* node) {
  layoutNode(node);
  paint();
  refreshSelectedVisualAid();
}

void ControlPanel::layoutNode(Node* node) {
  // Holds the node through the layout, even if the panel's old references were the last ones
  // keeping it alive.
  Ptr<Node> keep = node;
  stopEditing();
  // The old buttons are set aside instead of released, so a button whose own action led to this
  // layout outlives the call.
  retiredButtons = std::move(fieldButtons);
  fieldButtons = M_<Ptr<FieldButton>>();
  shownNode = node;
  worldListFetched = false;
  worlds = M_<WorldListEntry>();
  resizePanelRowEntries(0);
  int rowY = kFirstRow;
  if (M_<Properties>* declarations = node ? declarationsOf(*node) : nullptr) {
    M_<Properties>& list = *declarations;
    int field = 0;
    int lastSelectorGroup = -1;
    // A part's fields 0 to 13 are left to layoutPartFields; the general loop goes on at 14, below
    // the rows already placed.
    if (Art* part = asPart(node)) {
      rowY = layoutPartFields(*part, *this, lastSelectorGroup);
      field = 14;
    }
    const int declared = std::min(node->fieldCount(), list.count);
    if (declared < node->fieldCount()) reportMissingDeclarations(*node, list.count);
    for (; field < declared; ++field) {
      Properties& p = list[unsigned(field)];
      // Disabled fields, fields that are purely readable or writeable events, and node or image
      // values get no row. These tests come before the selector step, so a hidden field cannot
      // bring in a selector of its own.
      if (p.flags & DISABLE) continue;
      const int events = p.flags & eventFlagsMask;
      const int code = node->field(field)->typeCode();
      if (events == UNREADABLE || events == UNWRITEABLE) continue;
      if (code == SFNode || code == MFNode || code == SFImage || code == MFImage) continue;
      // A group other than -1 is the index of the field holding the current element number.
      // Neighbouring fields of one group share a single selector row, placed above the first of
      // them; the number is clamped before editors are made that depend on it.
      if (p.group != -1) {
        clampGroupIndex(*node, field, p);
        if (p.group != lastSelectorGroup) {
          addElementSelectorRow(*this, *node, field, rowY);
          lastSelectorGroup = p.group;
          rowY += kRowStep;
        }
      }
      const int nameLength = p.name.length();
      // Long names push the editor right: 14 characters leave it at 124, 15 move it to 132 and 20
      // to 172.
      const int buttonX = nameLength < 15 ? 124 : 8 * nameLength + 12;
      // A field for which no button is made takes up no row.
      if (FieldButton* b = newFieldButton(node, field, &p, buttonX, rowY, *this)) {
        fieldButtons.append(b);
        rowY += kRowStep;
      }
    }
    // paint leaves out the routes of a PROTO interface under the same condition; the two must
    // agree or the height would not fit what is drawn.
    if (!isType(node, NodeTypeId::ProtoInterface)) rowY += kRouteRowStep * routeCount(*node);
  }
  const int newHeight = adjustPanelLayout(node, *this, rowY);
  if (newHeight != height) resize(width, newHeight);
  // The row of buttons the layout placed, each with its place in the panel as it finally stands.
  for (const Ptr<FieldButton>& b : fieldButtons) appendPanelRowEntry({b->boxX, b->boxY, b.get()});
}

void ControlPanel::resize(int newWidth, int newHeight) {
  Window::resize(newWidth, newHeight);
  // Value boxes reach to the right edge: at width 350 a box at 124 becomes 226 wide. Fields
  // flagged FIXED_WIDTH keep their own width.
  for (const Ptr<FieldButton>& b : fieldButtons)
    if (!b->properties || !(b->properties->flags & FIXED_WIDTH)) b->boxWidth = width - b->boxX;
}

// ---------------------------------------------------------------------------------------------
// Painting

namespace {

// A w by h cell of the icon sheet copied whole to (x, y).
void paintSheetCell(ControlPanel& panel, int x, int y, int sheetX, int sheetY, int w, int h) {
  // The sheet row advances with the panel row, which copies the cell as it is; the band edges
  // below instead give one sheet row for their full height.
  for (int row = 0; row < h; ++row) paintSkinColumns(&panel, x, y + row, sheetX, sheetY + row, w, 1);
}

void paintPlainBand(ControlPanel& panel, int top, int bottom) {
  Canvas c = panel.canvas();
  canvasFillRect(c, 8, top, panel.width - 8, bottom, kWhite);
  // The right edge starts one column inside the fill, at width - 9, so the edges have to be
  // painted after it.
  paintSkinColumns(&panel, 0, top, 444, 10, 8, bottom - top);
  paintSkinColumns(&panel, panel.width - 9, top, 452, 10, 9, bottom - top);
}

void paintTintedBand(ControlPanel& panel, int top, int bottom) {
  canvasGradientBands(panel.canvas(), 8, top, panel.width - 8, bottom, kTintFrom, kTintTo);
  paintSkinColumns(&panel, 0, top, 444, 0, 8, bottom - top);
  paintSkinColumns(&panel, panel.width - 9, top, 452, 0, 9, bottom - top);
}

// The bands, the rest and the bottom border; answers where the rows of routes start.
int paintBackground(ControlPanel& panel) {
  // Neighbouring buttons of one group share a band, and bands alternate between plain and tinted.
  // A band ends 25 rows below its last button's boxY: a last button at 51 ends it at 76.
  const int bandDepth = 25;
  const int extra = isType(panel.shownNode.get(), NodeTypeId::TextureMapper) ? 35 : 0;
  int top = kTitleHeight;
  bool tinted = false;
  const M_<Ptr<FieldButton>>& buttons = panel.fieldButtons;
  for (int i = 0; i < buttons.count;) {
    const int group = buttons.data[i]->properties ? buttons.data[i]->properties->group : -1;
    int last = i;
    // A button without properties cannot extend a run. Ungrouped fields all carry -1, so a
    // sequence of them forms one band too.
    while (last + 1 < buttons.count && buttons.data[last + 1]->properties &&
           buttons.data[last + 1]->properties->group == group)
      ++last;
    // Never above the previous band's end, even when a layout has moved a button upward.
    const int bottom = std::max(top, buttons.data[last]->boxY + bandDepth);
    if (tinted)
      paintTintedBand(panel, top, bottom);
    else
      paintPlainBand(panel, top, bottom + extra);
    top = bottom;
    tinted = !tinted;
    i = last + 1;
  }
  const int routesTop = top;
  const bool restTinted = tinted;
  if (panel.height - 10 > top) {
    if (restTinted)
      paintTintedBand(panel, top, panel.height - 10);
    else
      paintPlainBand(panel, top, panel.height - 10);
  }
  // The last 10 rows are the border; r selects the sheet rows that match the shade of the band
  // above.
  const int r = restTinted ? 0 : 10;
  paintSkinGradient(&panel, 8, panel.height - 10, 451, r, 452, r, panel.width - 17, 10);
  paintSheetCell(panel, 0, panel.height - 10, 444, r, 8, 10);
  paintSheetCell(panel, panel.width - 9, panel.height - 10, 452, r, 9, 10);
  return routesTop;
}

void paintRoutes(ControlPanel& panel, Node& node, int rowTop) {
  Canvas c = panel.canvas();
  M_<Properties>* declarations = declarationsOf(node);
  if (!declarations) return;
  const int declared = std::min(node.fieldCount(), declarations->count);
  for (int f = 0; f < declared; ++f) {
    const M_<S_Route>& routes = *node.field(f)->routes();
    if (!routes.count) continue;
    const String& name = declarations->data[f].name;
    // The label's last character stands at labelX. A 20-character name gives 160 and starts at 160
    // - 152 = 8; names under 14 characters end at 112 and start further right.
    const int labelX = std::max(112, 8 * name.length());
    canvasDrawTextRightAligned(c, name, labelX, rowTop + 12);
    const int joinX = labelX + 12;
    // The vertical bar ties a field's routes together, from the first tick to the last: three
    // routes need 16 * 2 + 1 = 33 rows.
    if (routes.count > 1)
      canvasFillRect(c, joinX, rowTop + 9, joinX + 1, rowTop + 9 + kRouteRowStep * (routes.count - 1) + 1, 0);
    // rowTop carries on from field to field, and a route without a target still uses up its row.
    for (int i = 0; i < routes.count; ++i, rowTop += kRouteRowStep) {
      const S_Route& route = routes.data[i];
      canvasFillRect(c, joinX, rowTop + 9, labelX + 18, rowTop + 10, 0);
      canvasBlendIcon(c, labelX + 18, rowTop + 6, 403, 13, 4, 7);
      if (!route.targetNode) continue;
      const NodeTypeDeclaration* d = declarationForIcon(route.targetNode->typeId());
      if (d) canvasBlendIcon(c, labelX + 22, rowTop + 2, d->iconX, d->iconY, 16, 16);
      String target = route.targetNode->name;
      target.appendChar('.');
      canvasDrawText(c, target, labelX + 41, rowTop + 12, kDefNameColor);
      const int fieldX = labelX + 41 + 8 * target.length();
      // When the target field has no index or no declaration, the node's name stands alone.
      const int index = route.targetNode->fieldIndex(route.targetField);
      M_<Properties>* targetDeclarations = declarationsOf(*route.targetNode);
      if (index >= 0 && targetDeclarations && index < targetDeclarations->count) {
        const String& fieldName = targetDeclarations->data[index].name;
        // The helper wants the last character's position, so this places the first one at fieldX,
        // right after the dot.
        canvasDrawTextRightAligned(c, fieldName, fieldX + 8 * (fieldName.length() - 1), rowTop + 12);
      }
    }
  }
}

void paintTitle(ControlPanel& panel, Node& node) {
  paintSkinGradient(&panel, 10, 0, 470, 0, 471, 0, panel.width - 19, kTitleHeight);
  paintSheetCell(panel, 0, 0, 461, 0, 10, kTitleHeight);
  paintSheetCell(panel, panel.width - 9, 0, 471, 0, 9, kTitleHeight);
  drawTypeIcon(panel.canvas(), node.typeId(), 13, 13);
  String title = typeNameOf(node);
  if (node.name.length()) {
    title.appendChar(' ');
    title += node.name;
  }
  const NodeTypeDeclaration* d = declarationForIcon(node.typeId());
  const int iconWidth = d ? d->iconWidth : 16;
  // The icon is centred on column 13, so a wider one pushes the title right: 16 pixels start it at
  // 23, 32 pixels at 31.
  canvasDrawText(panel.canvas(), title, (iconWidth - 16) / 2 + 23, 16, 0);
}

void paintEditor(ControlPanel& panel, FieldButton& b) {
  Canvas c = panel.canvas();
  const int flags = b.properties ? b.properties->flags : 0;
  if (!(flags & kLabelFlags)) b.drawLabel();
  const bool selector = isElementSelector(b);
  // A linked field shows IS and the interface field's name in place of its value. The return also
  // leaves out the button's own drawing.
  if (!selector && b.field && b.field->isLinked()) {
    canvasDrawText(c, "IS", b.x, b.boxY + 16, kBlue);
    const String name = interfaceFieldRoutingInto(b.field);
    canvasDrawText(c, name, b.x + 24, b.boxY + 16, kLabelColor);
    return;
  }
  b.draw();
  if (flags & NO_VALUE_TEXT) return;
  // During an edit the typed text is shown from its first visible character, since the field may
  // still hold the old value.
  if (b.editing && panel.textCell.active) {
    CaretWindow& cell = panel.textCell;
    canvasDrawTextRange(c, cell.text, cell.firstVisible, cell.text.length(), b.boxX, b.boxY + 16, 0);
    cell.drawSelection();
    return;
  }
  canvasDrawText(c, b.valueText(), b.boxX, b.boxY + 16, 0);
}

}  // namespace

void ControlPanel::paint() {
  // Without a node the buffer is left as it is and only finished.
  if (!shownNode) return finishPaint();
  Node& node = *shownNode;
  const int routesTop = paintBackground(*this);
  if (!isType(&node, NodeTypeId::ProtoInterface)) paintRoutes(*this, node, routesTop);
  paintTitle(*this, node);
  // Set on every paint because the panel's width can change between paints.
  closeBox.x = width - 22;
  closeBox.y = 4;
  closeBox.draw();
  if (isType(&node, NodeTypeId::OpenNetFile) && fieldButtons.count > 0) {
    const int list = fieldNamed(node, "worldList");
    auto* shown = list >= 0 ? dynamic_cast<FD<bool, Single>*>(node.field(list)) : nullptr;
    // An open world list takes the place of the remaining editors: just the first one is painted
    // above it.
    if (shown && shown->value) {
      paintEditor(*this, *fieldButtons.data[0]);
      paintWorldList(*this);
      return finishPaint();
    }
  }
  for (int i = fieldButtons.count - 1; i >= 0; --i) paintEditor(*this, *fieldButtons.data[i]);
  if (isType(&node, NodeTypeId::TextureMapper)) paintTextureMapperGrid(*this, node);
  finishPaint();
  // The caret is uploaded straight to the window's surface, so it must follow finishPaint or the
  // panel's own pixels would cover it.
  if (textCell.active) textCell.refreshCaret();
}

void paintFieldButtonsAndFinish(ControlPanel& panel) {
  // The background, routes and title are not repainted here; the caller must already have them in
  // the buffer.
  for (int i = panel.fieldButtons.count - 1; i >= 0; --i) paintEditor(panel, *panel.fieldButtons.data[i]);
  panel.finishPaint();
  if (panel.textCell.active) panel.textCell.refreshCaret();
}

bool isOverFieldValue(const ControlPanel& panel, int localX, int localY) {
  int column = 0;
  for (int i = panel.fieldButtons.count - 1; i >= 0; --i)
    if (panel.fieldButtons.data[i]->isOverValueText(localX, localY, column)) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------
// Mouse

void ControlPanel::mouseMoveLocal(int localX, int localY) {
  // The first taker wins: field buttons, then the close box, and the world list last.
  for (int i = fieldButtons.count - 1; i >= 0; --i)
    if (fieldButtons.data[i]->startHover(localX, localY)) return;
  if (closeBox.startHover(localX, localY)) return;
  if (isType(shownNode.get(), NodeTypeId::OpenNetFile)) worldListCursorAt(*this, localX, localY);
}

bool ControlPanel::leftDown(int clientX, int clientY) {
  if (!contains(clientX, clientY)) return false;
  bringWindowToFront(this);
  // With a grip active the press belongs to resizing and must not reach the fields.
  if (grip) return ResizeableWindow::leftDown(clientX, clientY);
  const int localX = clientX - x;
  const int localY = clientY - y;
  if (isType(shownNode.get(), NodeTypeId::OpenNetFile)) {
    int handled = 0;
    // The return value tells whether the list took the click; handled then decides the answer
    // passed on.
    if (clickWorldList(*this, localX, localY, handled)) return handled != 0;
  }
  if (isType(shownNode.get(), NodeTypeId::TextureMapper) &&
      clickTextureMapperGrid(*shownNode, localX - kTextureGridX, localY - kTextureGridY)) {
    paint();
    return true;
  }
  for (int i = fieldButtons.count - 1; i >= 0; --i) {
    FieldButton& b = *fieldButtons.data[i];
    int column = 0;
    if (!b.isOverValueText(localX, localY, column)) continue;
    // endEdit clears the editing mark of every row and unhooks the cell, so it has to run before
    // startEdit. A click in the row already being edited keeps its text and only moves the caret.
    if (!b.editing) {
      textCell.endEdit();
      textCell.startEdit(&b);
    }
    // The column counts from the visible text: scrolled by 4, a click on column 3 puts the caret
    // at 7. Equal caret and anchor mean no selection until the word is selected.
    textCell.caret = textCell.anchor = textCell.firstVisible + column;
    textCell.clampCaretAndScroll();
    textCell.selectWordAtCaret();
    textCell.startDrag();
    paint();
    return true;
  }
  // A click beside the values ends the edit, and in the title's 25 rows it also starts a drag.
  // active is cleared first because endEdit repaints, and paint would otherwise draw the caret
  // again.
  textCell.active = false;
  textCell.endEdit();
  if (localY < kTitleHeight) startDrag();
  return true;
}

void ControlPanel::onDeactivate() {
  textCell.active = false;
  textCell.endEdit();
  textCell.eraseCaret(textCell.caretPixelX(), textCell.y);
}

void ControlPanel::onActivate() {
  // Recording this cell's position as the last one makes the next tick treat the caret as unmoved,
  // so it does not erase at a place belonging to another cell. With blinkTime 0 and the caret off,
  // that tick normally turns it on at once.
  g_lastCaretX = textCell.caretPixelX();
  g_lastCaretY = textCell.y;
  g_lastCaretFirstVisible = textCell.firstVisible;
  textCell.blinkTime = 0;
  textCell.caretOn = false;
}

bool ControlPanel::rightDown(int clientX, int clientY) {
  return layerOperation(g_layerOperations.openControlPanelMenu)(*this, clientX, clientY);
}

bool ControlPanel::editsText() const {
  // Several panels can have an active cell; just the newest caret window counts as editing.
  return textCell.active && newestCaretWindow() == &textCell;
}

void ControlPanel::beforeButtonAct() {
  // Ends the edit before the button acts, so the repaint shows the field's value instead of the
  // typed text.
  textCell.active = false;
  textCell.endEdit();
}

// ---------------------------------------------------------------------------------------------
// The text cell

void ControlPanel::CPTextCell::startEdit(FieldButton* edited) {
  // Removing before adding keeps the cell in the list once and makes it the newest. The caret and
  // anchor are not set here; leftDown places them afterwards.
  removeLiveCallBack(this);
  addLiveCallBack(this);
  edited->editing = true;
  active = true;
  button = edited;
  text = "";
  text = edited->valueText();
  x = edited->boxX;
  // Values are drawn on the baseline boxY + 16, whose character cells begin 11 rows higher, at
  // boxY + 5.
  y = edited->boxY + 5;
  width = edited->boxWidth;
  height = edited->boxHeight;
  firstVisible = 0;
}

void ControlPanel::CPTextCell::onChar(int code) {
  // The panel is offered the character first; normal typing gets just what it declines.
  if (!panel->takeCellChar(code)) CaretWindow::onChar(code);
}

void ControlPanel::CPTextCell::endEdit() {
  // Clearing every row's mark, not only the current one's, makes this harmless when no edit is
  // running.
  for (const Ptr<FieldButton>& b : panel->fieldButtons) b->editing = false;
  removeLiveCallBack(this);
  panel->paint();
}

void ControlPanel::CPTextCell::applyText() {
  if (!button || !button->node) return;
  Node* node = button->node;
  const Properties& properties = node->propertiesAt(button->fieldIndex);
  int group = properties.group;
  // An ungrouped field counts as element 0. With startAtIndex 1, element 3 writes value 2 and
  // element 0 has no value in this field, so nothing is written.
  int element = group >= 0 ? node->fieldInt(group) : 0;
  if (element < properties.startAtIndex) return;
  // Text that does not parse stops here, with no model marked and nothing refreshed.
  if (!button->parseText(text, element - properties.startAtIndex, properties)) return;
  // A File node takes the parsed value but needs neither the model mark nor the refreshes below.
  if (panel->shownNode && panel->shownNode->typeId() == int(NodeTypeId::File)) return;
  if (button->field) markModelOfEditedField(*node, *button->field);
  refreshAfterFieldChange(false);
  refreshSelectedVisualAid();
}
