#pragma once

// Flipped by Alt+C (also spelt animViewUnbound): while it is set in animation mode, viewpoints do not move
// the view, so the camera can be keyed by hand.
extern unsigned char cameraToggle;
