#pragma once

// Scenes for the side exports: models of one or more triangles, each part
// coloured or textured per corner, with the effect given; the message sink
// records what the exports say; files go to a temporary folder.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/editor_hooks.h"
#include "model/color_effect.h"
#include "model/mono_color_effect.h"
#include "model/quiltex.h"
#include "model/texture_effect.h"
#include "nodes/render_buffers.h"
#include "platform/message_box.h"
#include "tests/sceneio/scene_files.h"

class SideExportTest : public SceneFiles {
 protected:
  void SetUp() override {
    SceneFiles::SetUp();
    previousSink = setMessageSink(&messages);
    previousCamera = g_editorHooks.viewCamera;
  }
  void TearDown() override {
    g_editorHooks.viewCamera = previousCamera;
    setMessageSink(previousSink);
    SceneFiles::TearDown();
  }

  // A part holding the triangle (0,0,0) (1,0,0) (0,1,0) moved by offset, its corners on the
  // effect entries first, first + 1, first + 2.
  Ptr<Part> trianglePart(const char* name, Vec3<float> offset = {0, 0, 0}, int first = 0) {
    Ptr<Part> part = new Part();
    part->name = name;
    for (const Vec3<float>& p : {Vec3<float>{0, 0, 0}, Vec3<float>{1, 0, 0}, Vec3<float>{0, 1, 0}})
      part->coord.value.append({p.x + offset.x, p.y + offset.y, p.z + offset.z});
    for (int i = 0; i < 3; ++i) part->normal.value.append({0, 0, 1});
    S_Triangle triangle;
    for (int k = 0; k < 3; ++k) triangle.corners[k] = S_Corner{part.get(), k, first + k};
    part->triangles.append(triangle);
    return part;
  }

  // A model of the parts (all top-level) with the effect, drawn once, in the open scene.
  Ptr<Quiltex> addModel(Effect* effect, std::initializer_list<Ptr<Part>> parts) {
    Ptr<Quiltex> model = new Quiltex();
    for (const Ptr<Part>& part : parts) model->skeleton.value.append(part.get());
    model->effect.value = effect;  // the corners keep the entries the test gave them
    model->rebuildParts();
    model->renderBuffers = new RenderBuffers();
    currentScene->children.value.append(model.get());
    return model;
  }

  static Ptr<ColorEffect> colours(const char* name, int count) {
    Ptr<ColorEffect> effect = new ColorEffect();
    effect->name = name;
    for (int i = 0; i < count; ++i)
      effect->color.value.append(
          Color3f{i % 3 == 0 ? 1.0f : 0, i % 3 == 1 ? 1.0f : 0, i % 3 == 2 ? 1.0f : 0});
    return effect;
  }

  static Ptr<TextureEffect> texture(const char* name, int count) {
    Ptr<TextureEffect> effect = new TextureEffect();
    effect->name = name;
    for (int i = 0; i < count; ++i) effect->texCoord.value.append(Vec2<float>{float(i) / 2, 1});
    return effect;
  }

  std::string readFile(const std::string& path) const {
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
  }

  bool exists(const std::string& path) const { return std::ifstream(path).good(); }

  RecordingMessageSink messages;
  MessageSink* previousSink = nullptr;
  ViewCamera (*previousCamera)(const Scene&) = nullptr;
};

inline std::string asStd(const String& s) {
  return std::string(s.text(), size_t(s.length()));
}
