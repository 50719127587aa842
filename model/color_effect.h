#pragma once

// ColorEffect: the surface effect that gives every triangle corner a colour of
// its own. Its color list holds the corner colours; the other fields describe
// the material the parts are drawn and exported with.

#include "core/field.h"
#include "model/effect.h"
#include "nodes/node_class.h"

class ColorEffect : public NodeClass<ColorEffect, Effect, colorEffectTypeId, 22, 1> {
 public:
  // Repaints every corner of the parts that use the effect with the new colour.
  class Diffuse : public FD<Color3f, Single> {
   public:
    explicit Diffuse(ColorEffect* owner) : FD(Color3f{.8f, .8f, .8f}), owner(owner) {}
    void set(const Color3f& colour) override;
    ColorEffect* owner;
  };

  ColorEffect();

  int entryCount() override { return color.value.count; }
  void prepareExportShape(Shape& shape) override;
  void assignPartEntries(M_<Art*>& parts) override;
  void appendEntries(Effect& other) override;
  // An empty element index list throws it.
  void setFirstFieldInt(int value) override;
  void clearEntries() override { color.value.resize(0); }

  FD<Color3f, Single> ambient{Color3f{.2f, .2f, .2f}};
  Diffuse diffuse{this};
  FD<float, Single> brilliance{1};
  FD<Color3f, Single> emissive{Color3f{0, 0, 0}};
  FD<float, Single> shininess{.2f};
  FD<Color3f, Single> specular{Color3f{0, 0, 0}};
  FD<bool, Single> backfaceRender;
  FD<float, Single> phong{0};
  FD<float, Single> phong_size{40};
  FD<float, Single> roughness{.05f};
  FD<float, Single> crand{0};
  FD<bool, Single> conserve_energy;
  FD<Color3f, Single> reflection{Color3f{0, 0, 0}};
  FD<bool, Single> fresnel;
  FD<float, Single> falloff{0};
  FD<float, Single> exponent{1};
  FD<float, Single> metallic{1};
  FD<float, Single> iridescence{0};
  FD<float, Single> thickness{0};
  FD<float, Single> turbulence{0};
  FD<float, Single> transparency{0};
  FD<Color3f, Multiple> color;
};
