#include "sceneio/scene_text_operations.h"

#include "core/layer_operations.h"
#include "core/version.h"
#include "sceneio/read_node.h"

namespace {

// A field value that holds nodes, read outside any read of nodes (a value typed in the editor), is
// a read of its own in today's format; inside a node being read it is part of that read.
void* beginNodeValueRead() {
  if (ReadScope::active() || !reader().nodesInProgress.empty()) return nullptr;
  return new ReadScope(nullptr, kProgramVersion);
}

void endNodeValueRead(void* read) {
  delete static_cast<ReadScope*>(read);
}

}  // namespace

void installSceneTextOperations() {
  LayerOperations& operations = g_layerOperations;
  operations.beginNodeValueRead = beginNodeValueRead;
  operations.endNodeValueRead = endNodeValueRead;
  operations.readNode = readNode;
  operations.readRouteStatement = readRouteStatement;
  operations.readNodeStatements = readNodeStatements;
  operations.readNodeBody = readNodeBodyText;
  operations.writeNodeVrml = writeNodeVrml;
  operations.writeNodeX3dXml = writeNodeX3dXml;
  operations.writeNodeCpp = writeNodeCpp;
  operations.readPartBody = readPartBodyText;
  operations.readProtoDeclareBody = readProtoDeclareBodyText;
  operations.readScriptBody = readScriptBodyText;
  operations.writeScriptVrml = writeScriptVrml;
  operations.writeScriptX3dXml = writeScriptX3dXml;
  operations.writeProtoInterfaceCpp = writeProtoInterfaceCpp;
  operations.readBuildMemberFunction = readBuildMemberFunction;
  operations.writeScenePovRay = writeScenePovRay;
  operations.writeSceneObj = writeSceneObj;
  operations.writeSceneMeshArrays = writeSceneMeshArrays;
  operations.writeModelPovRay = writeModelPovRay;
  operations.writeModelObj = writeModelObj;
  operations.writeModelMeshArrays = writeModelMeshArrays;
  operations.writePovLight = writePovLight;
  operations.writePovFog = writePovFog;
  operations.convertIndexedFaceSetToMesh = convertIndexedFaceSetToMesh;
  operations.convertIndexedTriangleSetToMesh = convertIndexedTriangleSetToMesh;
}
