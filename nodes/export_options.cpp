/*
 * Holds the export settings and the POV-Ray light and fog nodes. Choosing a format clears the
 * others of its group, and pressing output starts the export. Turning POV-Ray on also adds a light
 * to an open scene that has none. In a node walk the light and fog drop out of the list, while
 * their writePovRay hands them to a layer operation.
 */
#include "nodes/export_options.h"

#include "core/editor_hooks.h"
#include "core/effect_type_flags.h"
#include "core/global_lists.h"
#include "core/layer_operations.h"
#include "core/program_state.h"
#include "platform/spawn.h"

// ---------------------------------------------------------------------------
// [SECTION] One-of-N choices
// ---------------------------------------------------------------------------

void ChoiceField::set(const bool&) {
  // The argument is ignored: setting a choice, even to false, selects it. With three choices,
  // setting the second leaves false, true, false.
  for (int i = 0; i < groupSize; ++i) group[i]->value = group[i] == this;
  value = true;
  repaintTopWindow();
}

// ---------------------------------------------------------------------------
// [SECTION] ExportMovie and ExportVrmlX3d
// ---------------------------------------------------------------------------

ExportMovie::ExportMovie() {
  setFields(&output, &openOutputFolder, &povRay, &avi, &mpg, &mp4, &flv);
  joinChoiceGroup(formats_);
}

void ExportMovie::update() {
  setEffectTypesPovRayMaterialFieldsEnabled(povRay.value);
  for (ChoiceField* format : formats_)
    if (format->value) return;
  // Reached when no format is chosen, so an update leaves at least one set.
  avi.value = true;
}

void ExportMovie::outputPressed(const bool&) {
  // Cleared before the export starts, so the field acts as a push button.
  output.value = false;
  exportPovRayMovie(0);
}

// The folder is handed to the desktop's opener as one argument, never through a shell.
void ExportMovie::OpenOutputFolder::set(const bool&) {
  openWithDesktop(dataFolderPath.text());
}

bool sceneLacksPovLight() {
  for (const SceneTreeListItem& row : sceneTreeRows)
    if (dynamic_cast<PovLight*>(row.node.get())) return false;
  return true;
}

void ExportMovie::setPovRay(const bool& newValue) {
  // Stored first because update reads it to enable or disable the material fields.
  povRay.value = newValue;
  update();
  if (newValue && currentScene && sceneLacksPovLight()) {
    currentScene->childrenField->value.insert(0, Ptr<Node>(new PovLight));
    // Refreshes the rows sceneLacksPovLight searches; with stale rows, switching off and on would
    // insert a second light.
    rebuildSceneTree();
    repaintNodePanel();
  }
  repaintTopWindow();
}

ExportVrmlX3d::ExportVrmlX3d() {
  setFields(&output, &openOutputFolder, &gZip, &vrml, &x3dVrmlClassic, &x3dXml, &genHAnimNodes,
            &genIdxTriSetNodes, &genContactSBVT, &genNormals, &genColorIndex, &segmentedParts, &roundCoords,
            &scriptAsRoutes);
  joinChoiceGroup(formats_);
}

void ExportVrmlX3d::outputPressed(const bool&) {
  output.value = false;
  exportVrmlX3dScene(&output, this);
}

// ---------------------------------------------------------------------------
// [SECTION] PovLight and PovFog
// ---------------------------------------------------------------------------

// The erase moves the next node into this index, which the walk visits next. The
// node may be gone afterwards, so nothing of it is touched.
void leaveParentList(M_<Ptr<Node>>& parentList, int parentIndex) {
  parentList.erase(parentIndex);
}

PovLight::PovLight() {
  setFields(&location, &color, &pointlight, &spotlight, &shadowless, &radius, &falloff, &tightness, &point_at,
            &fade_distance, &fade_power);
  joinChoiceGroup(kinds_);
}

// parentIndex stays put: with the light at index 1 of three, the third node moves to index 1 and
// is next.
void PovLight::countNodes(M_<Ptr<Node>>& parentList, int& parentIndex, Node*) {
  leaveParentList(parentList, parentIndex);
}

PovFog::PovFog() {
  setFields(&lambda, &fog_type, &fog_offset, &fog_alt, &octaves, &omega, &turbulence, &turb_depth, &up);
}

void PovFog::countNodes(M_<Ptr<Node>>& parentList, int& parentIndex, Node*) {
  leaveParentList(parentList, parentIndex);
}

// The POV-Ray export writes the light and the fog (sceneio/pov_ray.cpp).
void PovLight::writePovRay(String& text, M_<Effect*>&, Matrix, Matrix) {
  layerOperation(g_layerOperations.writePovLight)(*this, text);
}

void PovFog::writePovRay(String& text, M_<Effect*>&, Matrix, Matrix) {
  layerOperation(g_layerOperations.writePovFog)(*this, text);
}
