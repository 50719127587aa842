/*
 * Turns a right press into a popup menu and carries out the commands that menu offers. A press is
 * converted to the window's own coordinates and tested against its parts in a fixed order, and the
 * first match decides the items. Most commands take no arguments, so the press first stores the
 * panel's node in g_fieldMenuTarget and the field in currentFieldIndex, and the command reads them
 * back when picked. Chat searches work alike: their text is read from the chat window when the
 * command runs. Route and IS edits change the node's fields and then refresh the views.
 */
#include "app/context_menus.h"

#include <algorithm>
#include <cstdlib>

#include "anim/anim.h"
#include "anim/auto_capture.h"
#include "app/anim_export.h"
#include "app/launchers.h"
#include "app/coord_interpolator_output.h"
#include "app/movie_output.h"
#include "app/pose_reduction_commands.h"
#include "app/scene_tree_context_menu.h"
#include "app/timeline_filter_commands.h"
#include "commands/pose_commands.h"
#include "commands/anim_control_panel.h"
#include "commands/edit_modes.h"
#include "commands/nik_commands.h"
#include "commands/scene_tree_commands.h"
#include "commands/selection_state.h"
#include "commands/undo_redo.h"
#include "core/editor_state.h"
#include "core/global_lists.h"
#include "core/node_type_declaration.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/art.h"
#include "media/video_operations.h"
#include "model/quiltex.h"
#include "net/chat_win.h"
#include "nodes/proto_declare.h"
#include "nodes/settings.h"
#include "nodes/viewpoint.h"
#include "ui/control_panel.h"
#include "ui/element_selectors.h"
#include "ui/menu_entries.h"
#include "ui/panel_refresh.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_menu.h"
#include "ui/scene_tree_refresh.h"
#include "ui/text_cell_commands.h"
#include "ui/window_stack.h"
#include "view/transform_handles.h"

namespace {

constexpr MenuPicture kCopyPicture{176, 176, 16, 16};
constexpr MenuPicture kPastePicture{16, 192, 16, 16};
// A Command carries no argument, so every search entry needs its own template instance. This is
// the length of both command tables and the cap on entries offered: with five entries in the
// settings, the first three appear. Raising it without adding instances would leave null commands
// at the end of the tables.
constexpr int kSearchCommands = 3;

// The node of the panel right-clicked last: the route and IS commands act on it.
struct FieldMenuTarget {
  Ptr<Node> node;
};
FieldMenuTarget g_fieldMenuTarget;
EDITOR_STATE(g_fieldMenuTarget)

// A popup at the main-window point, made the open menu; the caller lays it out.
Menu* newPopup() {
  Menu* menu = new Menu;
  setOpenMenu(menu);
  return menu;
}

void showAt(Menu& menu, int x, int y) {
  menu.layout();
  menu.placeAt(x, y);
}

void addCut(Menu& menu) {
  addMenuItem(menu, cutCommand, "cut  (Ctrl X)");
}
void addCopy(Menu& menu) {
  addMenuItem(menu, remember, kCopyPicture, "copy (Ctrl C)");
}

// A negative anchor means no selection. Both ends are clamped to the text, and the upper one also
// to the lower, so the unsigned count cannot wrap. In "motion" with caret 5 and anchor 2, from is
// 2 and to is 5, which gives "tio".
String selectedCharacters(const CaretWindow& cell) {
  if (cell.anchor < 0) return String();
  const int from = std::clamp(std::min(cell.caret, cell.anchor), 0, cell.text.length());
  const int to = std::clamp(std::max(cell.caret, cell.anchor), from, cell.text.length());
  return cell.text.substring(from, unsigned(to - from));
}

// ---------------------------------------------------------------------------------------------
// Animation panel

void addSelectedNodeTrackItems(Menu& menu, Node* node) {
  if (auto* part = dynamic_cast<Art*>(node)) {
    addSeparator(menu);
    addMenuItem(menu, captureIkPoints, "capture IK points");
    addMenuItem(menu, snapIkPointToJoint, "snap IK point to joint");
    addMenuItem(menu, setCompensation, "set compensation");
    addMenuItem(menu, removeCompensation, "remove compensation");
    addMenuItem(menu, snapNikiPoint, "snap niki point");
    addMenuItem(menu, displayNikiPanel, "display niki panel");
    addMenuItem(menu, addNiki, "add niki");
    addSeparator(menu);
    addTrackMenuItems(menu, *part);
  } else if (dynamic_cast<Quiltex*>(node) || dynamic_cast<Viewpoint*>(node)) {
    addSeparator(menu);
    addTrackMenuItems(menu, *node);
  }
}

void addAnimBarItems(Menu& menu) {
  for (int i = 0; i < animList.count; ++i)
    menu.items.append(new MenuItem_int(selectAnimFromAnimBarMenu, &i, &menu, animList[unsigned(i)]->name));
}

bool openAnimPanelMenu(int x, int y) {
  Menu* menu = newPopup();
  addAnimPanelMenuItems(*menu);
  menu->layout();
  // The menu opens upwards, with its bottom edge at the press, so its height must be known from
  // layout() first. A press at y 600 with a menu 250 high puts the top at 350.
  menu->placeAt(x, y - menu->height);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Node panel

Node* selectedRowInterface() {
  // Looks from the scene's selected row, not from the node a panel shows. Null when there is no
  // scene or the row has no enclosing PROTO, and callers then leave out the interface's part.
  if (!currentScene) return nullptr;
  ProtoDeclare* declaration = enclosingProtoDeclare(currentScene->selLine.value);
  return declaration ? reinterpret_cast<Node*>(declaration->interface()) : nullptr;
}

// The field button whose value box is under the panel-local point (not a bool); column is the
// character boundary there.
FieldButton* valueBoxAt(ControlPanel& panel, int x, int y, int& column) {
  // Searches from the last button back, so a later button wins where two overlap.
  for (int i = panel.fieldButtons.count - 1; i >= 0; --i)
    if (panel.fieldButtons.data[i]->isOverValueText(x, y, column)) return panel.fieldButtons.data[i].get();
  return nullptr;
}

FieldButton* fieldRowAt(ControlPanel& panel, int y) {
  for (int i = panel.fieldButtons.count - 1; i >= 0; --i) {
    FieldButton* b = panel.fieldButtons.data[i].get();
    // Index and length buttons are passed over so that the press resolves to a field's own row.
    if (dynamic_cast<IndexButton*>(b) || dynamic_cast<LengthButton*>(b)) continue;
    // Both bounds are exclusive: a button at y 100 with height 16 answers for 101 to 115.
    if (b->y < y && y < b->y + b->height) return b;
  }
  return nullptr;
}

// The field and route of the route line under the panel-local y; false when none.
bool routeLineAt(ControlPanel& panel, int y, int& fieldIndex, int& routeIndex) {
  Node* node = panel.shownNode.get();
  if (!node) return false;
  // Route lines start 25 pixels below the top of the lowest field button, and 26 is the least top
  // assumed, so a panel without buttons starts them at 51.
  int top = 26;
  for (const Ptr<FieldButton>& b : panel.fieldButtons) top = std::max(top, b->y);
  int line = (y - (top + 25));
  // Tested before the division, because -5 / 16 truncates to 0 and would pass for the first line.
  if (line < 0) return false;
  line /= 16;
  for (int f = 0; f < node->fieldCount(); ++f) {
    const int count = node->field(f)->routes()->count;
    if (line < count) {
      fieldIndex = f;
      routeIndex = line;
      return true;
    }
    line -= count;
  }
  return false;
}

void editValueAt(ControlPanel& panel, FieldButton& button, int column) {
  ControlPanel::CPTextCell& cell = panel.textCell;
  // A box already being edited keeps its edit and just has its caret moved. For another box the
  // current edit is ended before the cell is attached to the new button.
  if (!button.editing) {
    cell.endEdit();
    cell.startEdit(&button);
  }
  // The column counts from the first visible character, so the scroll offset is added to get a
  // position in the text. Setting the anchor to the same value leaves an empty selection.
  cell.caret = cell.anchor = cell.firstVisible + column;
  cell.clampCaretAndScroll();
  panel.paint();
}

// The element the panel shows of the group (the one its element entries act on), which the scene
// tree's field branches then offer as the picked element; -1 for a row outside any group.
int shownGroupElement(Node& node, int group) {
  M_<int>* shown = node.fieldInts();
  if (group < 0 || !shown || group >= shown->count) return -1;
  return shown->data[group];
}

bool openNodePanelMenu(ControlPanel& panel, int clientX, int clientY) {
  const int x = clientX - panel.x, y = clientY - panel.y;
  CaretWindow& cell = panel.textCell;
  // The selection is tested before the value box, since editValueAt would collapse it and leave
  // cut and copy nothing to act on. isOverSelectedText limits only the lower edge, so the upper
  // limit is checked here: with cell.y at 40, y from 37 to 53 counts.
  if (y >= cell.y - 3 && isOverSelectedText(cell, x, y)) {
    Menu* menu = newPopup();
    addCut(*menu);
    addCopy(*menu);
    addMenuItem(*menu, pasteIntoPanelCell, kPastePicture, "paste (Ctrl V)");
    showAt(*menu, clientX, clientY);
    return true;
  }
  int column = 0;
  if (FieldButton* box = valueBoxAt(panel, x, y, column)) {
    editValueAt(panel, *box, column);
    Menu* menu = newPopup();
    addMenuItem(*menu, pasteIntoPanelCell, kPastePicture, "paste (Ctrl V)");
    showAt(*menu, clientX, clientY);
    return true;
  }
  if (FieldButton* row = fieldRowAt(panel, y)) {
    // The field, group and node are stored before the menu is built, because undoIsConnection has
    // no arguments and finds its target through them.
    currentFieldIndex = row->fieldIndex;
    currentFieldGroup = row->properties ? row->properties->group : -1;
    g_fieldMenuTarget.node = panel.shownNode;
    g_pickedElement = panel.shownNode ? shownGroupElement(*panel.shownNode, currentFieldGroup) : -1;
    Menu* menu = newPopup();
    appendUnlessEmpty(menu, buildFieldBranchItem(*menu, panel, row->fieldIndex));
    if (row->field && row->field->isLinked()) addMenuItem(*menu, undoIsConnection, "undo IS");
    if (!menu->items.count) {
      // newPopup has already made this menu the open one, so an empty one has to be withdrawn
      // before the press is reported as not handled.
      setOpenMenu(nullptr);
      return false;
    }
    showAt(*menu, clientX, clientY);
    return true;
  }
  int fieldIndex = 0, routeIndex = 0;
  if (routeLineAt(panel, y, fieldIndex, routeIndex)) {
    g_fieldMenuTarget.node = panel.shownNode;
    Menu* menu = newPopup();
    menu->items.append(new MenuItem_int_int(deleteRoute, fieldIndex, routeIndex, menu, "delete this ROUTE"));
    showAt(*menu, clientX, clientY);
  }
  // Also reached when no route line was hit: the press counts as handled though no menu opened.
  return true;
}

// ---------------------------------------------------------------------------------------------
// Chat window

const M_<String>* searchEntries() {
  return settingsNode ? &settingsNode->searchEngine.value : nullptr;
}

void appendPercentEncoded(String& out, const String& text) {
  static const char kHex[] = "0123456789ABCDEF";
  for (int i = 0; i < text.length(); ++i) {
    // The byte is made unsigned because plain char may be signed, and a negative value shifted
    // right would index before the start of kHex. Byte 0xE9 becomes "%E9" and a space "%20". A
    // character of several bytes becomes several such groups.
    const auto c = static_cast<unsigned char>(text.at(unsigned(i)));
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      out.appendChar(char(c));
      continue;
    }
    out.appendChar('%');
    out.appendChar(kHex[c >> 4]);
    out.appendChar(kHex[c & 15]);
  }
}

void search(int entry, const String& text) {
  const String address = searchAddress(entry, text);
  if (!address.length()) return;
  openInBrowser(address, settingsNode ? settingsNode->htmlBrowser.value : String());
}

// The entry number is a template argument so that the function fits the Command type. The
// selection is read when the item is picked, not when the menu was built.
template <int entry>
void searchChatSelection() {
  if (g_chat.window) search(entry, g_chat.window->selectedText);
}

template <int entry>
void searchCellSelection() {
  if (g_chat.window) search(entry, selectedCharacters(g_chat.window->inputCell));
}

const Command kChatSearches[kSearchCommands] = {searchChatSelection<0>, searchChatSelection<1>,
                                                searchChatSelection<2>};
const Command kCellSearches[kSearchCommands] = {searchCellSelection<0>, searchCellSelection<1>,
                                                searchCellSelection<2>};

void addSearchItems(Menu& menu, const String& text, const Command* commands) {
  const M_<String>* entries = searchEntries();
  if (!entries) return;
  for (int i = 0; i < entries->count && i < kSearchCommands; ++i) {
    const String& entry = entries->data[i];
    // The part before the first bar is the caption, so an entry "Name|prefix" with the text abc is
    // offered as Name "abc". An entry without a bar is shown whole.
    const int bar = entry.findFrom("|", 0);
    String caption = bar < 0 ? entry : entry.substring(0, unsigned(bar));
    caption += " \"";
    caption += text;
    caption.appendChar('"');
    addMenuItem(menu, commands[i], caption);
  }
}

void openChatLogCommand() {
  openChatLog();
}

void pasteIntoChatCell() {
  if (g_chat.window) g_chat.window->inputCell.pasteClipboard();
}

bool isInCell(const CaretWindow& cell, int x, int y) {
  return x >= cell.x && x < cell.x + cell.width && y >= cell.y && y < cell.y + cell.height;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

bool isOverSelectedText(const CaretWindow& cell, int x, int y) {
  // A negative anchor, or one equal to the caret, means nothing is selected. There is no upper
  // limit on the cell's side here, so callers check that y is not too far above it.
  if (y > cell.y + 13 || cell.anchor < 0 || cell.anchor == cell.caret) return false;
  const int first = std::min(cell.caret, cell.anchor) - cell.firstVisible;
  const int length = std::abs(cell.caret - cell.anchor);
  // Characters are 8 pixels wide and counted from the first visible one. With cell.x 10,
  // firstVisible 2, caret 7 and anchor 4, first is 2 and length 3, so x from 26 to 49 is inside.
  return x >= cell.x + 8 * first && x < cell.x + 8 * (first + length);
}

void addAnimPanelMenuItems(Menu& menu) {
  addMenuItem(menu, outputScreenshotMovie, "output screenshot movie");
  addMenuItem(menu, outputPovrayMovie, "output povray movie");
  addMenuItem(menu, outputBatchFile, "output batch file");
  addMenuItem(menu, outputCoordInterpolators, "output coord interpolator");
  addMenuItem(menu, exportBvhCommand, "export to bvh");
  addSeparator(menu);
  addMenuItem(menu, openReduceCapturedPoses, "reduce captured poses");
  addMenuItem(menu, setPeriodFromVideo, "set period from video");
  addMenuItem(menu, toggleAutoCapture, g_autoCapture ? "disable auto capture" : "enable auto capture");
  addSelectedNodeTrackItems(menu, selectedNodeIfAny());
  addSeparator(menu);
  addMenuItem(menu, openTimelineFilterCommand, "timeline filter");
  addMenuItem(menu, selectAllOfTimeline, "select all of timeline");
  addAnimBarItems(*addBranch(menu, "select anim bar")->subMenu);
}

// Without a shown node the branch comes back with no caption and an empty sub-menu. Its caller in
// the node panel passes it through appendUnlessEmpty, so it does not have to be checked there.
BranchMenuItem* buildFieldBranchItem(Menu& menu, ControlPanel& panel, int fieldIndex) {
  Node* node = panel.shownNode.get();
  const String caption = node ? node->propertiesAt(fieldIndex).name : String();
  auto* branch = new BranchMenuItem(&menu, caption);
  if (!node) return branch;
  Menu& sub = *branch->subMenu;
  addInterfaceItems(sub, *node, fieldIndex, selectedRowInterface());
  if (node->propertiesAt(fieldIndex).group != -1) addElementMenu(sub, *node);
  return branch;
}

void selectAnimFromAnimBarMenu(int i) {
  // The index is checked against the list as it stands when the item is picked, not as it stood
  // when the menu was filled.
  if (i < 0 || i >= animList.count) return;
  lastAnimIndex = i;
  Anim* anim = animList[unsigned(i)];
  showAnimInPanel(anim);
  if (!anim->play.value) anim->evaluateOnce = 1;
  selectArtForMeshEditing();
  refreshAfterSceneEdit(false);
  resetAnimLever();
}

void toggleAutoCapture() {
  g_autoCapture = !g_autoCapture;
}

// Shows each control panel the node it already has, which makes it rebuild its layout. Other kinds
// of window fail the cast and are skipped.
void layOutOpenPanels() {
  for (int i = 0; i < g_windowStack.count; ++i)
    if (auto* panel = dynamic_cast<ControlPanel*>(g_windowStack[unsigned(i)].get()))
      panel->showNode(panel->shownNode.get());
}

// Reads the stored target directly instead of through fieldMenuNode, so after forgetFieldMenuNode
// it does nothing rather than fall back to the selected node. The panels are laid out after the
// removal so that their route lines match the remaining routes.
void deleteRoute(int fieldIndex, int routeIndex) {
  Ptr<Node> node = g_fieldMenuTarget.node;
  if (!node || fieldIndex < 0 || fieldIndex >= node->fieldCount()) return;
  node->field(fieldIndex)->removeRouteRecord(routeIndex);
  layOutOpenPanels();
  refreshAfterFieldChange(false);
}

// The field meant is currentFieldIndex, which the caller must have set. Without an interface there
// are no routes to search, but the field's linked mark is still cleared.
void removeIsLinks(Node& node, Node* interface) {
  if (currentFieldIndex < 0 || currentFieldIndex >= node.fieldCount()) return;
  if (interface)
    for (int f = interface->fieldCount() - 1; f >= 0; --f) {
      Field& field = *interface->field(f);
      // Runs backwards because a removal moves the later records down. If records 1 and 2 both
      // match, a forward loop would remove 1 and then step over the one that took its place.
      for (int r = field.routes()->count - 1; r >= 0; --r) {
        const S_Route& route = field.routes()->data[r];
        if (route.targetNode == &node && route.targetIndex == currentFieldIndex) field.removeRouteRecord(r);
      }
    }
  node.field(currentFieldIndex)->setLinked(false);
}

void undoIsConnection() {
  Ptr<Node> node = g_fieldMenuTarget.node;
  if (!node) return;
  removeIsLinks(*node, selectedRowInterface());
  refreshAfterFieldChange(false);
}

// All indices are checked before anything changes, so a request out of range leaves the existing
// link intact. currentFieldIndex is set ahead of removeIsLinks, which reads it, and the old links
// go before the new one is added so that it replaces them.
void linkIs(int fieldIndex, int interfaceFieldIndex) {
  Ptr<Node> node = fieldMenuNode();
  Node* interface = selectedRowInterface();
  if (!node || !interface || fieldIndex < 0 || fieldIndex >= node->fieldCount()) return;
  if (interfaceFieldIndex < 0 || interfaceFieldIndex >= interface->fieldCount()) return;
  currentFieldIndex = fieldIndex;
  removeIsLinks(*node, interface);
  node->field(fieldIndex)->addRoute(node.get(), interface, interface->field(interfaceFieldIndex));
  layOutOpenPanels();
}

Node* fieldMenuNode() {
  return g_fieldMenuTarget.node ? g_fieldMenuTarget.node.get() : selectedNodeIfAny();
}

// The first bar separates caption from address, and any later bar stays in the address. Only the
// text is encoded: entry "Name|prefix=" with "a b" gives "prefix=a%20b". With no bar, or nothing
// after it, the result is empty and search opens nothing.
String searchAddress(int entry, const String& text) {
  String address;
  const M_<String>* entries = searchEntries();
  if (!entries || entry < 0 || entry >= entries->count) return address;
  const String& line = entries->data[entry];
  const int bar = line.findFrom("|", 0);
  if (bar < 0 || bar + 1 >= line.length()) return address;
  address = line.substring(bar + 1);
  appendPercentEncoded(address, text);
  return address;
}

// ---------------------------------------------------------------------------------------------
// The right-click operations

bool openAnimationMenu(int clientX, int clientY) {
  return openAnimPanelMenu(clientX, clientY);
}

bool openControlPanelMenu(ControlPanel& panel, int clientX, int clientY) {
  // Checked before the window is raised, so a press elsewhere does not change the stacking order.
  if (!panel.contains(clientX, clientY)) return false;
  bringWindowToFront(&panel);
  if (dynamic_cast<Anim*>(panel.shownNode.get())) return openAnimPanelMenu(clientX, clientY);
  return openNodePanelMenu(panel, clientX, clientY);
}

bool openChatMenu(ChatWin& chat, int clientX, int clientY) {
  if (!chat.contains(clientX, clientY)) return false;
  bringWindowToFront(&chat);
  // The hit test uses chat-local coordinates, but rightDown is given the window's coordinates
  // because it does its own conversion.
  if (isInCell(chat.inputCell, clientX - chat.x, clientY - chat.y)) return chat.inputCell.rightDown(clientX, clientY);
  Menu* menu = newPopup();
  addCopy(*menu);
  addMenuItem(*menu, openChatLogCommand, "open chat log");
  if (chat.selectedText.length()) addSearchItems(*menu, chat.selectedText, kChatSearches);
  showAt(*menu, clientX, clientY);
  return true;
}

bool ChatWin::CWTextCell::rightDown(int clientX, int clientY) {
  const int localX = clientX - chat->x, localY = clientY - chat->y;
  Menu* menu = newPopup();
  addCut(*menu);
  addCopy(*menu);
  addMenuItem(*menu, pasteIntoChatCell, kPastePicture, "paste (Ctrl V)");
  addMenuItem(*menu, openChatLogCommand, "open chat log");
  // A press on the selection keeps it, so that cut, copy and the searches can use it. A press
  // elsewhere ends the edit, moves the caret there and clears the chat log's selection as well.
  if (localY >= y - 3 && isOverSelectedText(*this, localX, localY)) {
    addSearchItems(*menu, selectedCharacters(*this), kCellSearches);
  } else {
    endEdit();
    // Adding half a character width rounds to the nearest boundary between characters. An offset
    // of 13 pixels gives 17 / 8 = 2 and one of 11 gives 1; with firstVisible 5 these become
    // positions 7 and 6.
    caret = anchor = (localX - x + 4) / 8 + firstVisible;
    clampCaretAndScroll();
    chat->clearChatSelection();
    chat->paint();
  }
  showAt(*menu, clientX, clientY);
  return true;
}

// From here on fieldMenuNode answers with the selected node, while deleteRoute and
// undoIsConnection do nothing until another panel press stores a node.
void forgetFieldMenuNode() {
  g_fieldMenuTarget.node.release();
}
