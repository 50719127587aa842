// The four primitives drawn through their tessellation, and fog set by the fog nodes, on a recording
// device.

#include <gtest/gtest.h>

#include <cstring>

#include "nodes/lights_fog.h"
#include "nodes/primitives.h"
#include "render/renderer.h"
#include "tests/render/recording_device.h"
#include "tests/render/scene_builders.h"

namespace {

class PrimitiveDrawTest : public RecordingDeviceTest {
 protected:
  // currentScene is a global that outlives the test, so it is emptied here, while the recording
  // device still exists; the base class then destroys the device.
  void TearDown() override {
    currentScene = Ptr<Scene>();
    RecordingDeviceTest::TearDown();
  }
  // Matches the text drawIndexedPrimitive records: primitive type 4, then the triangle count, so
  // 120 looks for "drawIndexed 4 120". It counts over every frame since the log was last cleared.
  int trianglesDrawn(int count) const { return device->count("drawIndexed 4 " + std::to_string(count)); }
};

TEST_F(PrimitiveDrawTest, EachPrimitiveTessellatesOnceAndAgainOnlyAfterAChange) {
  auto sphere = made<Sphere>();
  auto cone = made<Cone>();
  auto cylinder = made<Cylinder>();
  auto box = made<Box>();
  auto look = appearanceWith(material({1, 0, 0}));
  Ptr<Shape> sphereShape = shape(sphere, look);
  openScene({0, 0, 0}, {sphereShape, shape(cone, look), shape(cylinder, look), shape(box, look)});
  renderFrame();
  // Sphere 12 x 6 facets whatever its radius, cone 16 segments with its disc, cylinder 12, box 12.
  for (int triangles : {2 * 12 + 4 * 24, 2 * 16, 4 * 12, 12}) EXPECT_EQ(trianglesDrawn(triangles), 1) << triangles;
  // One vertex buffer for each of the four shapes, although they share one appearance.
  EXPECT_EQ(device->vertexBuffersMade, 4);
  renderFrame();
  EXPECT_EQ(device->vertexBuffersMade, 4);

  sphere->radius.set(5);
  renderFrame();
  EXPECT_EQ(device->vertexBuffersMade, 5);
  // The log is not cleared between frames, so the sphere's one draw in each of the three frames
  // adds up to 3; the larger radius leaves its triangle count at 120.
  EXPECT_EQ(trianglesDrawn(120), 3);

  // A new appearance drops the shape's buffers: rebuilt once, in the next frame only.
  sphereShape->appearance.set(appearanceWith(material({0, 1, 0})));
  // Two frames, because a shape that rebuilt in every frame would bring the total to 7 instead of
  // 6.
  renderFrame();
  renderFrame();
  EXPECT_EQ(device->vertexBuffersMade, 6);
}

TEST_F(PrimitiveDrawTest, FogNodesSetLinearOrExponentialFogWithADefinedEnd) {
  struct Case {
    const char* type;
    float start, end;
    bool fog2;
    uint32_t mode;
  };
  // Both linear cases have start equal to end, at 0 and at 4, which is where the fog's end has to
  // be moved.
  const Case cases[] = {{"LINEAR", 0, 0, false, fogLinear},
                        {"LINEAR", 4, 4, true, fogLinear},
                        {"EXPONENTIAL", 0, 10, false, fogExp},
                        {"EXPONENTIAL", 0, 10, true, fogExp}};
  for (const Case& c : cases) {
    Ptr<Node> fogNode;
    if (c.fog2) {
      auto fog = made<Fog2>();
      fog->fogType.value = String(c.type);
      fog->visibilityStart.value = c.start;
      fog->visibilityRange.value = c.end;
      fog->density.value = 0.25f;
      fogNode = fog.get();
    } else {
      auto fog = made<Fog>();
      fog->fogType.value = String(c.type);
      fog->visibilityRange.value = c.end;
      fogNode = fog.get();
    }
    openScene({0, 0, 0}, {fogNode, shape(made<Box>(), appearanceWith(material({1, 1, 1})))});
    // Leaves only the next frame's calls in the log, so the mode must be set exactly once in that
    // frame.
    device->calls.clear();
    renderFrame();
    EXPECT_EQ(device->count(stateCall(RenderState::fogTableMode, c.mode)), 1) << c.type;
    float start = 0, end = 0, density = 0;
    for (const std::string& call : device->calls) {
      // Fog floats are recorded as the decimal text of their 32 bits, so the number is parsed and
      // its bits copied back into a float. A later call for the same state overwrites an earlier
      // one.
      auto valueOf = [&](RenderState state, float& out) {
        const std::string head = "state " + std::to_string(int(state)) + "=";
        // The "=" at the end of head keeps state 3 from also matching state 35.
        if (call.rfind(head, 0) != 0) return;
        uint32_t bits = uint32_t(std::stoul(call.substr(head.size())));
        std::memcpy(&out, &bits, 4);
      };
      valueOf(RenderState::fogStart, start);
      valueOf(RenderState::fogEnd, end);
      valueOf(RenderState::fogDensity, density);
    }
    if (c.mode == fogLinear) {
      EXPECT_EQ(start, c.start);
      EXPECT_GT(end, start) << "equal ends would divide by zero";
      EXPECT_LT(end - start, 1e-3f);
    } else {
      // Fog2 carries its own density of 0.25, while the plain Fog case sets none and expects 1.
      EXPECT_EQ(density, c.fog2 ? 0.25f : 1.0f);
    }
    currentScene = Ptr<Scene>();
    renderFrame();  // no fog node: the fog goes off, so the next case starts clear
  }
}

}  // namespace
