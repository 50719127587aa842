// An open scene with one model of immediate parts coloured by a ColorEffect, its scene-tree rows,
// the key maps of the program, a recording message sink and the poly-edit mode; keys go through the
// shell's key-down entry. Everything the commands change is put back after each test.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "app/key_binding_tables.h"
#include "app/scene_tree_context_menu.h"
#include "app/node_classes.h"
#include "commands/key_dispatch.h"
#include "commands/selection_state.h"
#include "commands/undo_redo.h"
#include "core/global_lists.h"
#include "core/held_keys.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/color_effect.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "modelling/poly_edit.h"
#include "nodes/settings.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"
#include "nodes/paint_tools.h"
#include "platform/keys.h"
#include "platform/message_box.h"
#include "nodes/viewpoint.h"
#include "render/renderer.h"
#include "tests/edits/edit_fixture.h"
#include "tests/modelling/key_and_menu_presses.h"
#include "ui/menu.h"
#include "ui/poly_edit_selection.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_menu.h"

class PolyEditTest : public ::testing::Test {
 protected:
  static constexpr int kPolyEditMode = 0x8;

  void SetUp() override {
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
    savedSettings_ = settingsNode;
    settingsNode = new Settings();
    savedScene_ = currentScene;
    currentScene = new Scene();
    currentScene->mode.value = kPolyEditMode;
    previousSink_ = setMessageSink(&messages);
    clearKeyMaps();
    fillInitialKeyMaps();
    registerShortcutKeys();
    savedPerspective_ = perspectiveView;
    perspectiveView = false;
    model = new Quiltex();
    colours = new ColorEffect();
    model->effect.set(Ptr<Node>(colours.get()));
    currentScene->children.value.append(model.get());
  }

  void TearDown() override {
    setMessageSink(previousSink_);
    clearKeyMaps();
    heldKeys().clear();
    perspectiveView = savedPerspective_;
    copiedPart.release();
    selectedTriangles.resize(0);
    selectedVertices.resize(0);
    selectedControlPoints.resize(0);
    sceneTreeRows.releaseStorage();
    visibleSceneTreeRows.releaseStorage();
    model->patches.resize(0);
    releaseScratchParts();
    g_menuSlotNode = nullptr;  // a row menu's paste branch names the model's nodes
    currentScene = savedScene_;
    settingsNode = savedSettings_;
  }

  // A top part (or a child of parent) with the points, one white colour entry per point.
  ImmediatePart& addPart(const char* name, std::initializer_list<Vec3<float>> points, Art* parent = nullptr) {
    Ptr<ImmediatePart> part = new ImmediatePart();
    part->name = name;
    for (const Vec3<float>& p : points) part->coord.value.append(p);
    if (parent)
      parent->part.value.append(part.get());
    else
      model->skeleton.value.append(part.get());
    return *part;
  }

  // A triangle held by holder with corners (owner, vertex); each corner gets a colour entry of its own.
  void addTriangle(Art& holder, Art& a, int va, Art& b, int vb, Art& c, int vc, Color3f colour = {1, 1, 1}) {
    S_Triangle t;
    Art* owners[3] = {&a, &b, &c};
    const int vertices[3] = {va, vb, vc};
    for (int k = 0; k < 3; ++k) {
      t.corners[k] = {owners[k], vertices[k], colours->color.value.count};
      colours->color.value.append(colour);
    }
    holder.triangles.append(t);
  }

  // A 3 x 3 flat mirrored patch in the build list, its columns at x0, x0 + step, x0 + 2 step and its
  // rows at y 0 .. 2.
  NurbsPatch& addFlatPatch(const char* name, float x0, float step) {
    Ptr<NurbsPatch> flat = new NurbsPatch();
    flat->name = name;
    flat->uJoinEnds.value = false;
    flat->mirror.value = true;
    flat->dim.value = {3, 3};
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) {
        flat->designPoint.value.append({x0 + step * float(c), float(r), 0});
        flat->weight.value.append(1);
      }
    makeQuadraticBezierSplineKnots(flat->uKnot.value, 3);
    makeQuadraticBezierSplineKnots(flat->vKnot.value, 3);
    flat->weightPoints();
    model->build.value.append(flat.get());
    return *flat;
  }
  // The build list registered, its patches' points gathered and regenerated.
  void preparePatches() {
    model->rebuildBuildLists();
    model->gatherControlPoints();
    for (NurbsPatch* each : model->patches) each->regenerate();
  }

  // The part tree numbered, users listed, matrices made and the rows built.
  void settle() {
    model->rebuildParts();
    model->rebuildVertexUserLists();
    model->recomputeWorldMatrices();
    rebuildSceneTreeList();
  }

  // The part selected in the tree with the poly-edit selection on its vertex.
  void selectVertex(Art& part, int vertex) {
    selectSceneTreeRowOf(&part);
    model->selectedVertex = vertex;
    model->triangleArt.release();
    refreshPolyEditSelection();
  }

  // A key through the shell's key-down entry, with the modifiers and any extra key held.
  static bool press(int key, bool ctrl = false, bool alt = false, bool shift = false) {
    return pressKeyWithModifiers(key, ctrl, alt, shift);
  }

  // Runs the entry of the selected row's scene-tree menu.
  static void chooseFromRowMenu(const char* caption) { chooseMenuEntry(buildSceneTreeMenu, caption); }

  // A part that a Stem of a patch makes (the Stem keeps its mesh), with the points and triangles
  // (vertex triples); its Stem and the Stem's patch. The patch list and scratch parts are put back
  // after each test.
  void addGeneratedPart(std::initializer_list<Vec3<float>> points,
                        std::initializer_list<std::array<int, 3>> triangles) {
    generated = new Part();
    generated->name = "generated";
    model->skeleton.value.append(generated.get());
    for (const Vec3<float>& p : points) generated->coord.value.append(p);
    for (const std::array<int, 3>& t : triangles)
      addTriangle(*generated, *generated, t[0], *generated, t[1], *generated, t[2]);
    stem = new Stem();
    stem->store.value = true;
    stem->firstGeneratedTriangle = 0;
    stem->part.value.append(generated.get());
    patch = new NurbsPatch();
    patch->stem.value.append(stem.get());
    settle();
    listInTree(*patch);
  }

  // The patch in the model's patch list and in the tree's rows, where the owner of a generated
  // triangle is looked up. It is listed at the scene's top, outside the model's builds, so the build
  // cycle leaves the part as the test made it.
  void listInTree(NurbsPatch& listed) {
    listed.model = model.get();
    model->patches.append(&listed);
    currentScene->children.value.append(&listed);
    rebuildSceneTreeList();
  }
  // The patch out of the tree's rows and the patch list.
  void unlistFromTree(NurbsPatch& listed) {
    model->patches.resize(0);
    M_<Ptr<Node>>& top = currentScene->children.value;
    for (int i = top.count - 1; i >= 0; --i)
      if (top.data[i].get() == &listed) top.erase(i);
    rebuildSceneTreeList();
  }

  // Runs the item at the end of the caption path through the menu's branches; false when one is
  // missing.
  static bool chooseFromMenu(Menu& menu, std::initializer_list<const char*> path) {
    Menu* at = &menu;
    for (auto step = path.begin(); step != path.end(); ++step) {
      MenuItem* found = nullptr;
      std::string captions;
      for (const Ptr<MenuItem>& item : at->items) {
        if (item->caption == *step) found = item.get();
        captions += std::string(item->caption.text()) + "|";
      }
      if (!found) {
        ADD_FAILURE() << "no entry " << *step << " among " << captions;
        return false;
      }
      if (step + 1 == path.end()) {
        found->act();
        return true;
      }
      auto* branch = dynamic_cast<BranchMenuItem*>(found);
      if (!branch) return false;
      at = branch->subMenu.get();
    }
    return false;
  }
  // The same through the selected row's scene-tree menu.
  static bool chooseFromRowMenu(std::initializer_list<const char*> path) {
    Ptr<Menu> menu = new Menu;
    buildSceneTreeMenu(*menu);
    return chooseFromMenu(*menu, path);
  }

  std::string lastMessage() const {
    return messages.requests().empty() ? std::string() : messages.requests().back().text;
  }

  void expectRulesHold() { EXPECT_EQ(ownershipFaults(*model), ""); }

  static Vec3<float> cornerPoint(const Art& holder, int triangle, int corner) {
    const S_Corner& c = holder.triangles.data[triangle].corners[corner];
    return c.owner->coord.value[unsigned(c.vertex)];
  }

  RecordingMessageSink messages;
  Ptr<Quiltex> model;
  Ptr<ColorEffect> colours;
  Ptr<Part> generated;
  Ptr<Stem> stem;
  Ptr<NurbsPatch> patch;

 private:
  Ptr<Scene> savedScene_;
  Ptr<Settings> savedSettings_;
  MessageSink* previousSink_ = nullptr;
  bool savedPerspective_ = true;
};
