#pragma once

// Fitting one phase of a RotAccelerator so that the accelerator comes to rest
// at a target rotation.

#include "core/array.h"
#include "core/field.h"
#include "core/values.h"

class Art;
class RotAccelerator;

// Fits the phase the control panel shows (i): with t the end of that phase
// (delay + attack + sustain + decay) and R the accelerator's rotation at t
// without it, the phase turns about the axis of R^-1 * target by its angle:
// axis[i] takes that axis and accelerate[i] the acceleration that covers the
// angle by the phase's end. The top window then repaints. A phase without
// attack time cannot cover any angle, so its acceleration is left as it is.
// An index outside a phase list throws that list.
void fitRotAcceleratorSegment(RotAccelerator& accelerator, const Rotation& target);

// The target of the last route record, searching from the last to the first,
// whose node is a part; false when no record names one.
bool lastRoutedPart(const M_<S_Route>& routes, Art*& part);
