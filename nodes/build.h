#pragma once

// Build: a node of a model's build list, the model's edit history. The model's build cycle replays
// the list in order (each build's setup function, then Build::doBuild); the model registers the
// patches the builds generate (Build::registerWithModel) and numbers them; mirror pairing ties left
// and right twins together. The operations are listed in the order the rest of the program knows
// them; each has the default that every build keeps unless its class says otherwise.
//
// Builds whose operations need the model's classes (registration, the patch refresh after a field
// set) have them defined with the model's patch lists (model/patch_lists.cpp), which is the
// operation's own file.

#include "core/array.h"
#include "core/field.h"
#include "core/node.h"
#include "core/ptr.h"
#include "nodes/event_handler_field.h"
#include "nodes/node_state.h"

class Art;
class NurbsPatch;
class Quiltex;

// A build's setup field: a function set into it becomes the build's "void setup()" (it keeps the
// parameters it declares), which the build cycle calls before the build.
class SetupField : public EventHandlerField {
 public:
  explicit SetupField(Node* build) : EventHandlerField(build, "setup") {}
};

class Build : public Node {
 public:
  // A twin that outlives the build forgets it.
  ~Build() override;

  // 1. Applies the build to its target.
  virtual void doBuild() = 0;
  // 2. The first patch the build generates; none for builds that make no patch.
  virtual NurbsPatch* primaryPatch() { return nullptr; }
  // 3. The twin build that mirror pairing found; none until paired.
  virtual Build* mirrorPartner() { return partnerBuild; }
  // 4. How many patches the build generates; they follow the primary patch in the model's patch
  //    list after registration.
  virtual int patchCount() { return 0; }
  // 5. and 6. The cage field of the generated patches (builds without patches answer TRUE and set
  //    nothing); the scene tree shows a narrow bar for a build that answers FALSE.
  virtual bool isCageShown() { return true; }
  virtual void setCageShown(bool) {}
  // 7. Sets the build's own mirror field through its handler.
  virtual void setMirror(bool) {}
  // 8. Appends the build's generated patches to the model's patch list.
  virtual void registerWithModel(Quiltex&) {}
  // 9. and 10. The transform tool's drag: keep the current transform, recompute it from the kept
  //    one and the tool.
  virtual void saveTransform() {}
  virtual void applyAidTransform() {}
  // 11. Prepares the generated patches for conversion into free patches.
  virtual void linkCage() {}
  // 12. Appends the build's patch points and weights to the model's shared control points.
  virtual void appendControlPoints() {}
  // 13. Whether the build refers to the part; a build whose part field is a list also appends
  //     every Part of that list to relatedParts (each once).
  virtual bool usesPart(Art*, M_<Art*>&) { return false; }

  // The build's setup field, whose script function runs before the build; none for builds that do
  // not say where theirs is.
  virtual FD<Ptr<Node>, Single>* setupField() { return nullptr; }

  // A build's body accepts one member function, "setup", stored in its setup field in place of the
  // one it held; any other name, or a build without a setup field, refuses (the scene reader defines
  // it with the other script declarations it reads).
  void readMemberFunction(const String& text, int& pos, Node* context) override;

  // After a field set: a build that generates patches re-meshes them at once in a model whose
  // bnspe is TRUE (a patch itself does nothing more).
  void refreshGeneratedPatches() override;

  // Pairs the build with its twin both ways (each side's previous twin forgets it first); nullptr
  // unpairs both sides.
  void setMirrorPartner(Build* partner);

 private:
  Build* partnerBuild = nullptr;  // not owned; written by setMirrorPartner only
  static Build*& partnerLink(Build& build) { return build.partnerBuild; }
};

