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

// Each replaces the destination's elements with the value read.
void parseMFBoolText(M_<bool>& dest, const String& text, int& pos);
void parseMFInt32Text(M_<int>& dest, const String& text, int& pos);
void parseMFFloatText(M_<float>& dest, const String& text, int& pos);
// Time lists, read in double precision.
void parseMFTimeText(M_<double>& dest, const String& text, int& pos);
void parseMFColorText(M_<Color3f>& dest, const String& text, int& pos);
void parseMFVec3fText(M_<Vec3<float>>& dest, const String& text, int& pos);
void parseMFRotationText(M_<Rotation>& dest, const String& text, int& pos);
void parseMFVec2fText(M_<Vec2<float>>& dest, const String& text, int& pos);
// A bracketed list is appended to the destination; one string alone replaces
// its elements.
void parseMFStringText(M_<String>& dest, const String& text, int& pos);

// The same readers by element type: each replaces the destination's elements.
void parseListText(M_<bool>& dest, const String& text, int& pos);
void parseListText(M_<int>& dest, const String& text, int& pos);
void parseListText(M_<float>& dest, const String& text, int& pos);
void parseListText(M_<double>& dest, const String& text, int& pos);
void parseListText(M_<Color3f>& dest, const String& text, int& pos);
void parseListText(M_<Vec3<float>>& dest, const String& text, int& pos);
void parseListText(M_<Rotation>& dest, const String& text, int& pos);
void parseListText(M_<Vec2<float>>& dest, const String& text, int& pos);
void parseListText(M_<String>& dest, const String& text, int& pos);
