// The context of the read in progress.

#include "sceneio/reader_context.h"

#include "core/editor_state.h"
#include "sceneio/release_nodes.h"

namespace {
// The reads in progress (editor state): the innermost one, and the context of what is read outside
// any.
struct SceneReads {
  ReaderContext idleContext;
  ReaderContext* innermostRead = nullptr;
};
SceneReads g_sceneReads;
EDITOR_STATE(g_sceneReads)
}  // namespace

ReaderContext& reader() {
  return g_sceneReads.innermostRead ? *g_sceneReads.innermostRead : g_sceneReads.idleContext;
}

ReadScope::ReadScope(Scene* sceneBeingRead, float versionWithoutScene) : outer_(g_sceneReads.innermostRead) {
  context_.sceneBeingRead = sceneBeingRead;
  context_.versionWithoutScene = versionWithoutScene;
  g_sceneReads.innermostRead = &context_;
}

ReadScope::~ReadScope() {
  g_sceneReads.innermostRead = outer_;
  releaseNodeList(context_.nodesRead);
}

bool ReadScope::active() {
  return g_sceneReads.innermostRead != nullptr;
}
