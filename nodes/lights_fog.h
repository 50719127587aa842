#pragma once

// The VRML97 point and spot lights, which only hold their fields; the fog nodes
// Fog and Fog2 (a fog with a start distance and a density), which set the
// device fog when drawn and apply it again after their colour or a distance
// changes; and WorldInfo, whose netSave switch is frozen while the program is
// joined to a multi-user world.

#include "core/field.h"
#include "core/on_set_field.h"
#include "core/string.h"
#include "nodes/built_flag_fields.h"
#include "nodes/node_class.h"

class PointLight : public NodeClass<PointLight, Node, NodeTypeId::PointLight, 8, refusesElementIndex> {
 public:
  PointLight();

  FD<float, Single> ambientIntensity{0};
  FD<Vec3<float>, Single> attenuation{Vec3<float>{1, 0, 0}};
  FD<Color3f, Single> color{Color3f{1, 1, 1}};
  FD<bool, Single> global{true};
  FD<float, Single> intensity{1};
  FD<Vec3<float>, Single> location;
  FD<bool, Single> on{true};
  FD<float, Single> radius{100};
};

class SpotLight : public NodeClass<SpotLight, Node, NodeTypeId::SpotLight, 11, refusesElementIndex> {
 public:
  SpotLight();

  FD<float, Single> ambientIntensity{0};
  FD<Vec3<float>, Single> attenuation{Vec3<float>{1, 0, 0}};
  FD<float, Single> beamWidth{1.570796f};
  FD<Color3f, Single> color{Color3f{1, 1, 1}};
  FD<float, Single> cutOffAngle{0.785398f};
  FD<Vec3<float>, Single> direction{Vec3<float>{0, 0, -1}};
  FD<bool, Single> global{true};
  FD<float, Single> intensity{1};
  FD<Vec3<float>, Single> location;
  FD<bool, Single> on{true};
  FD<float, Single> radius{100};
};

// The fog a fog node draws with: enabled when fogType names a type, linear when
// its second character is "I" (as in "LINEAR").
void drawFog(Node& node, const String& fogType, const Color3f& color, float start, float end, float density);

class Fog : public NodeClass<Fog, Node, NodeTypeId::Fog, 5, refusesElementIndex> {
 public:
  using Color = BuiltFlagSingle<Color3f>;
  using VisibilityRange = BuiltFlagSingle<float>;

  Fog();

  // Linear from 0 to visibilityRange, or exponential with density 1.
  void render(Matrix world, Vec3<float> scale) override;

  Color color{&built, Color3f{1, 1, 1}};
  FD<String, Single> fogType{String("LINEAR")};
  VisibilityRange visibilityRange{&built, 0};
  FD<bool, Single> set_bind;
  FD<bool, Single> isBound;
};

// Refuses element indices like a class without a list, yet hands out a list of
// one entry that nothing reads.
class Fog2 : public NodeClass<Fog2, Node, NodeTypeId::Fog2, 7, refusesElementIndex> {
 public:
  using Color = BuiltFlagSingle<Color3f>;
  // Serves visibilityRange, visibilityStart and density.
  using VisibilityRange = BuiltFlagSingle<float>;

  Fog2();

  // Linear from visibilityStart to visibilityRange, or exponential with density.
  void render(Matrix world, Vec3<float> scale) override;
  M_<int>* fieldInts() override { return &unusedElementIndices; }

  Color color{&built, Color3f{1, 1, 1}};
  FD<String, Single> fogType{String("LINEAR")};
  VisibilityRange visibilityRange{&built, 0};
  VisibilityRange visibilityStart{&built, 0};
  VisibilityRange density{&built, 0};
  FD<bool, Single> set_bind;
  FD<bool, Single> isBound;
  M_<int> unusedElementIndices{0};
};

class WorldInfo : public NodeClass<WorldInfo, Node, NodeTypeId::WorldInfo, 5, 1> {
 public:
  WorldInfo();

  // netSave keeps its value while the program is joined to a multi-user world.
  void setNetSave(const bool& newValue);

  FD<String, Single> title;
  FD<String, Single> author;
  FD<String, Single> website;
  FD<String, Multiple> info;
  OnSet<WorldInfo, bool, Single, &WorldInfo::setNetSave> netSave{this};
};
