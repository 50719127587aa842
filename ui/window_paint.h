#pragma once

// Repaints one of the program's windows; no window does nothing.

class Window;

void paintWindow(Window* window);

// The topmost window that is neither a menu nor a tool tip; none while no
// window is open.
Window* topWindow();
