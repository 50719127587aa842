#pragma once

// What the insert and the delete previews' scans of a patch's cage segments share: which lines a
// scan visits and which segments it offers.

class NurbsPatch;

// The back-face toggle is on: the scans offer only the segments turned to the viewer.
bool backfaceSelecting();

// The next line a scan offers after line r of a direction of `count` lines: in a quadratic spline
// direction the inner lines alternate between curve and tangent lines, so every second one.
int nextScannedLine(int r, int count, bool quadratic);

// With the back-face toggle on, only segments with an end the cage display highlights are offered.
bool segmentOfferedToPreview(NurbsPatch& patch, int i, int b);
