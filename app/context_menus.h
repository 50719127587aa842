#pragma once

// The right-click menus of the control panels, the animation panel and the chat window, and the
// commands only they run. The right-click operations themselves are defined in app/context_menus.cpp:
// ChatWin::CWTextCell::rightDown, and the menus that ControlPanel::rightDown and ChatWin::rightDown
// open through the layer operations.

#include "app/cursors.h"
#include "core/string.h"

class CaretWindow;
class ChatWin;
class BranchMenuItem;
class ControlPanel;
class Menu;
class Node;

// Whether the point (in the cell's own frame) lies on the cell's selected characters.
bool isOverSelectedText(const CaretWindow& cell, int x, int y);

// The field whose button was right-clicked last, and its element group (-1: none): members of
// g_shellCursor by their design names.
inline auto& currentFieldIndex = g_shellCursor.currentFieldIndex;
inline auto& currentFieldGroup = g_shellCursor.currentFieldGroup;
// Lets go of the node of the panel right-clicked last (shut-down, and the scene tree's menu).
void forgetFieldMenuNode();

// The items of the animation panel's menu for the selected node.
void addAnimPanelMenuItems(Menu& menu);
// The branch of the menu named after the panel node's field: linking it to the enclosing PROTO's interface
// and the element operations of its group; its sub-menu is empty when neither applies.
BranchMenuItem* buildFieldBranchItem(Menu& menu, ControlPanel& panel, int fieldIndex);

// Shows animation i of the scene's animations in the open animation panel, just below the focus
// window; a part is chosen for editing and the animation lever put back at it.
void selectAnimFromAnimBarMenu(int i);
// The animation menu at the main-window point (the animation panel's right press).
bool openAnimationMenu(int clientX, int clientY);
// The chat window's menu at the press, or its input cell's when pressed inside the cell.
bool openChatMenu(ChatWin& chat, int clientX, int clientY);
// The menu of a right press on a control panel (the animation panel's, or a node panel's).
bool openControlPanelMenu(ControlPanel& panel, int clientX, int clientY);
void toggleAutoCapture();
// The route of the field of the node whose panel was right-clicked last; every open control panel
// lays out again.
void deleteRoute(int fieldIndex, int routeIndex);
// The node of the panel right-clicked last loses the IS link of its current field.
void undoIsConnection();
// The same node's field loses its IS links (removeIsLinks: every route of the enclosing PROTO's
// interface that names the node's field currentFieldIndex, then its routed byte), and is then
// linked by IS to the interface's field.
void linkIs(int fieldIndex, int interfaceFieldIndex);
void removeIsLinks(Node& node, Node* protoInterface);
// The node the field commands act on: the node of the panel right-clicked last, or the selected node
// once the scene tree's menu was opened since.
Node* fieldMenuNode();
// Every open control panel lays out its node's fields again.
void layOutOpenPanels();

// Search entry i of the setting searchEngine for the text: the site's address followed by the text,
// percent-encoded; empty when there is no such entry.
String searchAddress(int entry, const String& text);
