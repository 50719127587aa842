#pragma once

// The settings of the colour-painting tools: Palette (colour-code entry editing
// switches and the custom colours), Brush (fade, opacity, radius, smudge),
// ColorPicker (blend) and Fill (what a fill covers and its tolerance). The painting and palette commands
// read these fields; the classes hold them and own the painting working storage.

#include "core/field.h"
#include "core/node.h"
#include "core/on_set_field.h"
#include "nodes/node_class.h"
#include "nodes/setup_nodes.h"
#include "nodes/visual_aid.h"

class Palette : public NodeClass<Palette, Node, NodeTypeId::Palette, 13, 1> {
 public:
  static constexpr int kDefaultColorCount = 90;

  Palette();

  // The colour-code editing switches run the palette window's commands; they do
  // nothing while no palette window is open.
  // insert and delete are push buttons; coords, weight and color keep a value
  // only when the window's command accepts it.
  void insertPressed(const bool&);
  void deletePressed(const bool&);
  void setCoords(const int& newValue);
  void setWeight(const float& newValue);
  void setColor(const Color3f& newValue);

  OnSet<Palette, bool, Single, &Palette::insertPressed> insert{this};
  OnSet<Palette, bool, Single, &Palette::deletePressed> remove{this};  // the field "delete"
  OnSet<Palette, int, Single, &Palette::setCoords> coords{this};
  OnSet<Palette, float, Single, &Palette::setWeight> weight{this};
  FD<bool, Single> autoWeightDivide{true};
  OnSet<Palette, Color3f, Single, &Palette::setColor> color{this};
  FD<bool, Single> define;
  FD<bool, Single> dropper;
  FD<bool, Single> rectangle;
  FD<bool, Single> fill;
  FD<bool, Single> vertex;
  FD<bool, Single> triangle;
  FD<Color3f, Multiple> customColor;
};


// The 90 custom colours of a new Palette, as red, green, blue triples.
extern const float g_defaultPaletteColors[Palette::kDefaultColorCount * 3];

// One texel without alpha.
struct Pix24 {
  unsigned char r = 0, g = 0, b = 0;
};

class Brush : public NodeClass<Brush, Node, NodeTypeId::Brush, 4, refusesElementIndex>, public VisualAid {
 public:
  static constexpr int kCirclePointCount = 129;

  Brush();

  // The outline under the pointer follows the new radius.
  void radiusChanged() { showAid(); }

  FD<float, Single> fade{0.5f};
  FD<float, Single> opacity{1};
  AfterSet<Brush, float, Single, &Brush::radiusChanged> radius{this, 0.2f};
  FD<bool, Single> smudge;

  // Working storage of a paint stroke, filled and read by the painting code. strokeWeights holds
  // the strongest coverage reached so far in the stroke: one per colour index on a colour effect,
  // one per texel (column + width x row) on a texture.
  M_<int> strokeVertices;
  M_<Color3f> strokeColors;
  M_<float> strokeWeights;
  int strokeCount = 0;
  // A stroke on a texture: the image as it was when the stroke started, one Pix24 per texel in
  // the same order as strokeWeights, and its size.
  bool strokeOnTexture = false;
  M_<Pix24> strokeTexels;
  int strokeTextureWidth = 0, strokeTextureHeight = 0;
};

// The colour picker's setting: blend takes the colour interpolated across the picked triangle.
class ColorPicker : public NodeClass<ColorPicker, Node, NodeTypeId::ColorPicker, 1, refusesElementIndex> {
 public:
  ColorPicker();

  FD<bool, Single> blend{true};
};

class Fill : public NodeClass<Fill, Node, NodeTypeId::Fill, 4, refusesElementIndex> {
 public:
  Fill();

  FD<bool, Single> model{true};
  FD<bool, Single> part;
  FD<bool, Single> patch;
  FD<float, Single> tolerance{0};

  // Working storage of a fill, filled and read by the painting code.
  M_<int> fillVertices;
  M_<Color3f> fillColors;
};
