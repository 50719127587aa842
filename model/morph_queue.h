#pragma once

// The model's morph list: a control-point morph handed to the next draw or build cycle.

class Art;
class CPMorpher;
class Quiltex;

// Appends (morpher, part) to the model's morphParts and raises both morph flags (morphPending and
// retessellatePending), so the next draw or build cycle plays it.
void queueMorph(Quiltex& model, CPMorpher* morpher, Art* part);
