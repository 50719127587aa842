/*
 * Turns effects, lights, fog and strings into pieces of POV-Ray scene text, each function
 * appending to the String it is given and keeping nothing between calls. An effect is written in
 * two halves: declarePovEffect puts its "#declare" into the text once, and later text refers to it
 * by name. Both halves build the name with appendPovEffectName, so they agree as long as the
 * effect keeps its name and address. The declaration must come earlier in the text than its first
 * use, since POV-Ray resolves names as it reads. What is written for an effect depends on its
 * dynamic type, tested kind by kind.
 */
#include "sceneio/pov_ray.h"

#include <cstdint>

#include "core/string.h"
#include "core/value_cpp.h"
#include "model/color_effect.h"
#include "model/mono_color_effect.h"
#include "model/texture_effect.h"
#include "nodes/export_options.h"
#include "sceneio/scene_text_operations.h"

// The point (1,2,3) comes out as <1,2,-3>. Negating one axis mirrors the scene, so code that lists
// triangles has to reverse their corner order to match.
void appendPovVector(String& text, const Vec3<float>& v) {
  text.appendChar('<').appendFloat(v.x).appendChar(',').appendFloat(v.y).appendChar(',').appendFloat(-v.z);
  text.appendChar('>');
}

void appendPovRgb(String& text, const Color3f& c) {
  text += "rgb<";
  text.appendFloat(c.r).appendChar(',').appendFloat(c.g).appendChar(',').appendFloat(c.b).appendChar('>');
}

void appendPovRgbf(String& text, const Color3f& c, float filter) {
  text += "rgbf<";
  text.appendFloat(c.r).appendChar(',').appendFloat(c.g).appendChar(',').appendFloat(c.b).appendChar(',');
  text.appendFloat(filter).appendChar('>');
}

namespace {

// POV-Ray's escape letter of a control character, or 0 for one it has none for.
char povEscapeLetter(unsigned char c) {
  switch (c) {
    case '\a':
      return 'a';
    case '\b':
      return 'b';
    case '\f':
      return 'f';
    case '\n':
      return 'n';
    case '\r':
      return 'r';
    case '\t':
      return 't';
    case '\v':
      return 'v';
    default:
      return 0;
  }
}

}  // namespace

void appendPovString(String& text, const String& value) {
  text.appendChar('"');
  for (int i = 0; i < value.length(); ++i) {
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative, pass the
    // test c < 0x20 below and turn into '?'. As an unsigned value it is copied unchanged.
    const unsigned char c = static_cast<unsigned char>(value.text()[i]);
    // The path maps\a.png is written as maps\\a.png; with a single backslash POV-Ray would read \a
    // as the bell character.
    if (c == '"' || c == '\\') {
      text.appendChar('\\').appendChar(char(c));
    } else if (c < 0x20 || c == 0x7f) {
      // A control character has no place in a file name: one POV-Ray cannot escape becomes '?'.
      const char letter = povEscapeLetter(c);
      if (letter)
        text.appendChar('\\').appendChar(letter);
      else
        text.appendChar('?');
    } else {
      text.appendChar(char(c));
    }
  }
  text.appendChar('"');
}

namespace {

// The address tells apart effects that are alive at the same time, but it changes from run to run,
// and the names built on it change too.
void appendAddressDigits(String& text, const Effect& effect) {
  appendHex64(text, std::uint64_t(std::int64_t(std::intptr_t(&effect))));
}

bool isIdentifierStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isIdentifierChar(char c) {
  return isIdentifierStart(c) || (c >= '0' && c <= '9');
}

bool isPovIdentifier(const String& name) {
  // The length test has to come first, because an empty name has no first character to look at.
  if (name.length() == 0 || !isIdentifierStart(name.text()[0])) return false;
  for (int i = 1; i < name.length(); ++i)
    if (!isIdentifierChar(name.text()[i])) return false;
  return true;
}

}  // namespace

void appendPovEffectName(String& text, const Effect& effect) {
  const String& name = effect.name;
  if (name.length() == 0) {
    // The letter in front is needed because the hexadecimal digits may begin with 0 to 9, which
    // cannot start an identifier.
    text.appendChar('e');
    appendAddressDigits(text, effect);
    return;
  }
  if (isPovIdentifier(name)) {
    text += name;
    return;
  }
  // "2nd" becomes "_2nd_e" and the address, "my mat" becomes "my_mat_e" and the address. Without
  // the address "my mat" and "my-mat" would both end up as my_mat.
  if (!isIdentifierStart(name.text()[0])) text.appendChar('_');
  for (int i = 0; i < name.length(); ++i)
    text.appendChar(isIdentifierChar(name.text()[i]) ? name.text()[i] : '_');
  text += "_e";
  appendAddressDigits(text, effect);
}

namespace {

// Each kind has a transparency field of its own, hence one cast per kind. An effect of another
// kind counts as opaque.
float transparencyOf(Effect& effect) {
  if (auto* colours = dynamic_cast<ColorEffect*>(&effect)) return colours->transparency.value;
  if (auto* texture = dynamic_cast<TextureEffect*>(&effect)) return texture->transparency.value;
  if (auto* mono = dynamic_cast<MonoColorEffect*>(&effect)) return mono->transparency.value;
  return 0;
}

}  // namespace

void appendPovTexture(String& text, Effect& effect, const Color3f& colour) {
  text += "texture{pigment{";
  const float transparency = transparencyOf(effect);
  // An exact comparison is enough, as it only picks the shorter form: rgbf with a filter of 0
  // means the same colour as rgb.
  if (transparency == 0)
    appendPovRgb(text, colour);
  else
    appendPovRgbf(text, colour, transparency);
  text += "}finish{";
  appendPovEffectName(text, effect);
  text += "}}";
}

void declarePovEffect(String& text, M_<Effect*>& declared, Effect& effect) {
  // Effects are compared by address, so two effects with equal fields are both declared. The list
  // belongs to the caller and sets how far "once" reaches: with a fresh list everything is
  // declared again.
  for (int i = declared.count - 1; i >= 0; --i)
    if (declared.data[i] == &effect) return;
  declared.append(&effect);
  text += "#declare ";
  appendPovEffectName(text, effect);
  writeEffectPovFinish(effect, text);
}

// ---------------------------------------------------------------------------
// Finishes
// ---------------------------------------------------------------------------

namespace {

// A finish takes one number where the effect holds a colour: (0.2, 0.4, 0.9) gives 0.5.
float mean(const Color3f& c) {
  return (c.r + c.g + c.b) / 3;
}

// From "ambient " to the iridescence part, which opens with iridOpen.
template <class Diffuse>
void appendFinishBody(String& text, const SurfaceFields<Diffuse>& f, const char* iridOpen) {
  // Each later keyword brings its own leading space, which parts it from the number before it.
  text += "ambient ";
  appendPovRgb(text, f.ambient.value);
  (text += " diffuse ").appendFloat(mean(f.diffuse.value));
  (text += " brilliance ").appendFloat(f.brilliance.value);
  (text += " specular ").appendFloat(mean(f.specular.value));
  (text += " phong ").appendFloat(f.phong.value);
  (text += " phong_size ").appendFloat(f.phong_size.value);
  (text += " roughness ").appendFloat(f.roughness.value);
  (text += " crand ").appendFloat(f.crand.value);
  if (f.conserve_energy.value) text += " conserve_energy";
  const Color3f& reflection = f.reflection.value;
  // One component other than 0 is enough to write the block. For black it is left out whole, since
  // falloff, fresnel, exponent and metallic only shape a reflection.
  if (reflection.r != 0 || reflection.g != 0 || reflection.b != 0) {
    text += " reflection{";
    appendPovRgb(text, reflection);
    (text += " falloff ").appendFloat(f.falloff.value);
    if (f.fresnel.value) text += " fresnel";
    (text += " exponent ").appendFloat(f.exponent.value);
    (text += " metallic ").appendFloat(f.metallic.value);
    text += "} ";
  }
  // Thickness and turbulence appear only beside an iridescence other than 0. The brace closed at
  // the end is the one iridOpen opened.
  if (f.iridescence.value != 0) {
    (text += iridOpen).appendFloat(f.iridescence.value);
    (text += " thickness ").appendFloat(f.thickness.value);
    (text += " turbulence ").appendFloat(f.turbulence.value);
    text += "}";
  }
}

}  // namespace

namespace {

void writeColorPovFinish(ColorEffect& effect, String& text) {
  // The text starts with '=' because declarePovEffect has just written "#declare " and the name.
  text += "=finish{";
  appendFinishBody(text, effect, " irid{");
  text += "}\n";
}

void writeTexturePovFinish(TextureEffect& effect, String& text) {
  // Here the name stands for a whole texture, not just a finish, because the image belongs to it.
  // uv_mapping makes the image follow the uv_vectors of the mesh that uses it.
  text += "=texture{uv_mapping pigment{image_map{png ";
  appendPovString(text, effect.url.value);
  text += " map_type 0 interpolate 2}}finish{diffuse 1 ";
  appendFinishBody(text, effect, "irid{");
  text += "}}\n";
}

// Only the brightness of the diffuse colour goes into the finish, (0.3, 0.6, 0.9) giving 0.6. The
// colour itself reaches the output as the pigment of appendPovTexture.
void writeMonoColorPovFinish(MonoColorEffect& effect, String& text) {
  (text += "=finish {diffuse ").appendFloat(mean(effect.diffuse.value));
  text += "}\n";
}

}  // namespace

void writeEffectPovFinish(Effect& effect, String& text) {
  if (auto* colours = dynamic_cast<ColorEffect*>(&effect)) return writeColorPovFinish(*colours, text);
  if (auto* texture = dynamic_cast<TextureEffect*>(&effect)) return writeTexturePovFinish(*texture, text);
  if (auto* mono = dynamic_cast<MonoColorEffect*>(&effect)) return writeMonoColorPovFinish(*mono, text);
}

// ---------------------------------------------------------------------------
// Lights and fog
// ---------------------------------------------------------------------------

// The light stands where its location says, whatever the enclosing transforms:
// the matrices are not applied. radius and falloff are held in radians and
// handed to POV-Ray's degrees(). pointlight is POV-Ray's default kind and is
// not written.
void writePovLight(PovLight& light, String& text) {
  text += "light_source{";
  appendPovVector(text, light.location.value);
  text += "color ";
  appendPovRgb(text, light.color.value);
  // Each "degrees(" is closed by the text of the following statement, so these statements must
  // stay together and in order. A radius of 0.5 is written as degrees(0.5), about 28.6 degrees.
  if (light.spotlight.value) {
    (text += " spotlight radius degrees(").appendFloat(light.radius.value);
    (text += ") falloff degrees(").appendFloat(light.falloff.value);
    (text += ") tightness ").appendFloat(light.tightness.value);
    text += " point_at";
    appendPovVector(text, light.point_at.value);
  }
  if (light.shadowless.value) text += " shadowless ";
  (text += " fade_distance ").appendFloat(light.fade_distance.value);
  (text += " fade_power ").appendFloat(light.fade_power.value);
  text += "}\n";
}

// A fog has no colour and no distance of its own in this form.
void writePovFog(PovFog& fog, String& text) {
  (text += "fog{lambda ").appendFloat(fog.lambda.value);
  (text += " fog_type ").appendInt(fog.fog_type.value);
  (text += " fog_offset ").appendFloat(fog.fog_offset.value);
  (text += " fog_alt ").appendFloat(fog.fog_alt.value);
  (text += " octaves ").appendInt(fog.octaves.value);
  (text += " omega ").appendFloat(fog.omega.value);
  text += " turbulence ";
  appendPovVector(text, fog.turbulence.value);
  (text += " turb_depth ").appendFloat(fog.turb_depth.value);
  // The direction gets the same z flip as the geometry, so the fog keeps its tilt relative to the
  // scene.
  text += " up ";
  appendPovVector(text, fog.up.value);
  text += "}\n";
}
