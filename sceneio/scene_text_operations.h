#pragma once

// Fills the entries of the layer operations table (core/layer_operations.h) that the scene reader
// and writers carry out for the classes under them: reading nodes inside field values and node
// bodies, writing nodes as scene text, X3D XML and C++.
void installSceneTextOperations();

#include "core/array.h"
#include "core/values.h"

class Art;
class Build;
class IndexedFaceSet;
class IndexedTriangleSet;
class Mesh;
class Effect;
class Node;
class PovFog;
class PovLight;
class ProtoDeclare;
class ProtoInterface;
class Quiltex;
class Scene;
class Script;
class String;

// The members' bodies, each named after its member.
void readNodeBodyText(Node& node, const String& text, int& pos);  // Node::readBody
void writeNodeVrml(Node& node, String& out, int passThrough);
void writeNodeX3dXml(Node& node, String& out, int passThrough, const char* containerField);
void writeNodeCpp(Node& node, String& out, int startNewDefList);
void readPartBodyText(Art& part, const String& text, int& pos);  // Art::readBody
void readProtoDeclareBodyText(ProtoDeclare& declaration, const String& text, int& pos);
void readScriptBodyText(Script& script, const String& text, int& pos);
void writeScriptVrml(Script& script, String& out, int passThrough);
void writeScriptX3dXml(Script& script, String& out, int passThrough, const char* containerField);
void writeProtoInterfaceCpp(ProtoInterface& interface, String& out, int startNewDefList);
void readBuildMemberFunction(Build& build, const String& text, int& pos, Node* context);
void writeScenePovRay(Scene& scene, String& text, M_<Effect*>& declared, Matrix world, Matrix normal);
void writeSceneObj(Scene& scene, String& obj, String& mtl, int& vertexBase, int& texCoordBase);
void writeSceneMeshArrays(Scene& scene, String& text, int& vertexBase, int& texCoordBase);
void writeModelPovRay(Quiltex& model, String& text, M_<Effect*>& declared, Matrix world, Matrix normal);
void writeModelObj(Quiltex& model, String& obj, String& mtl, int& vertexBase, int& texCoordBase, Matrix world,
                   Matrix normal);
void writeModelMeshArrays(Quiltex& model, String& text, int& vertexBase, int& texCoordBase);
void writePovLight(PovLight& light, String& text);
void writePovFog(PovFog& fog, String& text);
void convertIndexedFaceSetToMesh(IndexedFaceSet& faces, Mesh& mesh, Node* appearance, M_<int>& scratch);
void convertIndexedTriangleSetToMesh(IndexedTriangleSet& triangles, Mesh& mesh, Node* appearance);
