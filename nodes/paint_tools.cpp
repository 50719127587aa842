/*
 * Lists the fields of the painting-tool nodes and ties palette edits to the palette commands.
 * Setting one of the palette's command fields runs its handler here, which calls the matching
 * command. The handlers that carry a value store it only after the command has returned true, so a
 * refused edit leaves the node as it was. The brush, picker and fill constructors only list
 * fields.
 */
#include "nodes/paint_tools.h"

#include <cmath>
#include <numbers>

#include "core/editor_hooks.h"


// clang-format off
const float g_defaultPaletteColors[Palette::kDefaultColorCount * 3] = {
    1, 0, 0,  0, 0.5f, 0.25f,  0, 0, 1,  1, 1, 0,  0, 1, 1,  1, 0.5f, 0,  1, 0, 1,
    0.25f, 0.25f, 0.25f,  0.5f, 0.8f, 0.8f,  0.85f, 0.45f, 0.39f,
    0.68f, 0.08f, 0.15f,  0.81f, 0.05f, 0.05f,  0.878f, 0.416f, 0.463f,  0.9f, 0.6f, 0.42f,
    0.98f, 0.74f, 0.63f,  1, 0.14f, 0,  0.5f, 1, 0,  0, 0, 0.5f,  0.7f, 0.7f, 0,  0.5f, 1, 1,
    0.784f, 0.251f, 0.251f,  0.9f, 0, 0.6f,  0.5f, 0.5f, 0.5f,  0.25f, 0.25f, 0.5f,
    0.68f, 0.38f, 0.298f,  0.88f, 0.36f, 0.34f,  0.82f, 0.322f, 0.302f,  0.89f, 0.43f, 0.31f,
    0.82f, 0.45f, 0.35f,  0.9f, 0.67f, 0.55f,
    0.86f, 0.08f, 0.24f,  0, 0.5f, 0.5f,  0, 0.5f, 1,  1, 1, 0.5f,  0, 0.8f, 0.8f,  0.5f, 0, 1,
    1, 0.5f, 1,  0.75f, 0.75f, 0.75f,  0.41f, 0.41f, 1,  0.51f, 0.31f, 0.21f,
    0.753f, 0.184f, 0.133f,  0.878f, 0.416f, 0.463f,  1, 0.604f, 0.714f,  0.965f, 0.745f, 0.647f,
    0.953f, 0.753f, 0.639f,  0, 0, 0,  0.141176f, 0.141176f, 0.141176f,
    0.282353f, 0.282353f, 0.282353f,  0.427451f, 0.427451f, 0.427451f,
    0.568627f, 0.568627f, 0.568627f,
    0.713726f, 0.713726f, 0.713726f,  0.854902f, 0.854902f, 0.854902f,  1, 1, 1,
    0.008f, 0.608f, 0.984f,  0.48f, 0.22f, 0.13f,  0.5f, 0, 0.25f,  0.68f, 0.08f, 0.15f,
    0.941f, 0.553f, 0.471f,  0.996f, 0.886f, 0.843f,  0.98f, 0.64f, 0.54f,
    0.5f, 0, 0.25f,  0.25f, 0.5f, 0.5f,  0.5f, 0.5f, 1,  1, 1, 0,  0.008f, 0.608f, 0.984f,
    1, 1, 0.8f,  0.91f, 0.702f, 0.58f,  0.25f, 0, 0.5f,  0.41f, 0.41f, 1,  0.29f, 0.17f, 0.06f,
    0.51f, 0.31f, 0.21f,  0.98f, 0.74f, 0.63f,  0.878f, 0.416f, 0.463f,  0.996f, 0.886f, 0.843f,
    0.98f, 0.64f, 0.54f,  0.192f, 0.078f, 0.031f,  0, 1, 0,  0, 0, 1,  0.86f, 0.08f, 0.24f,
    0, 1, 1,
    1, 0.5f, 0,  1, 1, 0,  0, 0, 0,  1, 0.5f, 1,  0.68f, 0.38f, 0.298f,  0.85f, 0.45f, 0.39f,
    0.5f, 0.25f, 0,  0.81f, 0.05f, 0.05f,  0.878f, 0.416f, 0.463f,  0.98f, 0.74f, 0.63f,
};
// clang-format on

// ---------------------------------------------------------------------------
// Palette
// ---------------------------------------------------------------------------

Palette::Palette() : customColor(M_<Color3f>(g_defaultPaletteColors, kDefaultColorCount * 3)) {
  // Written straight to the stored value, so constructing a node does not pass through setColor
  // and run a palette command.
  color.value = Color3f{1, 1, 1};
  // Thirteen addresses in declaration order, matching the 13 in the NodeClass arguments; adding a
  // field means changing both.
  setFields(&insert, &remove, &coords, &weight, &autoWeightDivide, &color, &define, &dropper, &rectangle,
            &fill, &vertex, &triangle, &customColor);
}

// The bool is ignored and not stored, so a handler call with false runs the command just as true
// does.
void Palette::insertPressed(const bool&) {
  insertPaletteColorCode();
}

void Palette::deletePressed(const bool&) {
  deletePaletteColorCode();
}

// Assigning coords.value directly stores the number without entering this handler again. With 4
// stored, a refused 7 leaves 4 in place.
void Palette::setCoords(const int& newValue) {
  if (setPaletteColorCodeCoords(newValue)) coords.value = newValue;
}

void Palette::setWeight(const float& newValue) {
  if (setPaletteColorCodeWeight(newValue)) weight.value = newValue;
}

// The colour is accepted or refused as a whole; a refusal keeps all three old channels.
void Palette::setColor(const Color3f& newValue) {
  if (setPaletteColorCodeColor(newValue)) color.value = newValue;
}

// ---------------------------------------------------------------------------
// Brush and Fill
// ---------------------------------------------------------------------------

Brush::Brush() {
  // The stroke arrays and counters are left out: they are plain members, not fields of the node.
  setFields(&fade, &opacity, &radius, &smudge);
}

ColorPicker::ColorPicker() {
  setFields(&blend);
}

Fill::Fill() {
  // Only the four settings are listed; fillVertices and fillColors remain plain working members.
  setFields(&model, &part, &patch, &tolerance);
}
