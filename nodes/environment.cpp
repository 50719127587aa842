/*
 * Passes drawing of the background to a layer operation, and keeps givenEmpty in step with the sky
 * colour list, which the write check reads.
 */
#include "nodes/environment.h"

#include "core/layer_operations.h"

// The renderer gives the scene the sky colour (render/model_render.cpp); a light draws nothing.
void Background::render(Matrix, Vec3<float>) {
  layerOperation(g_layerOperations.renderBackground)(*this);
}

void DirectionalLight::render(Matrix, Vec3<float>) {}

void SkyColorList::parseValue(const String& text, int& pos) {
  FD<Color3f, Multiple>::parseValue(text, pos);
  givenEmpty = value.count == 0;
}

void SkyColorList::set(const M_<Color3f>& newValue) {
  FD<Color3f, Multiple>::set(newValue);
  givenEmpty = value.count == 0;
}

void SkyColorList::setLength(int n) {
  FD<Color3f, Multiple>::setLength(n);
  givenEmpty = value.count == 0;
}

// Untouched, count is 0 and givenEmpty false: nothing is written. The reference is ignored.
void SkyColorList::writeValueIfDifferent(String& out, const Field&, int) const {
  if (value.count > 0 || givenEmpty) writeValue(out);
}
