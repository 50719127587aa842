#pragma once

// Fixtures of the wave analyser's tests: sine wav files and a model of parts that keep their
// meshes through the build cycle, whose ColorEffect already holds colours in use.

#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "media/wav_files.h"
#include "model/art.h"
#include "model/color_effect.h"
#include "model/quiltex.h"

// A mono wav of `periods` periods of a sine of `period` samples and the given amplitude.
inline void writeSineWav(const char* name, int rate, int period, int periods, double amplitude) {
  std::vector<std::int16_t> pcm(static_cast<std::size_t>(period * periods));
  for (std::size_t j = 0; j < pcm.size(); ++j)
    pcm[j] =
        std::int16_t(std::lround(amplitude * 32767 * std::sin(2 * std::numbers::pi * double(j) / period)));
  writeWav(1, rate, int(pcm.size()), pcm.data(), name);
}

inline std::string readText(const char* name) {
  std::ifstream in(name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A model whose ColorEffect colours two parts: the first one's triangles use the first
// `colourCount` colours, the second one (part) is the one the tests fill.
struct ModelWithPart {
  explicit ModelWithPart(int colourCount) {
    model->bnspe.value = true;
    model->effect.set(Ptr<Node>(colours.get()));
    colours->color.value.resize(colourCount);
    for (int i = 0; i < colourCount; ++i) {
      painted->coord.value.append(Vec3<float>{float(i), 0, 0});
      if (i % 3 == 2) {
        S_Triangle triangle;
        for (int k = 0; k < 3; ++k) triangle.corners[k] = S_Corner{painted.get(), i - 2 + k, i - 2 + k};
        painted->triangles.append(triangle);
      }
    }
    M_<Ptr<Node>> skeleton;
    skeleton.append(Ptr<Node>(painted.get()));
    skeleton.append(Ptr<Node>(part.get()));
    model->skeleton.set(skeleton);
    model->rebuildParts();
  }

  Ptr<Quiltex> model = new Quiltex;
  Ptr<ImmediatePart> painted = new ImmediatePart;
  Ptr<ImmediatePart> part = new ImmediatePart;
  Ptr<ColorEffect> colours = new ColorEffect;
};
