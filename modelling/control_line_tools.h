#pragma once

// The commands that arm the control-line tools: the row and column insert (Ctrl I, Ctrl F6, its
// tool-bar button) and the patch cut ("cut patches"). An armed tool previews the line under the
// mouse; the next click on a patch opens its completion panel, or puts the point into the
// selected NurbsLine or Strand.

void insertControlPoint();
void cutPatches();
