#pragma once

// The mouse's way through the program's own windows: what the shell's input routing does with a
// move, a left press and a left release before anything reaches the 3D view. Each answers true when
// a window, button or drag took the event.

bool routeMouseMove(int x, int y);
bool routeLeftDown(int x, int y);
bool routeLeftUp(int x, int y);
