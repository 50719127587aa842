#pragma once

// A model whose parts are coloured by one ColorEffect, with builds appended to its build list and
// the build cycle run as the editor runs it; message boxes are recorded instead of shown.

#include <gtest/gtest.h>

#include "core/node_type_registry.h"
#include "model/color_effect.h"
#include "platform/message_box.h"
#include "tests/model/model_fixture.h"

class BuildModelFixture : public ::testing::Test, public ModelFixture {
 protected:
  BuildModelFixture() : colours(new ColorEffect()) {
    if (builtInTypeCount == 0) registerNodeTypes();
    previousSink = setMessageSink(&messages);
    model->effect.set(colours.get());
  }
  ~BuildModelFixture() override { setMessageSink(previousSink); }

  template <class T>
  T& addBuild(const char* name = "") {
    Ptr<T> build = new T();
    build->name = name;
    model->build.value.append(build.get());
    return *build;
  }

  void cycle() {
    model->rebuildParts();
    model->linkMirrorPartners();
    model->runBuildCycle();
  }

  // Whether the last cycle reported a failure.
  bool cycleFailed() const { return !messages.requests().empty(); }

  Ptr<ColorEffect> colours;
  RecordingMessageSink messages;
  MessageSink* previousSink = nullptr;
};
