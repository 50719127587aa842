#pragma once

// The settings of the colour-painting tools: Palette (colour-code entry editing
// switches and the custom colours), Brush (fade, opacity, radius, smudge) and
// Fill (what a fill covers and its tolerance). The painting and palette commands
// read these fields; the classes hold them and own the painting working storage.

#include "nodes/visual_aid.h"
#include "core/field.h"
#include "core/node.h"
#include "nodes/node_class.h"

class Palette : public NodeClass<Palette, Node, 245, 13, 1> {
 public:
  static constexpr int kDefaultColorCount = 90;

  Palette();

  // The colour-code editing switches run the palette window's commands; they do
  // nothing while no palette window is open.
  class Insert : public FD<bool, Single> {
   public:
    void set(const bool&) override;
  };
  class Delete : public FD<bool, Single> {
   public:
    void set(const bool&) override;
  };
  class Coords : public FD<int, Single> {
   public:
    void set(const int& newValue) override;
  };
  class Weight : public FD<float, Single> {
   public:
    void set(const float& newValue) override;
  };
  class Color : public FD<Color3f, Single> {
   public:
    void set(const Color3f& newValue) override;
  };

  Insert insert;
  Delete remove;  // the field "delete"
  Coords coords;
  Weight weight;
  FD<bool, Single> autoWeightDivide{true};
  Color color;
  FD<bool, Single> define;
  FD<bool, Single> dropper;
  FD<bool, Single> rectangle;
  FD<bool, Single> fill;
  FD<bool, Single> vertex;
  FD<bool, Single> triangle;
  FD<Color3f, Multiple> customColor;
};

// The palette the colour commands use.
extern Ptr<Palette> currentPalette;

// The 90 custom colours of a new Palette, as red, green, blue triples.
extern const float g_defaultPaletteColors[Palette::kDefaultColorCount * 3];

class Brush : public NodeClass<Brush, Node, 247, 4, refusesElementIndex>, public VisualAid {
 public:
  static constexpr int kCirclePointCount = 129;

  Brush();

  // Builds the brush circle of the 3D view at the current radius.
  void showHandles() override;

  class Radius : public FD<float, Single> {
   public:
    Radius(Brush* owner, float initial) : FD(initial), owner(owner) {}
    void set(const float& newValue) override;
    Brush* owner;
  };

  FD<float, Single> fade{0.5f};
  FD<float, Single> opacity{1};
  Radius radius{this, 0.2f};
  FD<bool, Single> smudge;

  // The circle drawn around the brush position: the first point repeats as the last.
  M_<Vec3<float>> circle;

  // Working storage of a paint stroke, filled and read by the painting code.
  M_<int> strokeVertices;
  M_<Color3f> strokeColors;
  M_<float> strokeWeights;
  int strokeCount = 0;
};

class Fill : public NodeClass<Fill, Node, 248, 4, refusesElementIndex> {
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
