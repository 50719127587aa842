#pragma once

// The large scene of the reader and writer benchmarks: 100 Transforms, each
// with an IndexedFaceSet of 10000 points and 20000 triangles (about 85 MB of
// scene text in all, indented and with six decimals as exporters write it).

#include <cstdio>
#include <string>

constexpr int kLargeSceneShapes = 100;
constexpr int kLargeScenePointsPerShape = 10000;
constexpr int kLargeSceneTrianglesPerShape = 20000;

inline std::string makeLargeSceneText() {
  std::string text = "#VRML V2.0 utf8\n";
  char number[64];
  for (int s = 0; s < kLargeSceneShapes; ++s) {
    text += "Transform { children Shape { geometry IndexedFaceSet {\n coord Coordinate { point [\n";
    for (int i = 0; i < kLargeScenePointsPerShape; ++i) {
      std::snprintf(number, sizeof number, "    %.6f %.6f %.6f,\n", (i % 101) * 0.0173, (i % 37) * -0.291,
                    s + i * 1e-4);
      text += number;
    }
    text += "] }\n coordIndex [\n";
    for (int t = 0; t < kLargeSceneTrianglesPerShape; ++t) {
      int a = (t * 7) % kLargeScenePointsPerShape;
      std::snprintf(number, sizeof number, "    %d, %d, %d, -1,\n", a, (a + 1) % kLargeScenePointsPerShape,
                    (a + 101) % kLargeScenePointsPerShape);
      text += number;
    }
    text += "] } } }\n";
  }
  return text;
}
