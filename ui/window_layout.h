#pragma once

// The window layout a model file keeps: which panels are open, where and how large, in the Scene's
// lists wOpen (a code per window), wPos and wSize. A code of 0 or more is the scene-tree row whose
// node a panel shows; -1 is the scene tree window, -2 the panel of the selected row, -3 the scene
// tree's node-bar item (size 0 0), -4 and -5 the palette window (opened by its command or by a
// colour-coded painting mode; the palette lives with the commands, reached through the hooks
// paletteLayoutCode and reopenPaletteForLayout). The entries follow the window stack bottom first, so
// restoring them in order rebuilds the stacking of the panels.

class Scene;

// Replaces the scene's layout lists with the open windows.
void saveWindowLayout(Scene* scene);
// Closes the panels (a panel showing a Demo stays) and the scene tree, then opens and places the
// windows the scene's lists name; a node whose class has a panel of its own (an Anim, a Video, a
// WaveToPoly) opens in that panel, any other in the scene tree's node panel. An entry is checked
// first: a row outside the rows, a code that names no window or lists of unequal length are skipped
// with a log line, and the rest restored.
void restoreWindowLayout(Scene* scene);
// Closes every open control panel whose node is not a Demo.
void closeControlPanelsExceptDemo();
