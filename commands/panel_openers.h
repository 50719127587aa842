#pragma once

// Commands that open a window or panel, show help or arm a tool. To show a node is to hand it to
// the scene tree's node control panel and bring that panel to the front.

class ControlPanel;
class Node;

// The panel shows the node's fields and comes to the front.
void showNodeInPanel(ControlPanel& panel, Node* node);
// The node control panel (made when none is open yet) shows the node.
void showNodeInNodePanel(Node* node);

// The tutorial page in the desktop's web browser; only an http or https address is opened. When no
// browser can be started, a message names the address.
void openTutorialPage();
bool openWebPage(const char* address);
// The program's name, version and the licences of the parts it ships.
void aboutBox();
const char* aboutText();
void openSceneTree();
void openControlPanel();
// Every use opens another panel on the settings.
void openSettings();
void setAddBoneMode();
// The grid's settings in the node control panel, and its lines rebuilt.
void grid();
// When the selected node is a TextureEffect whose image is loaded: its texture, read back from the
// device at its own width and height (with what painting changed), is written as an RGB png over
// the image file its url names. A url that names no local file (a web address, none) is refused with
// a message, as is a texture that is not loaded or a write that fails (the old file then stays).
void saveTextureFile();
