#pragma once

// The option nodes of the exporters: ExportMovie (movie output, the POV-Ray
// switch and one switch per movie container), ExportVrmlX3d (VRML97 and X3D
// output), and the POV-Ray scene nodes PovLight and PovFog.
//
// [SECTION] One-of-N choices
// [SECTION] ExportMovie and ExportVrmlX3d
// [SECTION] PovLight and PovFog

#include "core/field.h"
#include "core/node.h"
#include "core/on_set_field.h"
#include "core/pov_ray.h"
#include "nodes/node_class.h"

// ---------------------------------------------------------------------------
// [SECTION] One-of-N choices
// ---------------------------------------------------------------------------

// A member of a group of boolean fields that name alternatives: setting it, to
// whatever value, makes it TRUE and the other members FALSE (written directly,
// without their own set), then repaints the top window.
class ChoiceField : public FD<bool, Single> {
 public:
  explicit ChoiceField(bool initial = false) : FD(initial) {}
  void set(const bool&) override;

  // The members of the group, this field among them.
  ChoiceField* const* group = nullptr;
  int groupSize = 0;
};

// Makes the fields members of one group; group must outlive them.
template <int N>
void joinChoiceGroup(ChoiceField* const (&group)[N]) {
  for (ChoiceField* member : group) {
    member->group = group;
    member->groupSize = N;
  }
}

// ---------------------------------------------------------------------------
// [SECTION] ExportMovie and ExportVrmlX3d
// ---------------------------------------------------------------------------

// True when no row of the scene tree holds a PovLight.
bool sceneLacksPovLight();

class ExportMovie : public NodeClass<ExportMovie, Node, NodeTypeId::ExportMovie, 7, refusesElementIndex> {
 public:
  ExportMovie();

  // Shows or hides the POV-Ray-only material fields of the effect types by
  // povRay, and makes avi the format when none is chosen.
  void update() override;

  // output, a push button: runs the POV-Ray movie export and stays FALSE.
  void outputPressed(const bool&);
  // povRay: stores the value and updates the node; switched on, it puts a
  // PovLight into the current scene when the scene tree lists none.
  void setPovRay(const bool& newValue);

  // Opens the program's data folder in the desktop's browser; keeps its value.
  // Shared with ExportVrmlX3d, and needs nothing of either node.
  class OpenOutputFolder : public FD<bool, Single> {
   public:
    void set(const bool&) override;
  };
  using MovieAVI = ChoiceField;
  using MovieMPG = ChoiceField;
  using MovieMP4 = ChoiceField;
  using MovieFLV = ChoiceField;

  OnSet<ExportMovie, bool, Single, &ExportMovie::outputPressed> output{this};
  OpenOutputFolder openOutputFolder;
  OnSet<ExportMovie, bool, Single, &ExportMovie::setPovRay> povRay{this};
  MovieAVI avi;
  MovieMPG mpg;
  MovieMP4 mp4;
  MovieFLV flv;

 private:
  ChoiceField* const formats_[4] = {&avi, &mpg, &mp4, &flv};
};

class ExportVrmlX3d
    : public NodeClass<ExportVrmlX3d, Node, NodeTypeId::ExportVrmlX3d, 14, refusesElementIndex> {
 public:
  ExportVrmlX3d();

  // output, a push button: runs the VRML/X3D export with this node's settings.
  void outputPressed(const bool&);
  using OpenOutputFolder = ExportMovie::OpenOutputFolder;
  using Vrml = ChoiceField;
  using X3dVrmlClassic = ChoiceField;
  using X3dXml = ChoiceField;

  OnSet<ExportVrmlX3d, bool, Single, &ExportVrmlX3d::outputPressed> output{this};
  OpenOutputFolder openOutputFolder;
  FD<bool, Single> gZip{true};
  Vrml vrml{true};
  X3dVrmlClassic x3dVrmlClassic;
  X3dXml x3dXml;
  FD<bool, Single> genHAnimNodes;
  FD<bool, Single> genIdxTriSetNodes;
  FD<bool, Single> genContactSBVT{true};
  FD<bool, Single> genNormals{true};
  FD<bool, Single> genColorIndex;
  FD<bool, Single> segmentedParts;
  FD<float, Single> roundCoords{3};
  FD<bool, Single> scriptAsRoutes;

 private:
  ChoiceField* const formats_[3] = {&vrml, &x3dVrmlClassic, &x3dXml};
};

// ---------------------------------------------------------------------------
// [SECTION] PovLight and PovFog
// ---------------------------------------------------------------------------

// Takes the node at parentIndex out of a list that the preparation walk of an
// exported scene copy visits, leaving the index on the node that follows it.
void leaveParentList(M_<Ptr<Node>>& parentList, int parentIndex);

// Both leave an exported copy of a scene: the preparation walk takes them out
// of their parent's list.
class PovLight : public NodeClass<PovLight, Node, NodeTypeId::PovLight, 11, refusesElementIndex>,
                 public PovRay {
 public:
  PovLight();

  // A light_source block.
  void writePovRay(String& text, M_<Effect*>& declared, Matrix world, Matrix normal) override;
  void countNodes(M_<Ptr<Node>>& parentList, int& parentIndex, Node* context) override;

  using Pointlight = ChoiceField;
  using Spotlight = ChoiceField;
  using Shadowless = ChoiceField;

  FD<Vec3<float>, Single> location{Vec3<float>{0, 0, 100}};
  FD<Color3f, Single> color{Color3f{1, 1, 1}};
  Pointlight pointlight{true};
  Spotlight spotlight;
  Shadowless shadowless;
  FD<float, Single> radius{0.523598776f};
  FD<float, Single> falloff{0.785398163f};
  FD<float, Single> tightness{0};
  FD<Vec3<float>, Single> point_at{Vec3<float>{0, 0, 0}};
  FD<float, Single> fade_distance{0};
  FD<float, Single> fade_power{0};

 private:
  ChoiceField* const kinds_[3] = {&pointlight, &spotlight, &shadowless};
};

class PovFog : public NodeClass<PovFog, Node, NodeTypeId::PovFog, 9, refusesElementIndex>, public PovRay {
 public:
  PovFog();

  // A fog block.
  void writePovRay(String& text, M_<Effect*>& declared, Matrix world, Matrix normal) override;
  void countNodes(M_<Ptr<Node>>& parentList, int& parentIndex, Node* context) override;

  FD<float, Single> lambda{2};
  FD<int, Single> fog_type{1};
  FD<float, Single> fog_offset{0};
  FD<float, Single> fog_alt{0};
  FD<int, Single> octaves{6};
  FD<float, Single> omega{0.5f};
  FD<Vec3<float>, Single> turbulence{Vec3<float>{0, 0, 0}};
  FD<float, Single> turb_depth{0.5f};
  FD<Vec3<float>, Single> up{Vec3<float>{0, 1, 0}};
};
