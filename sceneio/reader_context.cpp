// The context of the read in progress.

#include "sceneio/reader_context.h"

namespace {
ReaderContext g_idleContext;
ReaderContext* g_innermostRead = nullptr;
}  // namespace

ReaderContext& reader() {
  return g_innermostRead ? *g_innermostRead : g_idleContext;
}

ReadScope::ReadScope(Scene* sceneBeingRead, float versionWithoutScene) : outer_(g_innermostRead) {
  context_.sceneBeingRead = sceneBeingRead;
  context_.versionWithoutScene = versionWithoutScene;
  g_innermostRead = &context_;
}

ReadScope::~ReadScope() {
  g_innermostRead = outer_;
}

bool ReadScope::active() {
  return g_innermostRead != nullptr;
}
