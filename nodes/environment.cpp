#include "nodes/environment.h"

#include "core/layer_operations.h"

// The renderer gives the scene the sky colour (render/model_render.cpp); a light draws nothing.
void Background::render(Matrix, Vec3<float>) {
  layerOperation(g_layerOperations.renderBackground)(*this);
}

void DirectionalLight::render(Matrix, Vec3<float>) {}
