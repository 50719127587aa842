#include "sceneio/pov_ray.h"

#include "core/string.h"
#include "core/unsupported_operation.h"
#include "nodes/export_options.h"

void appendPovVector(String& text, const Vec3<float>& v) {
  text.appendChar('<').appendFloat(v.x).appendChar(',').appendFloat(v.y).appendChar(',').appendFloat(-v.z);
  text.appendChar('>');
}

void appendPovRgb(String& text, const Color3f& c) {
  text += "rgb<";
  text.appendFloat(c.r).appendChar(',').appendFloat(c.g).appendChar(',').appendFloat(c.b).appendChar('>');
}

// The light stands where its location says, whatever the enclosing transforms:
// the matrices are not applied. radius and falloff are held in radians and
// handed to POV-Ray's degrees(). pointlight is POV-Ray's default kind and is
// not written.
void PovLight::writePovRay(String& text, M_<Effect*>&, Matrix, Matrix) {
  text += "light_source{";
  appendPovVector(text, location.value);
  text += "color ";
  appendPovRgb(text, color.value);
  if (spotlight.value) {
    (text += " spotlight radius degrees(").appendFloat(radius.value);
    (text += ") falloff degrees(").appendFloat(falloff.value);
    (text += ") tightness ").appendFloat(tightness.value);
    text += " point_at";
    appendPovVector(text, point_at.value);
  }
  if (shadowless.value) text += " shadowless ";
  (text += " fade_distance ").appendFloat(fade_distance.value);
  (text += " fade_power ").appendFloat(fade_power.value);
  text += "}\n";
}

// A fog has no colour and no distance of its own in this form.
void PovFog::writePovRay(String& text, M_<Effect*>&, Matrix, Matrix) {
  (text += "fog{lambda ").appendFloat(lambda.value);
  (text += " fog_type ").appendInt(fog_type.value);
  (text += " fog_offset ").appendFloat(fog_offset.value);
  (text += " fog_alt ").appendFloat(fog_alt.value);
  (text += " octaves ").appendInt(octaves.value);
  (text += " omega ").appendFloat(omega.value);
  text += " turbulence ";
  appendPovVector(text, turbulence.value);
  (text += " turb_depth ").appendFloat(turb_depth.value);
  text += " up ";
  appendPovVector(text, up.value);
  text += "}\n";
}
