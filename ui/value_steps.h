#pragma once

// Value stepping: what the arrows of the field editors and the nudge commands add or take away.
// Colour components move by 0.01 within [0, 1]; numbers by the settings step (incDecRes, or
// incDecResCtrl while Ctrl is held); rotations by a small angle, the grid's angle while Alt is held
// or a quarter turn while Ctrl is held, then snapped to that angle.
//
// A value on the step grid moves by exactly one step; one off the grid moves to the highest grid
// point not above v + step (up) or v - step (down). The modifier keys are read at the moment of the
// step.

#include "core/values.h"

// The default rotation step, pi / 144 (1.25 degrees).
inline constexpr float kRotationStep = 0.021816615f;

void stepColorComponentUp(float& value);
void stepColorComponentDown(float& value);
// The settings step in force now: incDecResCtrl while Ctrl is held, else incDecRes.
float settingsStep();
void stepFloatUpBySetting(float& value);
void stepFloatDownBySetting(float& value);
void stepDoubleUpBySetting(double& value);
void stepDoubleDownBySetting(double& value);
// step x floor(value / step + 0.5).
double roundToMultiple(double value, double step);
// Parts as the arrows: 0 and 1 turn about x (+ and -), 2 and 3 about y, 4 and 5 about z. With Alt
// held the rotation then snaps to the grid's angle, with Ctrl to quarter turns; a part outside 0..5
// only snaps.
void stepRotation(int part, Rotation& rotation);
