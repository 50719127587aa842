#pragma once

// List values in scene text: one element alone, or a bracketed list whose
// elements are separated by separators and comments. Vectors, colours and
// rotations are flat runs of numbers, regrouped by the element size.
//
// A bracketed list is read aside and then replaces the destination, so a
// failed read leaves the destination as it was: numbers in one pass into a
// run kept between lists, booleans and strings in a counting pass and a
// filling pass.
// The end of the text before ']' throws the text (String*), and so does an
// element that consumes nothing (a brace or a quote where a number belongs),
// which would otherwise never reach the ']'. Boolean elements other than
// "TRUE" and "FALSE" throw the int 0.

#include "core/array.h"
#include "core/string.h"
#include "core/values.h"

// Each replaces the destination's elements with the value read. Time lists
// are read in double precision. These overloads are the list readers also
// known by element type as parseMFBoolText, parseMFInt32Text, parseMFFloatText,
// parseMFTimeText, parseMFColorText, parseMFVec3fText, parseMFRotationText,
// parseMFVec2fText and parseMFStringText.
void parseListText(M_<bool>& dest, const String& text, int& pos);
void parseListText(M_<int>& dest, const String& text, int& pos);
void parseListText(M_<float>& dest, const String& text, int& pos);
void parseListText(M_<double>& dest, const String& text, int& pos);
void parseListText(M_<Color3f>& dest, const String& text, int& pos);
void parseListText(M_<Vec3<float>>& dest, const String& text, int& pos);
void parseListText(M_<Rotation>& dest, const String& text, int& pos);
void parseListText(M_<Vec2<float>>& dest, const String& text, int& pos);
void parseListText(M_<String>& dest, const String& text, int& pos);
