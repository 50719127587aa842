#pragma once

// MonoColorEffect: the surface effect that draws its parts in one material.
// Its color list holds one entry per vertex of its parts, all white, so the
// parts' corners index it as they would a ColorEffect's; its brilliance starts
// at 1 although its type declares 0, so a new effect is written with it.

#include "core/field.h"
#include "model/effect.h"
#include "nodes/node_class.h"

class MonoColorEffect : public NodeClass<MonoColorEffect, Effect, monoColorEffectTypeId, 22, 1> {
 public:
  MonoColorEffect();

  int entryCount() override { return color.value.count; }
  // For each part of the list, in order: as many white entries as the part has
  // vertices, then every corner of the part's triangles indexes the entry of its
  // vertex in the combined numbering. A corner without an owning part is a
  // ModelError.
  void assignPartEntries(M_<Art*>& list) override;
  // An empty element index list throws it.
  void setFirstFieldInt(int value) override { elementIndices[0] = value; }

  FD<Color3f, Single> ambient{Color3f{.2f, .2f, .2f}};
  FD<Color3f, Single> diffuse{Color3f{.8f, .8f, .8f}};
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
