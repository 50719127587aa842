#pragma once

// Window surfaces: each window's pixels reach the screen through one image surface in the back
// buffer's format. Painting uploads the buffer into the surface; every frame each open window's
// surface is copied over the back buffer, bottom window first, with no pixel work on the processor.

class Window;

// True when the window has no surface or the upload succeeded. A buffer shorter than width x height
// is padded with black first.
bool uploadWindowSurface(Window* window);
// Releases the surface and, while a device exists, makes a new one of the window's size and uploads
// the buffer into it; false only when that upload failed. A surface that cannot be made leaves the
// window without one; compositing retries it every frame and the failure is logged once.
bool recreateWindowSurface(Window* window);

// The frame's window pass: every window of the stack, bottom first.
void compositeWindowStack();
// Releases the surface of every control panel on the stack (last to first).
void releaseControlPanelSurfaces();
// Releases every open window's surface (the device is going away).
void releaseAllWindowSurfaces();
// After the device was made again: every window on the stack, from the top down, gets a new surface
// with its last painted pixels.
void recreateAllWindowSurfaces();
