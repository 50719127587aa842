/*
 * Gives the light, fog and world-info nodes their field tables and turns a fog node's fields into
 * device fog. Both fog classes render through drawFog, which applies the fog once and then skips
 * the work while the node's built flag stays set.
 */
#include "nodes/lights_fog.h"

#include "core/multi_user_joined.h"
#include "nodes/device_fog.h"

PointLight::PointLight() {
  setFields(&ambientIntensity, &attenuation, &color, &global, &intensity, &location, &on, &radius);
}

SpotLight::SpotLight() {
  setFields(&ambientIntensity, &attenuation, &beamWidth, &color, &cutOffAngle, &direction, &global,
            &intensity, &location, &on, &radius);
}

void drawFog(Node& node, const String& fogType, const Color3f& color, float start, float end, float density) {
  g_frameFog.drawnThisFrame = true;
  // A type shorter than two characters leaves built unset, so the next render tests it again; it
  // also keeps at(1) below in range.
  if (node.built || fogType.length() < 2) return;
  DeviceFog fog;
  fog.color = color;
  // "LINEAR" has 'I' here, while "EXPONENTIAL" has 'X' and gives the non-linear form.
  fog.linear = fogType.at(1) == 'I';
  fog.start = start;
  fog.end = end;
  fog.density = density;
  applyFog(fog);
  node.built = 1;
}

Fog::Fog() {
  setFields(&color, &fogType, &visibilityRange, &set_bind, &isBound);
}

void Fog::render(Matrix, Vec3<float>) {
  drawFog(*this, fogType.value, color.value, 0, visibilityRange.value, 1);
}

Fog2::Fog2() {
  setFields(&color, &fogType, &visibilityRange, &visibilityStart, &density, &set_bind, &isBound);
}

void Fog2::render(Matrix, Vec3<float>) {
  drawFog(*this, fogType.value, color.value, visibilityStart.value, visibilityRange.value, density.value);
}

WorldInfo::WorldInfo() {
  setFields(&title, &author, &website, &info, &netSave);
}

void WorldInfo::setNetSave(const bool& newValue) {
  // The field leaves storing to this handler, so returning early keeps the old value.
  if (g_multiUserJoined) return;
  netSave.value = newValue;
}
