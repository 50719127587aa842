#pragma once

// The kinds of files the file dialog lists, the filters that tell them by name, and the dialog's
// two sort orders.

#include <cstdint>

#include "core/array.h"
#include "core/ptr.h"

class Node;

enum FileKind : std::uint8_t {
  notListed = 0,
  modelFile = 1,
  vrmlFile = 2,
  bvhFile = 3,
  midiFile = 4,
  pngFile = 5,
  waveFile = 6,
};

// A filter takes an entry's name and answers its kind, notListed for a name the dialog leaves out.
// Extensions are compared without regard to case; no filter lists a name of fewer than 5 characters.
using FileKindFilter = std::uint8_t (*)(const char* name);

// The files a scene can be opened from, by the same endings as opening takes: model files, VRML97
// and X3D classic (plain or gzip) and BVH motion. MIDI files and X3D XML (".x3d"), which opening
// refuses, are left out.
std::uint8_t modelFileKind(const char* name);
// ".wrl", ".wrz", ".wrl.gz", ".x3dv", ".x3dvz" and ".x3dv.gz".
std::uint8_t vrmlFileKind(const char* name);
std::uint8_t waveFileKind(const char* name);
std::uint8_t pngFileKind(const char* name);
std::uint8_t bvhFileKind(const char* name);
std::uint8_t qltxOnlyKind(const char* name);

// Whether the name ends with the extension, letters compared without regard to case.
bool nameEndsWith(const char* name, const char* extension);

// Both sorts put folders before files and keep the listing order of entries that compare equal.
// By name: names compared byte by byte with a-z folded to upper case and bytes taken as signed
// (bytes of 128 and above come before ASCII); a name that is a prefix of the other stays in place.
void sortFilesByName(M_<Ptr<Node>>& files);
// By date: oldest first.
void sortFilesByDate(M_<Ptr<Node>>& files);
