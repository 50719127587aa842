#pragma once

// A scene of animations whose onFrame functions each bind orientation tracks to transforms: per
// track a Transform "x<a>_<t>", an OrientationInterpolator "r<a>_<t>" among the Anim's children and
// two lines (the track's set_fraction, then the target's rotation). Without onFrame the Anims hold
// the same tracks, bound to nothing.

#include <string>

inline std::string boundAnimScene(int anims, int tracksPerAnim, bool withOnFrame = true) {
  std::string text;
  for (int a = 0; a < anims; ++a) {
    std::string children, lines;
    for (int t = 0; t < tracksPerAnim; ++t) {
      const std::string id = std::to_string(a) + "_" + std::to_string(t);
      text += "DEF x" + id + " Transform { }\n";
      children += "DEF r" + id + " OrientationInterpolator { key [0 1] keyValue [0 0 1 0, 0 1 0 3] }\n";
      lines += "r" + id + ".set_fraction = v;\nx" + id + ".rotation = r" + id + ".value_changed;\n";
    }
    text += "DEF a" + std::to_string(a) + " Anim { children [\n" + children + "]\n";
    if (withOnFrame) text += "void onFrame(float v){\n" + lines + "}\n";
    text += "}\n";
  }
  return text;
}
