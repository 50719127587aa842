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
class Build;
class Button;
class ControlPanel;
class Effect;
class Field;
class Node;
class PovFog;
class PovLight;
class ProtoDeclare;
class ProtoInterface;
class Quiltex;
class Scene;
class Script;
class String;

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
  void (*writeScriptX3dXml)(Script& script, String& out, int passThrough, const char* containerField) = nullptr;
  void (*writeProtoInterfaceCpp)(ProtoInterface& interface, String& out, int startNewDefList) = nullptr;
  void (*readBuildMemberFunction)(Build& build, const String& text, int& pos, Node* context) = nullptr;

  // --- the side exports (sceneio/pov_ray_scene.cpp, obj_export.cpp, mesh_arrays.cpp, pov_ray.cpp):
  // the PovRay writers of the scene, the model and the POV-Ray light and fog ---
  void (*writeScenePovRay)(Scene& scene, String& text, M_<Effect*>& declared, Matrix world, Matrix normal) = nullptr;
  void (*writeSceneObj)(Scene& scene, String& obj, String& mtl, int& vertexBase, int& texCoordBase) = nullptr;
  void (*writeSceneMeshArrays)(Scene& scene, String& text, int& vertexBase, int& texCoordBase) = nullptr;
  void (*writeModelPovRay)(Quiltex& model, String& text, M_<Effect*>& declared, Matrix world, Matrix normal) = nullptr;
  void (*writeModelObj)(Quiltex& model, String& obj, String& mtl, int& vertexBase, int& texCoordBase, Matrix world,
                        Matrix normal) = nullptr;
  void (*writeModelMeshArrays)(Quiltex& model, String& text, int& vertexBase, int& texCoordBase) = nullptr;
  void (*writePovLight)(PovLight& light, String& text) = nullptr;
  void (*writePovFog)(PovFog& fog, String& text) = nullptr;

  // --- the control panel (ui/field_button.cpp) ---
  // Field::newButton: the editor of the field at the panel's editor place, or none.
  Button* (*newFieldButton)(Field& field, ControlPanel& panel) = nullptr;
};

extern LayerOperations g_layerOperations;

[[noreturn]] void throwUnfilledLayerOperation();

// The operation, or UnsupportedOperation thrown when its layer did not fill it.
template <class Operation>
Operation* layerOperation(Operation* operation) {
  if (!operation) throwUnfilledLayerOperation();
  return operation;
}
