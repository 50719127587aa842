#pragma once

// The control points a model's cage places: every entry of every face group's edge and centre slots
// (model/cage_table.h), as cagePointKey keys. The corners are not among them.

#include <cstdint>
#include <unordered_set>

class Quiltex;

// A group that runs past the end of the table throws the table.
std::unordered_set<uint64_t> derivedCagePoints(Quiltex& model);
