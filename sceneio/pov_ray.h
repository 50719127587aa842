#pragma once

// The POV-Ray output's text pieces, shared by the POV-Ray writers of the node
// classes (the PovRay mix-in: core/pov_ray.h) and the movie export.

#include "core/array.h"
#include "core/pov_ray.h"
#include "core/values.h"

class Effect;
class String;

// Numbers go through the program's number text; the z of a vector is negated,
// turning right-handed coordinates into POV-Ray's left-handed ones:
// "<x,y,-z>", "rgb<r,g,b>", "rgbf<r,g,b,f>".
void appendPovVector(String& text, const Vec3<float>& v);
void appendPovRgb(String& text, const Color3f& c);
void appendPovRgbf(String& text, const Color3f& c, float filter);

// A POV-Ray string literal: the text in double quotes, with '"', '\' and
// control characters escaped (one POV-Ray has no escape for becomes '?').
void appendPovString(String& text, const String& value);

// The name an effect is declared and referred to by: its DEF name made a
// POV-Ray identifier, or "e" and 16 hexadecimal digits of the effect's address
// when it has none. A DEF name that is no identifier has its other characters
// replaced by '_' and the address appended, so two names never meet.
void appendPovEffectName(String& text, const Effect& effect);

// "texture{pigment{" the colour (rgbf with the effect's transparency when it
// has one) "}finish{" the effect's name "}}".
void appendPovTexture(String& text, Effect& effect, const Color3f& colour);

// "#declare " the effect's name and its finish, unless declared already holds
// the effect; then declared holds it.
void declarePovEffect(String& text, M_<Effect*>& declared, Effect& effect);
// What follows the effect's name in its #declare, by the effect's kind; an effect of no kind writes
// nothing.
void writeEffectPovFinish(Effect& effect, String& text);
