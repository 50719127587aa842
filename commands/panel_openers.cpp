/*
 * Opens panels, windows and help, and writes a texture back to its image file. The commands for
 * the selection, the bone tool and the grid share one panel through showNodeInNodePanel, which
 * creates it on first use; the settings get a new panel each time. Web addresses pass a scheme
 * check before they reach the desktop. The texture command takes selection, path, pixels and file
 * in turn and stops at the first that fails.
 */
#include "commands/panel_openers.h"

#include <cstring>
#include <string>
#include <vector>

#include "commands/selection_state.h"
#include "core/debug_log.h"
#include "core/selection.h"
#include "core/version.h"
#include "model/texture_effect.h"
#include "nodes/creation_tools.h"
#include "nodes/grid.h"
#include "nodes/search_links.h"
#include "nodes/settings.h"
#include "platform/device.h"
#include "platform/message_box.h"
#include "platform/spawn.h"
#include "ui/control_panel.h"
#include "ui/png_writer.h"
#include "ui/scene_tree_panel.h"
#include "ui/scene_tree_refresh.h"
#include "ui/window_stack.h"
#include "view/tool_seams.h"

namespace {

bool startsWith(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

void showNodeInPanel(ControlPanel& panel, Node* node) {
  panel.layoutNode(node);
  bringWindowToFront(&panel);
}

void showNodeInNodePanel(Node* node) {
  if (!nodeControlPanel) nodeControlPanel = new ControlPanel;
  showNodeInPanel(*nodeControlPanel, node);
}

bool openWebPage(const char* address) {
  // Null is caught first because strncmp must not be given it. Another scheme or a bare path ends
  // here with false, which openTutorialPage answers with its message.
  if (!address || !(startsWith(address, "https://") || startsWith(address, "http://"))) {
    appendDebugLog(String("refused to open a web page that is no http or https address: ") +
                   (address ? address : ""));
    return false;
  }
  return openWithDesktop(address);
}

// Without a program that opens web pages (no desktop opener, no browser), the user is told where
// the tutorials are.
void openTutorialPage() {
  if (openWebPage(g_tutorialPageAddress)) return;
  showMessage(std::string("No web browser could be started. The tutorials are at ") + g_tutorialPageAddress +
                  " : open that address in a web browser.",
              messageOk | messageIconInformation);
}

// The static string is built on the first call and lives until the program ends, so the pointer
// stays valid and callers must not free it.
const char* aboutText() {
  // Appended piece by piece: gcc 12 warns, wrongly, about the moved string of a chain of `+`.
  static const std::string text = [] {
    std::string about = kProductName;
    about += " ";
    about += kProductVersion;
    about += "\n\nA program for modelling and animating characters in 3D.\n\n"
             "Its text font is licensed under the SIL Open Font License 1.1 (platform/font_glyphs.OFL.txt).";
    return about;
  }();
  return text.c_str();
}

void aboutBox() {
  showMessage(aboutText(), messageOk | messageIconInformation);
}

void openSceneTree() {
  if (sceneTreeWindow) bringWindowToFront(sceneTreeWindow.get());
}

void openControlPanel() {
  // A panel that already shows the selected node is only raised, not laid out again.
  Node* selected = selectedNodeIfAny();
  if (!nodeControlPanel || nodeControlPanel->shownNode.get() != selected)
    return showNodeInNodePanel(selected);
  bringWindowToFront(nodeControlPanel.get());
}

void openSettings() {
  // This reference ends with the function, so the panel lives on only through one taken while it
  // is shown.
  Ptr<ControlPanel> panel = new ControlPanel;
  showNodeInPanel(*panel, settingsNode.get());
}

void setAddBoneMode() {
  armedTools.addBoneArmed = 1;
  setAddBoneToolState(1);  // the 3D view's hover and press read the tool's state
  g_creationToolRunning = true;  // the refresh after each new bone keeps the tool in the panel
  showNodeInNodePanel(&addBoneTool());
}

void grid() {
  if (!g_grid) return;
  showNodeInNodePanel(g_grid.get());
  g_grid->rebuildLines();
}

namespace {

void refuseTextureSave(const TextureEffect& effect, const char* reason) {
  showMessage((String("The texture ") + effect.url.value + " was not saved: " + reason).text(),
              messageOk | messageIconExclamation);
}

// 0xAARRGGBB words as RGB bytes.
std::vector<uint8_t> rgbBytes(const std::vector<uint32_t>& pixels) {
  std::vector<uint8_t> rgb;
  rgb.reserve(pixels.size() * 3);
  for (uint32_t pixel : pixels) {
    // The casts keep the low eight bits and alpha is dropped: 0xFF336699 gives 0x33, 0x66, 0x99.
    rgb.push_back(uint8_t(pixel >> 16));
    rgb.push_back(uint8_t(pixel >> 8));
    rgb.push_back(uint8_t(pixel));
  }
  return rgb;
}

}  // namespace

void saveTextureFile() {
  auto* effect = dynamic_cast<TextureEffect*>(selectedNodeIfAny());
  if (!effect) return;
  String path;
  if (!effect->imagePath(path)) return refuseTextureSave(*effect, "its url names no file on this computer");
  std::vector<uint32_t> pixels;
  if (!effect->texture || !effect->texture->readPixels(pixels))
    return refuseTextureSave(*effect, "its image is not loaded");
  // The writer is given no byte count, so the buffer must hold width times height times 3 bytes:
  // 24 for a 4 by 2 texture.
  const std::vector<uint8_t> rgb = rgbBytes(pixels);
  // The writer tells why a file could not be written.
  if (!writeRgbPng(path, rgb.data(), effect->texture->width(), effect->texture->height())) return;
  appendDebugLog(String("texture saved to ") + path);
}
