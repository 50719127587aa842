#pragma once

// The scene tree's conversions of VRML animation nodes into the animation's own tracks.

// The selected TimeSensor becomes an Anim in its place, playing what the clock and its routes did:
// the nodes its routes drove move under the Anim, the routes become onFrame lines, the scripts
// compile again and the Anim is selected. Nothing for another selection.
void convertSelectedTimeSensorToAnim();

// The selected PositionInterpolator becomes a NurbsTrack of the same name and keys in its place: each
// key interval a curve through its two key values and their midpoint. The onFrame lines that bound
// the interpolator bind the track. Nothing for another selection.
void convertSelectedInterpolatorToNurbsTrack();
