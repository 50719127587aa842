#pragma once

// The settings of the colour-painting tools: Palette (colour-code entry editing
// switches and the custom colours), Brush (fade, opacity, radius, smudge) and
// Fill (what a fill covers and its tolerance). The painting and palette commands
// read these fields; the classes hold them and own the painting working storage.

#include "aids/visual_aid.h"
#include "core/field.h"
#include "core/node.h"

class Palette : public Node, public MField<13> {
 public:
  static constexpr int kTypeId = 245;
  static constexpr int kDefaultColorCount = 90;

  Palette();

  Field* field(int i) override { return fieldAt(i); }
  int fieldCount() const override { return size; }
  int typeId() const override { return kTypeId; }

  // The group element index list; an index outside it throws the list.
  int fieldInt(int& group) override;
  void setFieldInt(int& group, int& value) override;
  M_<int>* fieldInts() override { return &groupElements; }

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

  M_<int> groupElements{0};
};

// The 90 custom colours of a new Palette, as red, green, blue triples.
extern const float g_defaultPaletteColors[Palette::kDefaultColorCount * 3];

class Brush : public Node, public MField<4>, public VisualAid {
 public:
  static constexpr int kTypeId = 247;
  static constexpr int kCirclePointCount = 129;

  Brush();

  Field* field(int i) override { return fieldAt(i); }
  int fieldCount() const override { return size; }
  int typeId() const override { return kTypeId; }

  // A Brush has no element groups: both slots throw the brush.
  int fieldInt(int& group) override;
  void setFieldInt(int& group, int& value) override;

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

class Fill : public Node, public MField<4> {
 public:
  static constexpr int kTypeId = 248;

  Fill();

  Field* field(int i) override { return fieldAt(i); }
  int fieldCount() const override { return size; }
  int typeId() const override { return kTypeId; }

  // A Fill has no element groups: both slots throw the fill.
  int fieldInt(int& group) override;
  void setFieldInt(int& group, int& value) override;

  FD<bool, Single> model{true};
  FD<bool, Single> part;
  FD<bool, Single> patch;
  FD<float, Single> tolerance{0};

  // Working storage of a fill, filled and read by the painting code.
  M_<int> fillVertices;
  M_<Color3f> fillColors;
};
