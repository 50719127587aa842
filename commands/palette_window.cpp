/*
 * Lays out, draws and handles clicks for the palette window, which shows either the colour
 * swatches with a gradient field or a row of ownership groups. showNode and showColorPaletteFields
 * place the field buttons and reset the selection, while paint and leftDown choose the face from
 * ownershipPaletteMode. A click turns a position into a column or colour, writes it to the Palette
 * and repaints the control panels. The drawing and click code share the swatch spacing constants,
 * so a change of layout has to reach both.
 */
#include "commands/palette_window.h"

#include <algorithm>

#include "commands/palette.h"
#include "core/paint_modes.h"
#include "model/art.h"
#include "nodes/colour_code_list.h"
#include "nodes/paint_tools.h"
#include "ui/button.h"
#include "ui/control_panel.h"
#include "ui/panel_editors.h"
#include "ui/tool_bar.h"
#include "ui/window_stack.h"

namespace {

// The Palette's fields in their declared order.
enum PaletteField { kInsert, kDelete, kCoords, kWeight, kAutoWeightDivide, kColor, kDefine };

constexpr int kTitleBand = 25;
constexpr int kColorFaceWidth = 390, kColorFaceHeight = 240;
constexpr int kOwnershipFaceWidth = 384, kOwnershipFaceHeight = 120;
constexpr int kSwatchColumns = 15;
constexpr int kUpperSwatchCount = 75;
// Swatches 60 to 74 are the fifth row of 15, the last of the 75 upper ones, and give the ramps
// their top colours; the bottom row from 75 on gives the lower ends.
constexpr int kRampTopSwatch = 60;
constexpr int kRampTop = 161;
constexpr int kRampLength = 50;
constexpr int kBetweenRampsLength = 25;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kFrameGrey = 0xFFC0C0C0;
constexpr uint32_t kNoCodeGrey = 0xFF808080;

struct FieldPlace {
  int field, x, y;
};

Palette* shownPalette(PaletteCP& window) {
  return dynamic_cast<Palette*>(window.shownNode.get());
}

// Replaces the editors by those of the given fields at their places (a Palette whose declarations are
// too short throws the list).
void placeFieldButtons(PaletteCP& window, Node& node, std::initializer_list<FieldPlace> places) {
  // The old editors go first, since the new buttons are appended to the same list. shownNode is
  // set afterwards, and shownPalette later reads the Palette from it.
  window.layoutNode(nullptr);
  window.shownNode = &node;
  M_<Properties>& declarations = node.properties();
  for (const FieldPlace& place : places)
    if (FieldButton* button = newFieldButton(&node, place.field, &declarations[unsigned(place.field)],
                                             place.x, place.y, window))
      window.fieldButtons.append(button);
}

void moveButton(FieldButton& button, int x, int y) {
  // The box moves by the same distance as the button, so both offsets are taken before x and y are
  // overwritten: going from x 50 to 68 adds 18 to boxX.
  button.boxX += x - button.x;
  button.boxY += y - button.y;
  button.x = x;
  button.y = y;
}

// The face's top edge: its usual place, unless the window would there cover the mode tool bar (the
// paint tools' buttons) or run past the bottom of a short main window; then it sits just above them,
// but never over the main tool bar.
int faceTop(int height) {
  int bottom = mainClientHeight();
  if (g_modeToolBar && g_modeToolBar->y + g_modeToolBar->height > kPaletteWindowY)
    bottom = std::min(bottom, g_modeToolBar->y);
  const int highest = mainToolBar ? mainToolBar->y + mainToolBar->height : 0;
  // The upper limit is applied last and therefore wins: when there is too little room, the window
  // runs over the lower edge instead of covering the main tool bar.
  return std::max(highest, std::min(kPaletteWindowY, bottom - height));
}

void startFace(PaletteCP& window, int width, int height) {
  window.x = kPaletteWindowX;
  window.y = faceTop(height);
  window.resize(width, height);
  window.selectedColumn = window.selectedRow = 0;
  window.bottomRow = false;
}

Color3f mix(const Color3f& from, const Color3f& to, float t) {
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t};
}

// Pixels outside the canvas are dropped, so frames and ramps may reach past its edge.
void putPixel(Canvas canvas, int x, int y, uint32_t color) {
  if (x >= 0 && y >= 0 && x < canvas.width && y < canvas.height) canvas.at(x, y) = color;
}

void frameRectangle(Canvas canvas, int left, int top, int right, int bottom) {
  for (int x = left; x <= right; ++x) {
    putPixel(canvas, x, top, kBlack);
    putPixel(canvas, x, bottom, kBlack);
  }
  for (int y = top; y <= bottom; ++y) {
    putPixel(canvas, left, y, kBlack);
    putPixel(canvas, right, y, kBlack);
  }
}

void fillSwatch(Canvas canvas, int x, int y, uint32_t color) {
  canvasFillRect(canvas, x, y, x + kSwatchWidth, y + kSwatchHeight, color);
}

Color3f swatchColor(const Palette& palette, int index) {
  const M_<Color3f>& swatches = palette.customColor.value;
  // A swatch beyond the end of the list is drawn white, so a short list still fills the face.
  return index < swatches.count ? swatches.data[index] : Color3f{1, 1, 1};
}

// Column c's vertical ramp from swatch 60 + c down to swatch 75 + c, and between neighbouring ramps a
// horizontal ramp of 25 pixels; the outer ramps are two-pixel strips.
void drawGradientField(Canvas canvas, const Palette& palette) {
  for (int row = 0; row < kRampLength; ++row) {
    // Dividing by length - 1 makes both ends exact: row 0 gives 0, the pure upper swatch, and row
    // 49 gives 1, the pure lower one. The horizontal ramps do the same with 24.
    const float down = float(row) / float(kRampLength - 1);
    Color3f previous{};
    for (int c = 0; c < kSwatchColumns; ++c) {
      const Color3f here =
          mix(swatchColor(palette, kRampTopSwatch + c), swatchColor(palette, kUpperSwatchCount + c), down);
      // Column 0 has no left neighbour, so it only sets previous; 15 columns give 14 horizontal
      // ramps.
      if (c > 0)
        for (int j = 0; j < kBetweenRampsLength; ++j)
          putPixel(canvas, 20 + kSwatchStepX * (c - 1) + j, kRampTop + row,
                   palettePixel(mix(previous, here, float(j) / float(kBetweenRampsLength - 1))));
      previous = here;
    }
    const uint32_t first = palettePixel(
        mix(swatchColor(palette, kRampTopSwatch), swatchColor(palette, kUpperSwatchCount), down));
    // After the loop previous holds the colour of the last column, which the right strip repeats.
    const uint32_t last = palettePixel(previous);
    for (int k = 0; k < 2; ++k) {
      putPixel(canvas, 18 + k, kRampTop + row, first);
      putPixel(canvas, 370 + k, kRampTop + row, last);
    }
  }
}

void drawColorPalette(PaletteCP& window, const Palette& palette) {
  Canvas canvas = window.canvas();
  canvasDrawText(canvas, "Palette", 8, 16, 0);
  frameRectangle(canvas, 8, 26, 51, 52);
  canvasFillRect(canvas, 10, 28, 50, 51, palettePixel(palette.color.value));
  for (int index = 0; index < Palette::kDefaultColorCount; ++index) {
    const int column = index % kSwatchColumns;
    // Index 62 lies in row 62 / 15 = 4, column 2; index 77 is also column 2 but past the upper 75,
    // so it goes to the bottom row.
    const int y =
        index < kUpperSwatchCount ? kSwatchTop + kSwatchStepY * (index / kSwatchColumns) : kBottomSwatchTop;
    fillSwatch(canvas, kSwatchLeft + kSwatchStepX * column, y, palettePixel(swatchColor(palette, index)));
  }
  drawGradientField(canvas, palette);
}

void drawOwnershipGroups(PaletteCP& window, Art& part) {
  Canvas canvas = window.canvas();
  String title = "Ownership ";
  title += part.name;
  title += " group ";
  title.appendInt(window.selectedColumn);
  canvasDrawText(canvas, title, 8, 16, 0);
  const CommonSpec* codeList = currentCommonSpec();
  const int codeCount = codeList ? codeList->color.value.count : 0;
  const int n = part.coordGroup.value.count;
  // The bound is inclusive because the last group has no entry among the n sizes.
  for (int group = 0; group <= n; ++group) {
    const int code = group + codeCount - n - 1;
    const uint32_t color =
        code >= 0 && code < codeCount ? palettePixel(codeList->color.value.data[code]) : kNoCodeGrey;
    // Groups too far left to have a code are drawn grey. This must agree with the index used when
    // a group's colour is set, or a click would show another colour than the swatch.
    fillSwatch(canvas, kSwatchLeft + kSwatchStepX * group, kSwatchTop, color);
  }
}

void drawFrame(PaletteCP& window) {
  Canvas canvas = window.canvas();
  canvasFillRect(canvas, 0, 0, window.width, window.height, kFrameGrey);
  canvasFillRect(canvas, 8, kTitleBand, window.width - 9, window.height - 10, kWhite);
  window.closeBox.x = window.width - 22;
  window.closeBox.y = 4;
  window.closeBox.draw();
}

void drawSelectionFrame(PaletteCP& window) {
  const int x0 = kSwatchLeft + kSwatchStepX * window.selectedColumn;
  const int y0 = window.bottomRow ? kBottomSwatchTop : kSwatchTop + kSwatchStepY * window.selectedRow;
  frameRectangle(window.canvas(), x0 - 2, y0 - 2, x0 + kSwatchWidth + 1, y0 + kSwatchHeight + 1);
}

float channelOf(uint32_t pixel, int shift) {
  return float((pixel >> shift) & 0xFF) / 255.0f;
}

void stopTextEditing(PaletteCP& window) {
  window.textCell.active = false;
  window.textCell.endEdit();
}

}  // namespace

uint32_t palettePixel(const Color3f& color) {
  // The clamp comes before the cast, as a negative float has no valid unsigned value. The cast
  // cuts off the fraction: 0.5 gives 127, so the colour (1, 0.5, 0) becomes 0xFFFF7F00.
  auto channel = [](float value) { return uint32_t(std::clamp(value, 0.0f, 1.0f) * 255.0f); };
  return 0xFF000000 | channel(color.r) << 16 | channel(color.g) << 8 | channel(color.b);
}

void PaletteCP::showNode(Node* node) {
  if (!node) return layoutNode(nullptr);
  placeFieldButtons(*this, *node,
                    {{kInsert, 50, 26},
                     {kDelete, 50, 26},
                     {kCoords, 190, 26},
                     {kWeight, 300, 26},
                     {kAutoWeightDivide, 140, 76},
                     {kColor, 210, 76}});
  // newFieldButton may give no button, so the first two are moved only if at least two were made.
  // Insert and delete are placed on the same spot and get their separate places here.
  if (fieldButtons.count >= 2) {
    moveButton(*fieldButtons.data[0], 4, 26);
    moveButton(*fieldButtons.data[1], 68, 26);
  }
  startFace(*this, kOwnershipFaceWidth, kOwnershipFaceHeight);
  // Loaded after startFace, which has set the column to 0, so the fields show the first group.
  if (Art* part = selectedOwnershipPart()) loadGroupIntoPalette(*this, *part);
}

void PaletteCP::showColorPaletteFields(Node* node) {
  if (!node) return layoutNode(nullptr);
  placeFieldButtons(*this, *node, {{kColor, 54, 26}, {kDefine, 190, 1}});
  startFace(*this, kColorFaceWidth, kColorFaceHeight);
}

void PaletteCP::paint() {
  Palette* palette = shownPalette(*this);
  if (!palette) return finishPaint();
  // The frame fills the whole window and has to be drawn first. In ownership mode without a part
  // neither face is drawn, only the frame, the selection and the buttons.
  drawFrame(*this);
  Art* part = ownershipPaletteMode ? selectedOwnershipPart() : nullptr;
  if (part)
    drawOwnershipGroups(*this, *part);
  else if (!ownershipPaletteMode)
    drawColorPalette(*this, *palette);
  drawSelectionFrame(*this);
  paintFieldButtonsAndFinish(*this);
}

bool PaletteCP::leftDown(int clientX, int clientY) {
  if (!contains(clientX, clientY)) return false;
  bringWindowToFront(this);
  if (grip) return ResizeableWindow::leftDown(clientX, clientY);
  const int localX = clientX - x, localY = clientY - y;
  // The title band and the field values belong to the ordinary panel handling; the rest of the
  // window is for swatches.
  if (localY < kTitleBand || isOverFieldValue(*this, localX, localY))
    return ControlPanel::leftDown(clientX, clientY);
  if (ownershipPaletteMode) {
    if (Art* part = selectedOwnershipPart()) clickOwnershipGroup(*this, *part, localX, localY);
    // The click counts as handled even when it hits no group, so it is not passed on to what lies
    // behind the window.
    return true;
  }
  clickColorPalette(*this, localX, localY);
  return true;
}

bool clickOwnershipGroup(PaletteCP& window, Art& part, int x, int y) {
  const int across = x - 8, down = y - kSwatchTop;
  // Negative distances must be refused before the division, which rounds towards zero: a click
  // just left of the first swatch would otherwise select group 0.
  if (across < 0 || down < 0 || down > kSwatchHeight || across >= kSwatchStepX * ownershipGroupCount(part))
    return false;
  window.selectedColumn = across / kSwatchStepX;
  loadGroupIntoPalette(window, part);
  paintControlPanels();  // the palette window among the panels that show its colour
  return true;
}

bool clickColorPalette(PaletteCP& window, int x, int y) {
  Palette* palette = shownPalette(window);
  if (!palette) return false;
  const bool acrossSwatches = x >= 9 && x < 383;
  int index = -1;
  if (acrossSwatches && y >= 55 && y < 159) {
    window.selectedColumn = (x - 8) / kSwatchStepX;
    window.selectedRow = (y - 54) / kSwatchStepY;
    window.bottomRow = false;
    index = kSwatchColumns * window.selectedRow + window.selectedColumn;
  } else if (acrossSwatches && y >= 215 && y < 235) {
    window.selectedColumn = (x - 8) / kSwatchStepX;
    window.bottomRow = true;
    index = kUpperSwatchCount + window.selectedColumn;
  }
  if (index >= 0) {
    // define works once: the click stores the current colour in the swatch and switches it off, so
    // the next click picks a colour again.
    if (palette->define.value) {
      palette->customColor.value[unsigned(index)] = palette->color.value;
      palette->define.value = false;
    } else {
      palette->color.value = palette->customColor.value[unsigned(index)];
    }
  } else if (x >= 23 && x < 374 && y >= 162 && y < 211) {
    // The colour is read from the drawn pixel and not computed again, so it has 8 bits per
    // channel. The area lies within the rows 161 to 210 that the gradient covers, and the swatch
    // selection stays as it was.
    const uint32_t pixel = window.canvas().at(x, y);
    palette->color.value = {channelOf(pixel, 16), channelOf(pixel, 8), channelOf(pixel, 0)};
  } else {
    return false;
  }
  // Reached only after a swatch or the gradient was hit; a miss has already returned false and
  // leaves a text edit running.
  stopTextEditing(window);
  // The palette window among the panels that show its colour (the colour picker's node panel).
  paintControlPanels();
  return true;
}
