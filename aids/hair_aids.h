#pragma once

// The region selections of the hair handles, for the 3D view's rubber band. The picks of the spots
// and border points and the presses that use them are the view's (view/hair_press.h).

#include "view/hair_press.h"

class Lock;

// Flags every region polygon of the last region aid with a fan triangle that meets the 3D view's
// selection rectangle, then shows the lock's aid again.
void selectRegionsInRectangle(Lock& lock);
