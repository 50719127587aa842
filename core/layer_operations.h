#pragma once

// The operations of lower classes that a higher layer carries out: the scene reader and writers
// (sceneio/) read and write nodes and field values that hold nodes, the control panel (ui/) makes a
// field's editor. The class keeps its member, defined in its own layer, and the member calls the
// table; so each layer's library needs nothing from the layers above it and the layers link in order.
//
// The table is the part of the hook table that no test empties: it is program wiring, not editor
// state. It is filled once before main by app/install_layer_operations.cpp, which every program
// linking the layers runs (the editor, the test and benchmark programs, the fuzz target; see
// CMakeLists.txt). An operation left unset refuses with UnsupportedOperation.

#include "core/array.h"
#include "core/ptr.h"
#include "core/values.h"

class Art;
class Background;
class Build;
class Button;
class CCLathe;
class ChatWin;
struct CodeLine;
class ColorPatch;
class ControlPanel;
class Effect;
class Field;
class Function;
class Grid;
class HAnimHumanoid;
class IndexedFaceSet;
class IndexedLineSet;
class IndexedTriangleSet;
class LatheJoin;
class Mesh;
class NurbsLine;
class NurbsPatch;
class ModelMorpher;
class Morpher;
class Node;
class Polyline2D;
class Polymap;
class PovFog;
class PovLight;
class ProtoDeclare;
class ProtoInterface;
class Quiltex;
class Scene;
class Script;
class Shape;
class Stem;
class String;
struct RenderBuffers;

struct LayerOperations {
  // --- field values that hold nodes (sceneio/scene_text_operations.cpp) ---
  // A value read outside any read of nodes (a value typed in the editor) is a read of its own:
  // begin answers what end lets go (null when the value is part of a read in progress).
  void* (*beginNodeValueRead)() = nullptr;
  void (*endNodeValueRead)(void* read) = nullptr;
  // One node statement (null for NULL), a ROUTE statement after its keyword, and node statements
  // into a list (every statement up to ']' when bracketed, else one).
  Node* (*readNode)(const String& text, int& pos) = nullptr;
  void (*readRouteStatement)(const String& text, int& pos) = nullptr;
  void (*readNodeStatements)(M_<Ptr<Node>>& target, const String& text, int& pos, bool bracketed) = nullptr;

  // --- node text (sceneio/): the bodies of Node::readBody, writeVrml, writeX3dXml and writeCpp ---
  void (*readNodeBody)(Node& node, const String& text, int& pos) = nullptr;
  void (*writeNodeVrml)(Node& node, String& out, int passThrough) = nullptr;
  void (*writeNodeX3dXml)(Node& node, String& out, int passThrough, const char* containerField) = nullptr;
  void (*writeNodeCpp)(Node& node, String& out, int startNewDefList) = nullptr;
  // The classes with text of their own: Art::readBody, ProtoDeclare::readBody, Script::readBody,
  // writeVrml and writeX3dXml, ProtoInterface::writeCpp, Build::readMemberFunction.
  void (*readPartBody)(Art& part, const String& text, int& pos) = nullptr;
  void (*readProtoDeclareBody)(ProtoDeclare& declaration, const String& text, int& pos) = nullptr;
  void (*readScriptBody)(Script& script, const String& text, int& pos) = nullptr;
  void (*writeScriptVrml)(Script& script, String& out, int passThrough) = nullptr;
  void (*writeScriptX3dXml)(Script& script, String& out, int passThrough,
                            const char* containerField) = nullptr;
  void (*writeProtoInterfaceCpp)(ProtoInterface& interface, String& out, int startNewDefList) = nullptr;
  void (*readBuildMemberFunction)(Build& build, const String& text, int& pos, Node* context) = nullptr;

  // --- the side exports (sceneio/pov_ray_scene.cpp, obj_export.cpp, mesh_arrays.cpp, pov_ray.cpp):
  // the PovRay writers of the scene, the model and the POV-Ray light and fog ---
  void (*writeScenePovRay)(Scene& scene, String& text, M_<Effect*>& declared, Matrix world,
                           Matrix normal) = nullptr;
  void (*writeSceneObj)(Scene& scene, String& obj, String& mtl, int& vertexBase, int& texCoordBase) = nullptr;
  void (*writeSceneMeshArrays)(Scene& scene, String& text, int& vertexBase, int& texCoordBase) = nullptr;
  void (*writeModelPovRay)(Quiltex& model, String& text, M_<Effect*>& declared, Matrix world,
                           Matrix normal) = nullptr;
  void (*writeModelObj)(Quiltex& model, String& obj, String& mtl, int& vertexBase, int& texCoordBase,
                        Matrix world, Matrix normal) = nullptr;
  void (*writeModelMeshArrays)(Quiltex& model, String& text, int& vertexBase, int& texCoordBase) = nullptr;
  void (*writePovLight)(PovLight& light, String& text) = nullptr;
  void (*writePovFog)(PovFog& fog, String& text) = nullptr;
  // IndexedFaceSet::convertToMesh and IndexedTriangleSet::convertToMesh
  // (sceneio/indexed_mesh_conversion.cpp).
  void (*convertIndexedFaceSetToMesh)(IndexedFaceSet& faces, Mesh& mesh, Node* appearance,
                                      M_<int>& scratch) = nullptr;
  void (*convertIndexedTriangleSetToMesh)(IndexedTriangleSet& triangles, Mesh& mesh,
                                          Node* appearance) = nullptr;

  // --- drawing (render/): the nodes' render and the geometries' draw ---
  void (*renderScene)(Scene& scene, Matrix world, Vec3<float> scale) = nullptr;
  void (*renderModel)(Quiltex& model, Matrix world, Vec3<float> scale) = nullptr;
  void (*renderModelMorpher)(ModelMorpher& morpher, Matrix world, Vec3<float> scale) = nullptr;
  void (*renderShape)(Shape& shape, Matrix world, Vec3<float> scale) = nullptr;
  void (*renderMesh)(Mesh& mesh, Matrix world, Vec3<float> scale) = nullptr;
  void (*renderHumanoid)(HAnimHumanoid& humanoid, Matrix world, Vec3<float> scale) = nullptr;
  void (*renderBackground)(Background& background) = nullptr;
  void (*drawIndexedFaceSet)(IndexedFaceSet& faces, const Matrix& world, const Vec3<float>& scale,
                             Mesh& renderMesh, RenderBuffers*& slot, Node* appearance) = nullptr;
  void (*drawIndexedTriangleSet)(IndexedTriangleSet& triangles, const Matrix& world, const Vec3<float>& scale,
                                 Mesh& renderMesh, RenderBuffers*& slot, Node* appearance) = nullptr;
  void (*drawIndexedLineSet)(IndexedLineSet& lines, const Matrix& world, const Vec3<float>& scale,
                             RenderBuffers*& slot, Node* appearance) = nullptr;
  void (*drawPolyline2D)(Polyline2D& polyline, const Matrix& world, const Vec3<float>& scale,
                         RenderBuffers*& slot, Node* appearance) = nullptr;
  // Grid::rebuildLines and Morpher::applyWeight: the grid's line buffer, the weight in the model's
  // vertex buffer.
  void (*rebuildGridLines)(Grid& grid) = nullptr;
  void (*applyMorpherWeight)(Morpher& morpher) = nullptr;

  // --- the control panel (ui/field_button.cpp) ---
  // Field::newButton: the editor of the field at the panel's editor place, or none.
  Button* (*newFieldButton)(Field& field, ControlPanel& panel) = nullptr;

  // --- members of the model's classes that the modelling layers above them carry out ---
  // The model (model/model_operations.cpp): NurbsPatch::, NurbsLine:: and Polymap::registerWithModel
  // list the patches in their model; Build::refreshGeneratedPatches marks a
  // field set for the change path; ColorPatch::colourGeneratedVertices colours the part's vertices.
  void (*registerPatchWithModel)(NurbsPatch& patch, Quiltex& model) = nullptr;
  void (*registerLineWithModel)(NurbsLine& line, Quiltex& model) = nullptr;
  void (*registerPolymapWithModel)(Polymap& map, Quiltex& model) = nullptr;
  void (*refreshGeneratedPatches)(Build& build) = nullptr;
  void (*colourColorPatchVertices)(ColorPatch& patch, Art& part, const M_<Vec3<float>>& points,
                                   int firstVertex, int firstColour) = nullptr;
  // The recorded mesh edits (edits/edit_operations.cpp): Art::clearGeometry,
  // Quiltex::readPartsFromMesh and the deletion of listed triangles.
  void (*clearPartGeometry)(Art& part) = nullptr;
  void (*readModelPartsFromMesh)(Quiltex& model) = nullptr;
  void (*deleteListedTriangles)(Art& part, const M_<int>& triangles) = nullptr;
  // The builds (builds/build_operations.cpp): Quiltex::runBuildCycle, Quiltex::linkMirrorPartners,
  // NurbsLine::doBuild, Polymap::doBuild and the Stem's part copies.
  void (*runModelBuildCycle)(Quiltex& model) = nullptr;
  void (*linkModelMirrorPartners)(Quiltex& model) = nullptr;
  void (*buildNurbsLine)(NurbsLine& line) = nullptr;
  void (*buildPolymap)(Polymap& map) = nullptr;
  void (*copyStemSourcePart)(Stem& stem, Node* source, Art& target) = nullptr;
  void (*appendStemMirroredSelfCopy)(Stem& stem, Art& target, bool centred) = nullptr;

  // --- the lathe generators' work (effects/lathe_generators.cpp): CCLathe::apply,
  // CCLathe::recomputeCurve and CCLathe::joinStep, and the band distances of CCLathe and
  // ECLatheNode over their segment lengths (the members are defined in nodes/, so their classes'
  // virtual tables and type information are too) ---
  void (*applyCCLathe)(CCLathe& lathe, M_<Vec3<float>>& list, int first) = nullptr;
  void (*recomputeCCLatheCurve)(CCLathe& lathe) = nullptr;
  void (*joinCCLatheStep)(CCLathe& lathe, M_<Ptr<Node>>& generators, LatheJoin& join) = nullptr;
  M_<float>& (*latheBandDistances)(const M_<float>& segmentLengths, const M_<int>& bands,
                                   M_<float>& boundaries, M_<float>& lengths) = nullptr;

  // --- the script compiler (script/script_operations.cpp) ---
  // One compiled line of a function as text, with its child lines (Function::writeCodeLine).
  void (*writeFunctionCodeLine)(const Function& function, const CodeLine& line, String& out) = nullptr;

  // --- the right-click menus (app/context_menus.cpp) ---
  // ChatWin::rightDown: the chat's menu, or the input cell's when pressed inside it.
  bool (*openChatMenu)(ChatWin& chat, int clientX, int clientY) = nullptr;
  // ControlPanel::rightDown: the animation panel's menu or a node panel's.
  bool (*openControlPanelMenu)(ControlPanel& panel, int clientX, int clientY) = nullptr;
};

extern LayerOperations g_layerOperations;

[[noreturn]] void throwUnfilledLayerOperation();

// The operation, or UnsupportedOperation thrown when its layer did not fill it.
template <class Operation>
Operation* layerOperation(Operation* operation) {
  if (!operation) throwUnfilledLayerOperation();
  return operation;
}
