#pragma once

// PaletteCP: the palette window. Its colour face shows the 90 stored swatches of the current
// Palette, a gradient field between the swatches of the last two rows and the current colour; its
// ownership face shows one swatch per ownership group of the selected part above the group editors
// (insert, delete, coords, weight, autoWeightDivide, color).

#include "ui/control_panel.h"

class Art;
class Palette;

class PaletteCP : public ControlPanel {
 public:
  // The ownership face: the group editors, the selection at group 0 and the group's values loaded.
  void showNode(Node* node) override;
  // The colour face: the colour and define editors, the selection at swatch 0.
  void showColorPaletteFields(Node* node);
  void paint() override;
  // Inside: to the front; then a resize grip, a field editor, the title bar (the window moves) or the
  // face's swatches. False outside.
  bool leftDown(int x, int y) override;
  // The palette has no context menu: a right press inside is taken and does nothing.
  bool rightDown(int x, int y) override { return contains(x, y); }
  // Closing the window (its close box too) ends the face it showed.
  void onClose() override;

  // Colour face: the swatch column 0-14; ownership face: the selected group.
  int selectedColumn = 0;
  // Colour face: the swatch row 0-4.
  int selectedRow = 0;
  // Colour face: the selected swatch lies in the bottom row (swatches 75-89).
  bool bottomRow = false;
};

// Where both faces open; a main window too short for the face below y 500 and above the mode tool
// bar gets it higher up.
inline constexpr int kPaletteWindowX = 0;
inline constexpr int kPaletteWindowY = 500;
// Window-local layout of both faces.
inline constexpr int kSwatchLeft = 10;
inline constexpr int kSwatchTop = 56;
inline constexpr int kSwatchStepX = 25;
inline constexpr int kSwatchStepY = 21;
inline constexpr int kSwatchWidth = 20;
inline constexpr int kSwatchHeight = 16;
inline constexpr int kBottomSwatchTop = 216;

// The window's pixel colour of a colour (each channel times 255, truncated).
uint32_t palettePixel(const Color3f& color);
// The colour-face click at a window-local point: a swatch is taken (or, with define on, stored), the
// gradient field gives its pixel's colour. True when the point hit either.
bool clickColorPalette(PaletteCP& window, int x, int y);
// The ownership-face click at a window-local point: a group swatch becomes the selected group.
bool clickOwnershipGroup(PaletteCP& window, Art& part, int x, int y);
