// What the download tests share: HTTP answers of the local test servers, running the download
// queue to its end, and an open scene with the node classes and a recording message sink.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/node_classes.h"
#include "core/global_lists.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "platform/message_box.h"
#include "sceneio/read_node.h"
#include "tests/platform/socket_test_server.h"

inline void sendOk(int connection, const std::string& body) {
  LoopbackServer::sendText(connection, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                                           "\r\nConnection: close\r\n\r\n" + body);
}

inline void sendNotFound(int connection) {
  LoopbackServer::sendText(connection, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
}

// Steps the queue until it is empty; the number of frames it took.
inline int runQueue() {
  int frames = 0;
  for (; frames < 100000 && g_downloadQue.count; ++frames) stepDownloadQueue();
  return frames;
}

class DownloadSceneTest : public testing::Test {
 protected:
  void SetUp() override {
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
    resizeNodeTypeTable(builtInTypeCount);
    previous_ = setMessageSink(&sink_);
    currentScene = new Scene();
    openScene_ = currentScene;
  }
  void TearDown() override {
    setMessageSink(previous_);
    resizeDownloadQue(0);
    currentScene.release();
    resetReaderState();
  }

  RecordingMessageSink sink_;
  MessageSink* previous_ = nullptr;
  Ptr<Scene> openScene_;
};
