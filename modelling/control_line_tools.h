#pragma once

// The commands that arm the control-line tools: the row and column insert (Ctrl I, Ctrl F6, its
// tool-bar button), the patch cut ("cut patches"), the control-line delete ("delete control line")
// and its select form (R, "select ring"). An armed tool previews the line under the mouse; the next
// click on a patch opens the insert's completion panel (or puts the point into the selected
// NurbsLine or Strand), deletes the chosen lines or selects their points.

void insertControlPoint();
void cutPatches();
void deleteControlPoint();
// The selection stays: the ring's points are added to it with accumulate on.
void selectRing();
