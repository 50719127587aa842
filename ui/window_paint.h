#pragma once

class Window;

// Repaints one of the program's windows; none does nothing.
void paintWindow(Window* window);
// Repaints the focus window (topWindow); nothing while none is open.
void paintTopWindow();

// The topmost window that is neither a menu nor a tool tip (the focus window); none while no such
// window is open.
Window* topWindow();
